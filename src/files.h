// The file the user names, as the platform opens it for the core. Each platform implements this
// in its own file (files_posix.cpp, files_windows.cpp); the page measures a Blob instead
// (blob_file_browser.h). Used by the console entry and by tests that measure real files.
#pragma once

#include <memory>
#include <string>

#include "byte_source.h"
#include "load_error.h"

namespace habakazu {

// The file at the path, open for reading until the source is dropped; reopen() opens the file
// that has taken its path since. Only a regular file: a pipe or device would give detection and
// decoding different bytes, or no end. Opening never waits (a FIFO without a writer cannot hang
// it). Throws load_error.
std::unique_ptr<byte_source> open_file(const std::string& path);

// The failures that every platform's file words alike: what could not be done, with the
// platform's cause; anything but a regular file.
[[noreturn]] inline void fail_unreadable(const std::string& path, const std::string& what,
                                         const std::string& cause) {
  throw load_error(load_failure::unreadable, path, what + " (" + cause + ")");
}

[[noreturn]] inline void fail_not_a_file(const std::string& path) {
  throw load_error(load_failure::unreadable, path,
                   "通常のファイルではありません (パイプ、デバイスなど)");
}

}  // namespace habakazu
