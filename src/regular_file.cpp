#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "load_error.h"

namespace habakazu {
namespace {

std::atomic<void (*)()> read_hook{nullptr};

void after_read() {
  if (void (*const hook)() = read_hook.load(std::memory_order_relaxed)) hook();
}

}  // namespace

void fail_unreadable(const std::string& path, const char* what, int error) {
  throw load_error(load_failure::unreadable, path,
                   std::string(what) + " (" + system_error_cause(error) + ")");
}

opened_file::opened_file(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) fail_unreadable(path, "ファイルを開けません", errno);
  struct stat st {};
  int error = 0;
  if (::fstat(fd_, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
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

void fail_if_shrunk(const opened_file& file, const std::string& path) {
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) < file.size()) {
    throw load_error(load_failure::unreadable, path, "読み込みの途中でファイルが短くなりました");
  }
}

std::size_t read_some(int fd, const std::string& path, char* into, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, into, n);
    if (got >= 0) {
      after_read();
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) fail_unreadable(path, "ファイルを読み込めません", errno);
  }
}

// Files of 4 GiB and more are read at their offsets on 32-bit systems too (_FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) == 8, "offsets must be 64-bit");

std::size_t read_at(int fd, const std::string& path, char* into, std::size_t n,
                    std::uint64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, into + done, n - done, static_cast<off_t>(offset + done));
    if (got == 0) break;
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      after_read();
    } else if (errno != EINTR) {
      fail_unreadable(path, "ファイルを読み込めません", errno);
    }
  }
  return done;
}

void set_read_hook_for_tests(void (*hook)()) { read_hook.store(hook); }

}  // namespace habakazu
