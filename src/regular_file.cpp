/*
 * Opens a path, refuses what is not a regular file, and then reads at explicit offsets, so no file
 * position is shared between calls. Failures are thrown as load_error with the system's cause.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "load_error.h"

namespace habakazu {
namespace {

[[noreturn]] void fail_unreadable(const std::string& path, const char* what, int error) {
  throw load_error(load_failure::unreadable, path,
                   std::string(what) + " (" + system_error_cause(error) + ")");
}

}  // namespace

opened_file::opened_file(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) fail_unreadable(path, "ファイルを開けません", errno);
  struct stat st {};
  int error = 0;
  if (::fstat(fd_, &st) != 0) {
    // Kept now, because close may overwrite errno before the message is built.
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    // Opening a directory read-only succeeds, so the error is supplied here.
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    // The destructor does not run when the constructor throws, so each failing path closes fd_
    // itself first.
    throw load_error(load_failure::unreadable, path,
                     "通常のファイルではありません (パイプ、デバイスなど)");
  }
  if (error != 0) {
    ::close(fd_);
    fail_unreadable(path, "ファイルを開けません", error);
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
}

opened_file::~opened_file() { ::close(fd_); }

// Files of 4 GiB and more are read at their offsets on 32-bit systems too (_FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) == 8, "offsets must be 64-bit");

std::size_t opened_file::read_at(char* into, std::size_t n, std::uint64_t offset) const {
  std::size_t done = 0;
  // pread may return less than asked; the loop goes on until n bytes or the end of the file, so a
  // short result means the end.
  while (done < n) {
    const ssize_t got = ::pread(fd_, into + done, n - done, static_cast<off_t>(offset + done));
    if (got == 0) break;
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (errno != EINTR) {
      fail_unreadable(path_, "ファイルを読み込めません", errno);
    }
  }
  return done;
}

bool opened_file::shrunk() const {
  struct stat st {};
  // A failed fstat counts as shrunk; growth does not.
  return ::fstat(fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < size_;
}

}  // namespace habakazu
