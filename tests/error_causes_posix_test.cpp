#include "error_causes_posix.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace habakazu {
namespace {

// Whatever opening, examining or reading a file can give (open(2), fstat(2), read(2), pread(2)),
// the user reads its cause in words, not as a number.
TEST(ErrnoFailure, EveryErrorOfOpeningExaminingOrReadingHasACause) {
  for (const int error :
       {EACCES,       EAGAIN, EBADF,  EBUSY,  EDQUOT,  EEXIST, EFAULT,     EFBIG,
        EINTR,        EINVAL, EIO,    EISDIR, ELOOP,   EMFILE, ENFILE,     ENODEV,
        ENAMETOOLONG, ENOENT, ENOMEM, ENOSPC, ENOTDIR, ENXIO,  EOPNOTSUPP, EOVERFLOW,
        EPERM,        EROFS,  ESPIPE, ESTALE, ETXTBSY}) {
    const system_failure got = errno_failure(error);
    EXPECT_NE(got.cause, failure_cause::other) << error;
    EXPECT_NE(got.cause, failure_cause::none) << error;
    EXPECT_EQ(got.code, error);
  }
}

TEST(ErrnoFailure, CommonCauses) {
  const struct {
    int error;
    failure_cause cause;
  } cases[] = {
      {ENOENT, failure_cause::not_found},
      {EACCES, failure_cause::permission_denied},
      {EPERM, failure_cause::permission_denied},
      {EISDIR, failure_cause::is_a_directory},
      {ENOTDIR, failure_cause::not_a_directory_on_path},
      {ENOSPC, failure_cause::no_space},
      {EBADF, failure_cause::closed},
      // A file too large for the system (a 32-bit one without large-file support) says so.
      {EOVERFLOW, failure_cause::too_large_for_this_system},
      {EFBIG, failure_cause::too_large},
  };
  for (const auto& c : cases) EXPECT_EQ(errno_failure(c.error).cause, c.cause) << c.error;
}

TEST(ErrnoFailure, AnyOtherErrorByItsNumber) {
  const system_failure got = errno_failure(EHWPOISON);
  EXPECT_EQ(got.cause, failure_cause::other);
  EXPECT_EQ(got.code, EHWPOISON);
}

}  // namespace
}  // namespace habakazu
