// The file the user names, as the platform opens it for the core, and its size now. Each platform
// implements these in its own file (files_posix.cpp); the page measures a Blob instead
// (blob_file_browser.h). Used by the console entry and by tests that measure real files.
#pragma once

#include <cstdint>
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

// Anything but a regular file, on every platform.
[[noreturn]] inline void fail_not_a_file(const std::string& path) {
  throw unreadable_file(path, file_step::open, {failure_cause::not_a_regular_file});
}

}  // namespace habakazu
