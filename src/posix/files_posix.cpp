#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "error_causes_posix.h"
#include "files.h"
#include "load_error.h"

namespace habakazu {
namespace {

// Files of 4 GiB and more are read at their offsets on 32-bit systems too (_FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) == 8, "offsets must be 64-bit");

std::int64_t nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The modification time: a rewrite of the same size shows there; the change time: also one whose
// modification time was put back (touch -d, or a tool that copies times).
source_stamp stamp_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
          false};
}

// An open descriptor, closed when the file is dropped.
class posix_file final : public byte_source {
 public:
  explicit posix_file(const std::string& path) : path_(path) { open_path(); }
  ~posix_file() override {
    if (fd_ >= 0) ::close(fd_);
  }

  const std::string& path() const override { return path_; }
  // 0 for some files that hold text (procfs), 4096 for any sysfs file.
  std::uint64_t size() const override { return size_; }

  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t got = ::pread(fd_, into + done, n - done, static_cast<off_t>(offset + done));
      if (got == 0) break;
      if (got > 0) {
        done += static_cast<std::size_t>(got);
      } else if (errno != EINTR) {
        throw unreadable_file(path_, file_step::read, errno_failure(errno));
      }
    }
    return done;
  }

  // A path that names no file now was removed, not replaced: what is open is still the file.
  std::optional<source_stamp> stamp() const override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    source_stamp stamp = stamp_of(st);
    struct stat at_path {};
    stamp.replaced = ::stat(path_.c_str(), &at_path) == 0 &&
                     (at_path.st_dev != st.st_dev || at_path.st_ino != st.st_ino);
    return stamp;
  }

  // File times are kept by the real-time clock: the change time, which nothing puts back, unless
  // the time of writing is later.
  std::optional<std::int64_t> age(const source_stamp& stamp) const override {
    struct timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
    return nanoseconds(now) - std::max(stamp.written, stamp.changed);
  }

  void reopen() override {
    ::close(fd_);
    fd_ = -1;
    open_path();
  }

 private:
  void open_path() {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) throw unreadable_file(path_, file_step::open, errno_failure(errno));
    struct stat st {};
    int error = 0;
    if (::fstat(fd_, &st) != 0) {
      error = errno;
    } else if (S_ISDIR(st.st_mode)) {
      error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      fail_not_a_file(path_);
    }
    if (error != 0) {
      ::close(fd_);
      fd_ = -1;
      throw unreadable_file(path_, file_step::open, errno_failure(error));
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
  }

  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace

std::unique_ptr<byte_source> open_file(const std::string& path) {
  return std::make_unique<posix_file>(path);
}

}  // namespace habakazu
