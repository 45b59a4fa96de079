/*
 * Builds load_error values, filling in just the fields that go with each kind and leaving the
 * others at their defaults; the caller throws what is returned.
 */
#include "load_error.h"

#include <cstdio>
#include <utility>

namespace habakazu {

load_error unreadable_file(std::string_view path, file_step step, system_failure why) {
  // kind keeps its default, load_failure::unreadable.
  load_error e;
  e.path = path;
  e.step = step;
  e.cause = why.cause;
  e.code = why.code;
  return e;
}

load_error unsupported_encoding(std::string_view path, std::optional<std::string> verdict) {
  load_error e;
  e.kind = load_failure::unsupported_encoding;
  e.path = path;
  e.label = std::move(verdict);
  return e;
}

load_error invalid_bytes(std::string_view path, std::string_view label, std::uint64_t line,
                         std::uint64_t offset, std::string_view bytes) {
  load_error e;
  e.kind = load_failure::invalid_bytes;
  e.path = path;
  e.label = std::string(label);
  e.line = line;
  e.offset = offset;
  e.bytes = bytes;
  return e;
}

std::string printable_path(std::string_view path) {
  std::string out;
  for (const char c : path) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the test below 0x20
    // and be escaped.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      // A newline becomes \x0A: four characters and the terminator.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace habakazu
