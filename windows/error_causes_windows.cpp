/*
 * Sorts a Windows error code into one shared cause by a single switch, and returns it paired with
 * the number, so codes that share a cause can still be told apart. It keeps no state and does not
 * call GetLastError() itself: the caller passes the code, fetched before another call can
 * overwrite it.
 */
#include "error_causes_windows.h"

#include <windows.h>

namespace habakazu {
namespace {

// Codes that mingw-w64's headers do not name.
constexpr unsigned long kVirusInfected = 225;
constexpr unsigned long kVirusDeleted = 226;
constexpr unsigned long kCloudFileProviderNotRunning = 362;
constexpr unsigned long kNoSuchDevice = 433;

failure_cause cause_of(unsigned long error) {
  using enum failure_cause;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return not_found;
    // When a file is opened, open_failure() looks at the path first: for a.txt\b, where a.txt is a
    // file, it answers by itself and this case is not reached.
    case ERROR_PATH_NOT_FOUND:
      return directory_on_path_not_found;
    case ERROR_INVALID_DRIVE:
      return drive_not_found;
    // CreateFileW also gives this code for a folder; open_failure() catches that before it comes
    // here.
    case ERROR_ACCESS_DENIED:
      return permission_denied;
    // Another program opened the file without letting others read it, or locked part of it.
    case ERROR_SHARING_VIOLATION:
      return sharing_violation;
    case ERROR_LOCK_VIOLATION:
      return lock_violation;
    case ERROR_INVALID_NAME:
      return bad_name;
    case ERROR_DIRECTORY:
      return bad_directory_name;
    case ERROR_FILENAME_EXCED_RANGE:
      return name_too_long;
    case ERROR_CANT_RESOLVE_FILENAME:
      return too_many_links;
    case ERROR_BAD_NETPATH:
      return network_path_not_found;
    case ERROR_BAD_NET_NAME:
      return network_share_not_found;
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return network_connection_lost;
    case ERROR_LOGON_FAILURE:
      return network_logon_failed;
    case kNoSuchDevice:
      return no_device;
    case ERROR_NOT_READY:
      return device_not_ready;
    case ERROR_TOO_MANY_OPEN_FILES:
      return too_many_open_files;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      return out_of_memory;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return io_error;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return no_space;
    // Also what write_text() sets itself when the program has no usable standard handle.
    case ERROR_INVALID_HANDLE:
      return closed;
    // A pipe whose other end has closed can give different codes to a read and to a write.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return reader_gone;
    case ERROR_DELETE_PENDING:
      return delete_pending;
    case ERROR_FILE_INVALID:
      return file_gone;
    case kVirusInfected:
    case kVirusDeleted:
      return virus_found;
    case ERROR_FILE_OFFLINE:
    case kCloudFileProviderNotRunning:
      return offline;
    case ERROR_OPERATION_ABORTED:
      return aborted;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
      return not_readable_this_way;
    case ERROR_NOT_SUPPORTED:
      return not_supported;
    // The number still reaches the caller through windows_failure(), so an unlisted code is not
    // lost.
    default:
      return other;
  }
}

}  // namespace

system_failure windows_failure(unsigned long error) {
  return {cause_of(error), static_cast<std::int64_t>(error)};
}

}  // namespace habakazu
