#include "error_causes_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace habakazu {
namespace {

// Whatever opening, examining or reading a file can give (open(2), fstat(2), read(2), pread(2)),
// the user reads its cause in words, not as a number.
TEST(SystemErrorCause, EveryErrorOfOpeningExaminingOrReadingHasWords) {
  for (const int error :
       {EACCES,       EAGAIN, EBADF,  EBUSY,  EDQUOT,  EEXIST, EFAULT,     EFBIG,
        EINTR,        EINVAL, EIO,    EISDIR, ELOOP,   EMFILE, ENFILE,     ENODEV,
        ENAMETOOLONG, ENOENT, ENOMEM, ENOSPC, ENOTDIR, ENXIO,  EOPNOTSUPP, EOVERFLOW,
        EPERM,        EROFS,  ESPIPE, ESTALE, ETXTBSY}) {
    const std::string words = system_error_cause(error);
    EXPECT_EQ(words.find("エラー番号"), std::string::npos) << error << ": " << words;
    EXPECT_NE(words, "") << error;
  }
}

// A file too large for the system (a 32-bit one without large-file support) says so.
TEST(SystemErrorCause, FilesTooLarge) {
  EXPECT_EQ(system_error_cause(EOVERFLOW), "ファイルが大きすぎて、このシステムでは扱えません");
  EXPECT_EQ(system_error_cause(EFBIG), "ファイルが大きすぎます");
}

TEST(SystemErrorCause, AnyOtherErrorByItsNumber) {
  EXPECT_EQ(system_error_cause(EHWPOISON), "エラー番号 " + std::to_string(EHWPOISON));
}

}  // namespace
}  // namespace habakazu
