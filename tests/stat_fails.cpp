// Preloaded into habakazu by the end-to-end tests: stat() of the path named by
// HABAKAZU_TEST_STAT_FAILS fails with ENOENT, as if the file vanished after it was read.
// Both names are defined here, so neither may stand for the other (as stat does for stat64 under
// 64-bit offsets on a 32-bit system).
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool should_fail(const char* path) {
  const char* target = std::getenv("HABAKAZU_TEST_STAT_FAILS");
  return target != nullptr && std::strcmp(path, target) == 0;
}

// The call of `name` (stat or stat64, each with its own struct), failing for the target.
template <typename Stat>
int stat_or_fail(const char* name, const char* path, Stat* st) {
  if (should_fail(path)) {
    errno = ENOENT;
    return -1;
  }
  static const auto real = reinterpret_cast<int (*)(const char*, Stat*)>(dlsym(RTLD_NEXT, name));
  return real(path, st);
}

}  // namespace

extern "C" int stat(const char* path, struct stat* st) { return stat_or_fail("stat", path, st); }

extern "C" int stat64(const char* path, struct stat64* st) {
  return stat_or_fail("stat64", path, st);
}
