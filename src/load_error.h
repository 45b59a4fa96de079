// Why loading a file failed, in words for the user. Thrown by detection and reading; the entry
// turns each failure into its exit status and prints the words.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace habakazu {

enum class load_failure { unreadable, unsupported_encoding, invalid_bytes };

// Displays a path on one line: control bytes become \xNN.
std::string printable_path(std::string_view path);

// The path is kept apart from the program's own words: it is shown in the bytes the user gave,
// while the words are converted to the locale's encoding.
struct load_error : std::runtime_error {
  load_error(load_failure failure, std::string_view path, const std::string& detail)
      : std::runtime_error(printable_path(path) + ": " + detail),
        failure(failure),
        path(printable_path(path)),
        detail(detail) {}
  load_failure failure;
  std::string path;    // as printable_path shows it
  std::string detail;  // UTF-8
};

}  // namespace habakazu
