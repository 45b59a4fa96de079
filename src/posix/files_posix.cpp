#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>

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

// A page of a mapping that cannot be read (past the end of a file cut meanwhile, or a read error)
// raises SIGBUS. For the pages of the mappings below, the handler maps a page of zeros there and
// notes it, and the read goes on: the caller then finds that the mapping was not whole, and
// reports the cut or the read error. Any other SIGBUS goes to the handler there was before, or
// ends the program as it would have.
struct live_mapping {
  std::atomic<std::uintptr_t> begin{0};  // 0: free
  std::atomic<std::size_t> length{0};
  std::atomic<bool> zeroed{false};
  std::atomic<std::uintptr_t> last_zeroed{0};  // a page faulting again there was not mended
};
live_mapping live_mappings[8];
std::size_t page_size = 4096;
struct sigaction before_ours {};

void on_bus_error(int signal, siginfo_t* info, void*) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (live_mapping& m : live_mappings) {
    const std::uintptr_t begin = m.begin.load();
    const std::uintptr_t page = at / page_size * page_size;
    if (begin != 0 && at >= begin && at - begin < m.length.load() && page != m.last_zeroed) {
      if (::mmap(reinterpret_cast<void*>(page), page_size, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
        m.zeroed = true;
        m.last_zeroed = page;
        return;
      }
    }
  }
  // Not ours: the access faults again, under the handler there was.
  ::sigaction(signal, &before_ours, nullptr);
}

void handle_cut_mappings() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    page_size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction ours {};
    ours.sa_sigaction = on_bus_error;
    ours.sa_flags = SA_SIGINFO;
    sigemptyset(&ours.sa_mask);
    ::sigaction(SIGBUS, &ours, &before_ours);
  });
}

// A private read-only mapping: the pages are the file's, dropped and read again as memory runs
// short.
class posix_mapping final : public mapped_bytes {
 public:
  posix_mapping(void* base, std::size_t length, std::size_t skip)
      : base_(base), length_(length), skip_(skip) {
    for (live_mapping& m : live_mappings) {
      std::uintptr_t free = 0;
      if (m.begin.compare_exchange_strong(free, reinterpret_cast<std::uintptr_t>(base))) {
        m.zeroed = false;
        m.last_zeroed = 0;
        m.length = length;
        live_ = &m;
        break;
      }
    }
  }
  ~posix_mapping() override {
    if (live_ != nullptr) live_->begin = 0;
    ::munmap(base_, length_);
  }
  const char* data() const override { return static_cast<const char*>(base_) + skip_; }
  bool whole() const override { return live_ == nullptr || !live_->zeroed; }

 private:
  void* const base_;
  const std::size_t length_;
  const std::size_t skip_;        // from the page's start to the bytes asked for
  live_mapping* live_ = nullptr;  // none when more are mapped at once than it keeps
};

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

  // Only bytes the file holds now: a page past its end cannot be read.
  std::unique_ptr<mapped_bytes> map(std::uint64_t offset, std::size_t n) const override {
    struct stat st {};
    if (n == 0 || ::fstat(fd_, &st) != 0 || offset + n < offset ||
        offset + n > static_cast<std::uint64_t>(st.st_size)) {
      return nullptr;
    }
    handle_cut_mappings();
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return nullptr;
    const std::uint64_t start = offset / static_cast<std::uint64_t>(page) * page;
    const auto skip = static_cast<std::size_t>(offset - start);
    if (n > SIZE_MAX - skip) return nullptr;
    void* const base =
        ::mmap(nullptr, n + skip, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(start));
    if (base == MAP_FAILED) return nullptr;
    // The detector reads it once, from start to end.
    ::madvise(base, n + skip, MADV_SEQUENTIAL);
    try {
      return std::make_unique<posix_mapping>(base, n + skip, skip);
    } catch (...) {
      ::munmap(base, n + skip);
      throw;
    }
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
