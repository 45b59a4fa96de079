// Why loading a file failed, as values: what failed, its cause and where. Thrown by the platform's
// files, detection and reading; the entries turn each failure into an exit status and, through
// failure_words.h, into words.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "failure_cause.h"

namespace habakazu {

enum class load_failure { unreadable, unsupported_encoding, invalid_bytes };

// What was being done with the file when the system refused.
enum class file_step { open, read, size };

struct load_error : std::exception {
  load_failure kind = load_failure::unreadable;
  std::string path;  // as given; printable_path shows it
  // For unreadable: what was being done, and why it failed.
  file_step step = file_step::open;
  failure_cause cause = failure_cause::none;
  std::int64_t code = 0;  // the platform's own code behind the cause, 0 for habakazu's own causes
  // For unsupported_encoding: the detector's verdict, nothing when it reached none. For
  // invalid_bytes: the label whose decoder rejected the bytes.
  std::optional<std::string> label;
  // For invalid_bytes: where the first rejected bytes are, and (up to four of) them; line 0 and
  // no bytes when only the offset was sought.
  std::uint64_t line = 0;
  std::uint64_t offset = 0;
  std::string bytes;

  const char* what() const noexcept override { return "habakazu::load_error"; }
};

load_error unreadable_file(std::string_view path, file_step step, system_failure why);
load_error unsupported_encoding(std::string_view path, std::optional<std::string> verdict);
load_error invalid_bytes(std::string_view path, std::string_view label, std::uint64_t line,
                         std::uint64_t offset, std::string_view bytes);

// Displays a path on one line: control bytes become \xNN.
std::string printable_path(std::string_view path);

}  // namespace habakazu
