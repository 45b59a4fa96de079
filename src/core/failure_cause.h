// Why the system refused a call, on one list for every platform: each platform's file
// (error_causes_posix.cpp, error_causes_windows.cpp) maps its own codes onto it, and
// failure_words.cpp words each cause once. Also the causes that are habakazu's own findings.
#pragma once

#include <cstdint>

namespace habakazu {

enum class failure_cause {
  none,
  not_found,
  directory_on_path_not_found,
  drive_not_found,
  permission_denied,
  is_a_directory,
  not_a_directory_on_path,
  too_many_links,
  name_too_long,
  bad_name,
  bad_directory_name,
  network_path_not_found,
  network_share_not_found,
  network_connection_lost,
  network_logon_failed,
  no_device,
  device_not_ready,
  cannot_open_this_kind,
  io_error,
  too_many_open_files,
  out_of_memory,
  no_space,
  quota_exceeded,
  closed,
  reader_gone,
  too_large_for_this_system,
  too_large,
  interrupted,
  busy_for_now,
  device_busy,
  program_running,
  sharing_violation,
  lock_violation,
  already_exists,
  bad_address,
  not_readable_this_way,
  not_supported,
  read_only_file_system,
  not_seekable,
  stale,
  delete_pending,
  file_gone,
  virus_found,
  offline,
  aborted,
  // Found by habakazu, not by the system.
  not_a_regular_file,
  shrunk_while_read,
  rewritten_while_read,
  // Any code the list has no cause for: the words give its number.
  other,
};

// A failed call: its cause, and the platform's own code (errno, GetLastError()).
struct system_failure {
  failure_cause cause = failure_cause::none;
  std::int64_t code = 0;
};

}  // namespace habakazu
