// The program's words to its user: lines to standard output, failures to standard error, each in
// the encoding the user's system expects. Used by the entry, the only writer of output; each
// platform implements it in its own file (console_posix.cpp: the locale's encoding).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure_cause.h"

namespace habakazu {

// Learns how the user's system wants text written. Call once, before any output.
void start_console();

// A line of the program's UTF-8 text, and a line feed, to standard output. Lines may be held (as
// stdio holds them, or to choose one encoding for all of them) until output_failure() is asked.
void print_line(std::string_view utf8);

// "habakazu: PATH: words" to standard error (without "PATH: " when the path is empty), then each
// line of advice as it stands. The path goes out in the bytes the user gave, the words in the
// user's encoding.
void print_error(std::string_view printable_path, std::string_view utf8,
                 const std::vector<std::string>& advice = {});

// Writes out the lines held so far. Nothing when every byte printed so far reached standard
// output; otherwise why not.
std::optional<system_failure> output_failure();

}  // namespace habakazu
