// Preloaded into habakazu by the end-to-end tests, to change the file measured once its counts are
// printed and only its size is left to ask (standard output, a new file that the test reads,
// holds something): stat() and fstat() of the file named by HABAKAZU_TEST_STAT_FAILS fail with
// EIO; or, when HABAKAZU_TEST_RENAMED_OVER names another file, that one is renamed over it
// instead, as an editor saves, just before the first of those calls.
// Each name is defined here, so none may stand for another (as stat does for stat64 under 64-bit
// offsets on a 32-bit system).
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

const char* target() { return std::getenv("HABAKAZU_TEST_STAT_FAILS"); }

bool counts_printed() { return std::ftell(stdout) > 0; }

void rename_once_counts_printed() {
  static bool done = false;
  const char* renamed = std::getenv("HABAKAZU_TEST_RENAMED_OVER");
  if (done || renamed == nullptr || target() == nullptr || !counts_printed()) return;
  std::rename(renamed, target());
  done = true;
}

// Whether a call that found the file `st` fails.
template <typename Stat>
bool fails(const Stat& st, int (*real_stat)(const char*, Stat*)) {
  if (std::getenv("HABAKAZU_TEST_RENAMED_OVER") != nullptr || target() == nullptr ||
      !counts_printed()) {
    return false;
  }
  Stat at_target{};
  return real_stat(target(), &at_target) == 0 && at_target.st_dev == st.st_dev &&
         at_target.st_ino == st.st_ino;
}

// The calls of fstat and stat, or of fstat64 and stat64, each with its own struct.
template <typename Stat>
int fstat_or_fail(const char* name, const char* stat_name, int fd, Stat* st) {
  static const auto real = reinterpret_cast<int (*)(int, Stat*)>(dlsym(RTLD_NEXT, name));
  static const auto real_stat =
      reinterpret_cast<int (*)(const char*, Stat*)>(dlsym(RTLD_NEXT, stat_name));
  rename_once_counts_printed();
  if (real(fd, st) != 0) return -1;
  if (!fails(*st, real_stat)) return 0;
  errno = EIO;
  return -1;
}

template <typename Stat>
int stat_or_fail(const char* name, const char* path, Stat* st) {
  static const auto real = reinterpret_cast<int (*)(const char*, Stat*)>(dlsym(RTLD_NEXT, name));
  rename_once_counts_printed();
  if (real(path, st) != 0) return -1;
  if (!fails(*st, real)) return 0;
  errno = EIO;
  return -1;
}

}  // namespace

extern "C" int stat(const char* path, struct stat* st) { return stat_or_fail("stat", path, st); }

extern "C" int stat64(const char* path, struct stat64* st) {
  return stat_or_fail("stat64", path, st);
}

extern "C" int fstat(int fd, struct stat* st) { return fstat_or_fail("fstat", "stat", fd, st); }

extern "C" int fstat64(int fd, struct stat64* st) {
  return fstat_or_fail("fstat64", "stat64", fd, st);
}
