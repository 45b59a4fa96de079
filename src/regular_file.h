// The one file habakazu measures, opened and read: only regular files, since a pipe or device
// would give detection and decoding different bytes, or no end. Failures are load_errors.
// Used by detection and by read_text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace habakazu {

// Closes the descriptor when it goes out of scope.
class opened_file {
 public:
  // Opens the file without blocking (a FIFO without a writer cannot hang the open) and refuses
  // anything but a regular file.
  explicit opened_file(const std::string& path);
  opened_file(const opened_file&) = delete;
  opened_file& operator=(const opened_file&) = delete;
  ~opened_file();

  int fd() const { return fd_; }
  // The size the file system gave at open: 0 for some files that hold text (procfs), 4096 for
  // any sysfs file, and the file may grow or shrink afterwards. Read to the end of the file, not
  // to this size.
  std::uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

[[noreturn]] void fail_unreadable(const std::string& path, const char* what, int error);

// Fails when the file is now smaller than it was at open: it was cut while it was read, so what
// was read is not the file. Fewer bytes than the size at open is no such sign by itself, since
// sysfs gives every file the same size whatever it holds.
void fail_if_shrunk(const opened_file& file, const std::string& path);

// Reads up to n bytes from where the descriptor stands; 0 at the end of the file.
std::size_t read_some(int fd, const std::string& path, char* into, std::size_t n);

// Reads n bytes at offset, fewer only where the file ends.
std::size_t read_at(int fd, const std::string& path, char* into, std::size_t n,
                    std::uint64_t offset);

// For tests that change a file while it is read: hook runs after every read, in the thread that
// read. nullptr (the default) runs nothing.
void set_read_hook_for_tests(void (*hook)());

}  // namespace habakazu
