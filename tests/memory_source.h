// Bytes in memory behind the core's byte_source, for the tests where a real file adds nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "byte_source.h"

namespace habakazu {

class memory_source : public byte_source {
 public:
  explicit memory_source(std::string bytes, std::string path = "memory")
      : bytes_(std::move(bytes)), path_(std::move(path)) {}

  const std::string& path() const override { return path_; }
  std::uint64_t size() const override { return bytes_.size(); }
  // Copies at most n bytes and returns how many; at or past the end it returns 0. With 5 bytes
  // held, asking for 10 at offset 3 gives 2.
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    if (offset >= bytes_.size()) return 0;
    // Cannot wrap below zero, because the check above leaves offset smaller than the size.
    const std::size_t got = std::min<std::size_t>(n, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, got);
    return got;
  }
  // Depends on the size alone, so repeated calls give equal values, as for a file nobody changes.
  std::optional<source_stamp> stamp() const override {
    return source_stamp{bytes_.size(), 0, 0, false};
  }

 private:
  std::string bytes_;
  std::string path_;
};

}  // namespace habakazu
