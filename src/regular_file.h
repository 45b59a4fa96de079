// The one file habakazu measures, opened and read: only regular files, since a pipe or device
// would give detection and decoding different bytes, or no end. Failures are load_errors.
// The POSIX side of byte_source, used by detection and by read_text when given a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_source.h"

namespace habakazu {

// Closes the descriptor when it goes out of scope.
class opened_file : public byte_source {
 public:
  // Opens the file without blocking (a FIFO without a writer cannot hang the open) and refuses
  // anything but a regular file.
  explicit opened_file(const std::string& path);
  ~opened_file() override;

  const std::string& path() const override { return path_; }
  // The size the file system gave at open: 0 for some files that hold text (procfs), 4096 for
  // any sysfs file.
  std::uint64_t size() const override { return size_; }
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override;
  bool shrunk() const override;

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace habakazu
