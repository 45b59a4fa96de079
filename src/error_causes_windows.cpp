/*
 * Turns a Windows error code into a short Japanese phrase through a single switch that keeps no
 * state. It works from its argument and does not call GetLastError, so the code has to be fetched
 * before another call replaces it. Several phrases are word for word those of system_error_cause,
 * so that a cause reads the same on both platforms; a change to one of them concerns both files.
 */
#include "error_causes_windows.h"

#include <windows.h>

namespace habakazu {
namespace {

// Codes that mingw-w64's headers do not name.
constexpr unsigned long kVirusInfected = 225;
// These are constexpr because a case label must be a constant; a value that another label already
// has would not compile.
constexpr unsigned long kVirusDeleted = 226;
constexpr unsigned long kCloudFileProviderNotRunning = 362;
constexpr unsigned long kNoSuchDevice = 433;

}  // namespace

std::string windows_error_cause(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return "ファイルが見つかりません";
    // Windows tells a missing directory on the way from a missing file, where POSIX gives ENOENT
    // for both.
    case ERROR_PATH_NOT_FOUND:
      return "パスの途中のディレクトリが見つかりません";
    case ERROR_INVALID_DRIVE:
      return "ドライブが見つかりません";
    case ERROR_ACCESS_DENIED:
      return "読み取りの権限がありません";
    // Another program opened the file without letting others read it, or locked part of it.
    case ERROR_SHARING_VIOLATION:
      return "ほかのプログラムが使用中で、読み取りを許していません";
    case ERROR_LOCK_VIOLATION:
      return "ほかのプログラムがファイルの一部をロックしています";
    case ERROR_INVALID_NAME:
      return "ファイル名、ディレクトリ名またはドライブ名の書き方が正しくありません";
    case ERROR_DIRECTORY:
      return "ディレクトリ名が正しくありません";
    case ERROR_FILENAME_EXCED_RANGE:
      return "パス名が長すぎます";
    case ERROR_CANT_RESOLVE_FILENAME:
      return "シンボリックリンクが多すぎます";
    case ERROR_BAD_NETPATH:
      return "ネットワーク上の場所が見つかりません";
    case ERROR_BAD_NET_NAME:
      return "ネットワーク上の共有名が見つかりません";
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return "ネットワークの接続が切れました";
    case ERROR_LOGON_FAILURE:
      return "ネットワーク上の場所にログオンできません";
    case kNoSuchDevice:
      return "デバイスがありません";
    case ERROR_NOT_READY:
      return "デバイスの準備ができていません";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "開いているファイルが多すぎます";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      return "メモリが足りません";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return "入出力エラーが起きました";
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return "デバイスに空きがありません";
    case ERROR_INVALID_HANDLE:
      return "閉じられています";
    case ERROR_BROKEN_PIPE:
    // Despite its name, this is what a write can give once the pipe's reading end is closed.
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return "読み手がいなくなりました";
    case ERROR_DELETE_PENDING:
      return "削除されるところです";
    case ERROR_FILE_INVALID:
      return "ファイルがなくなりました";
    case kVirusInfected:
    case kVirusDeleted:
      return "ウイルスが見つかったため開けません";
    case ERROR_FILE_OFFLINE:
    case kCloudFileProviderNotRunning:
      return "オフラインのファイルで、今は読めません";
    case ERROR_OPERATION_ABORTED:
      return "操作が中断されました";
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
      return "この方法では読めないファイルです";
    case ERROR_NOT_SUPPORTED:
      return "ファイルシステムが対応していない操作です";
    default:
      // to_string takes the unsigned long as it is, so a code with its top bit set stays positive:
      // 0x80070005 is shown as 2147942405.
      return "エラー番号 " + std::to_string(error);
  }
}

}  // namespace habakazu
