#include "error_causes_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace habakazu {
namespace {

// Whatever opening, examining or reading a file, or writing the output, can give on Windows
// (local, network and cloud files), the user reads its cause in words, not as a number.
TEST(WindowsFailure, EveryErrorOfOpeningReadingOrWritingHasACause) {
  for (const long error : {ERROR_FILE_NOT_FOUND,
                           ERROR_PATH_NOT_FOUND,
                           ERROR_INVALID_DRIVE,
                           ERROR_ACCESS_DENIED,
                           ERROR_SHARING_VIOLATION,
                           ERROR_LOCK_VIOLATION,
                           ERROR_INVALID_NAME,
                           ERROR_DIRECTORY,
                           ERROR_FILENAME_EXCED_RANGE,
                           ERROR_CANT_RESOLVE_FILENAME,
                           ERROR_BAD_NETPATH,
                           ERROR_BAD_NET_NAME,
                           ERROR_NETNAME_DELETED,
                           ERROR_UNEXP_NET_ERR,
                           ERROR_LOGON_FAILURE,
                           433L /* no such device */,
                           ERROR_NOT_READY,
                           ERROR_TOO_MANY_OPEN_FILES,
                           ERROR_NOT_ENOUGH_MEMORY,
                           ERROR_OUTOFMEMORY,
                           ERROR_NO_SYSTEM_RESOURCES,
                           ERROR_CRC,
                           ERROR_READ_FAULT,
                           ERROR_SECTOR_NOT_FOUND,
                           ERROR_GEN_FAILURE,
                           ERROR_IO_DEVICE,
                           ERROR_HANDLE_DISK_FULL,
                           ERROR_DISK_FULL,
                           ERROR_INVALID_HANDLE,
                           ERROR_BROKEN_PIPE,
                           ERROR_NO_DATA,
                           ERROR_DELETE_PENDING,
                           ERROR_FILE_INVALID,
                           225L /* virus infected */,
                           226L /* virus deleted */,
                           ERROR_FILE_OFFLINE,
                           362L /* cloud file provider not running */,
                           ERROR_OPERATION_ABORTED,
                           ERROR_INVALID_PARAMETER,
                           ERROR_INVALID_FUNCTION,
                           ERROR_NOT_SUPPORTED}) {
    const system_failure got = windows_failure(static_cast<unsigned long>(error));
    EXPECT_NE(got.cause, failure_cause::other) << error;
    EXPECT_NE(got.cause, failure_cause::none) << error;
    EXPECT_EQ(got.code, error);
  }
}

// The causes a user meets most, the same as Linux gives where it has the same case.
TEST(WindowsFailure, CommonCauses) {
  const struct {
    unsigned long error;
    failure_cause cause;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, failure_cause::not_found},
      {ERROR_ACCESS_DENIED, failure_cause::permission_denied},
      {ERROR_SHARING_VIOLATION, failure_cause::sharing_violation},
      {ERROR_DISK_FULL, failure_cause::no_space},
      {ERROR_INVALID_HANDLE, failure_cause::closed},
      {ERROR_FILENAME_EXCED_RANGE, failure_cause::name_too_long},
  };
  for (const auto& c : cases) EXPECT_EQ(windows_failure(c.error).cause, c.cause) << c.error;
}

TEST(WindowsFailure, AnyOtherErrorByItsNumber) {
  const system_failure got = windows_failure(ERROR_CALL_NOT_IMPLEMENTED);
  EXPECT_EQ(got.cause, failure_cause::other);
  EXPECT_EQ(got.code, ERROR_CALL_NOT_IMPLEMENTED);
}

}  // namespace
}  // namespace habakazu
