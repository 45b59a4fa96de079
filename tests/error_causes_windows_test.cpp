#include "error_causes_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace habakazu {
namespace {

// Whatever opening, examining or reading a file, or writing the output, can give on Windows
// (local, network and cloud files), the user reads its cause in words, not as a number.
TEST(WindowsErrorCause, EveryErrorOfOpeningReadingOrWritingHasWords) {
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
    const std::string words = windows_error_cause(static_cast<unsigned long>(error));
    EXPECT_EQ(words.find("エラー番号"), std::string::npos) << error << ": " << words;
    EXPECT_NE(words, "") << error;
  }
}

// The causes a user meets most, in the words Linux gives where it has the same case.
TEST(WindowsErrorCause, CommonCauses) {
  const struct {
    unsigned long error;
    const char* words;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, "ファイルが見つかりません"},
      {ERROR_ACCESS_DENIED, "読み取りの権限がありません"},
      {ERROR_SHARING_VIOLATION, "ほかのプログラムが使用中で、読み取りを許していません"},
      {ERROR_DISK_FULL, "デバイスに空きがありません"},
      {ERROR_INVALID_HANDLE, "閉じられています"},
      {ERROR_FILENAME_EXCED_RANGE, "パス名が長すぎます"},
  };
  for (const auto& c : cases) EXPECT_EQ(windows_error_cause(c.error), c.words) << c.error;
}

TEST(WindowsErrorCause, AnyOtherErrorByItsNumber) {
  EXPECT_EQ(windows_error_cause(ERROR_CALL_NOT_IMPLEMENTED),
            "エラー番号 " + std::to_string(ERROR_CALL_NOT_IMPLEMENTED));
}

}  // namespace
}  // namespace habakazu
