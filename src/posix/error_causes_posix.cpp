/*
 * Turns an errno value into a pair: a shared cause picked by one switch, and the number itself.
 * The number goes along unchanged, so a value that falls to other still tells which error it was.
 * Nothing here reads errno: the caller passes the value in, and must take it before another call
 * overwrites it.
 */
#include "error_causes_posix.h"

#include <cerrno>

namespace habakazu {
namespace {

failure_cause cause_of(int error) {
  using enum failure_cause;
  switch (error) {
    case ENOENT:
      return not_found;
    case EACCES:
    case EPERM:
      return permission_denied;
    // Also passed in by open_path() itself, since a read-only open of a folder succeeds.
    case EISDIR:
      return is_a_directory;
    case ENOTDIR:
      return not_a_directory_on_path;
    case ELOOP:
      return too_many_links;
    case ENAMETOOLONG:
      return name_too_long;
    case EIO:
      return io_error;
    // EMFILE is the process's own limit on descriptors, ENFILE the whole system's.
    case EMFILE:
    case ENFILE:
      return too_many_open_files;
    case ENOMEM:
      return out_of_memory;
    case ENXIO:
      return cannot_open_this_kind;
    case ENOSPC:
      return no_space;
    case EBADF:
      return closed;
    case EPIPE:
      return reader_gone;
    // The rest of what open, fstat, read and pread can give.
    case EOVERFLOW:
      return too_large_for_this_system;
    case EFBIG:
      return too_large;
    case EINTR:
      return interrupted;
    case EAGAIN:
      return busy_for_now;
    case EBUSY:
      return device_busy;
    case ETXTBSY:
      return program_running;
    case EDQUOT:
      return quota_exceeded;
    case EEXIST:
      return already_exists;
    case EFAULT:
      return bad_address;
    case EINVAL:
      return not_readable_this_way;
    case ENODEV:
      return no_device;
    case EOPNOTSUPP:
      return not_supported;
    case EROFS:
      return read_only_file_system;
    case ESPIPE:
      return not_seekable;
    case ESTALE:
      return stale;
    default:
      return other;
  }
}

}  // namespace

system_failure errno_failure(int error) { return {cause_of(error), error}; }

}  // namespace habakazu
