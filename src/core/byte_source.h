// The seam between the core and the platform: detection and reading take the bytes of what they
// measure, and which version of them they read, only through this. Each platform's file
// (files_posix.cpp, blob_file_browser.h) and the tests' bytes in memory implement it; how far
// measuring has gone is another concern, told to a source that shows it (reading_progress.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "load_error.h"

namespace habakazu {

// How much the core reads at once: enough that a read costs little per byte, little enough that
// the bytes stay in cache while they are looked at.
inline constexpr std::size_t kReadSize = std::size_t{256} << 10;

// What the platform can tell of which version of the bytes a source holds: its size, when it was
// last written and last changed, and whether its path still names it. The same stamp before and
// after reading means the bytes read are one version, except while a write goes on: one write
// call moves the times once, as it begins (and a write into pages of a shared mapping that are
// already dirty shows in no stamp until the pages are written back).
struct source_stamp {
  std::uint64_t size = 0;
  std::int64_t written = 0;  // in the platform's own units
  // Also moves when a copy or sync tool puts the time of writing back; 0 where there is none.
  std::int64_t changed = 0;
  bool replaced = false;  // another file has taken its path (an editor's save by renaming)
  bool operator==(const source_stamp&) const = default;
};

// Some of a source's bytes mapped read-only by the platform: pages that the system can drop and
// read again, so that they take none of the program's own memory. Unmapped when dropped.
class mapped_bytes {
 public:
  mapped_bytes() = default;
  mapped_bytes(const mapped_bytes&) = delete;
  mapped_bytes& operator=(const mapped_bytes&) = delete;
  virtual ~mapped_bytes() = default;
  virtual const char* data() const = 0;
  // False once a page could not be read (the file was cut, or a read error) and zeros stood in
  // for it: what was read is not the file.
  virtual bool whole() const { return true; }
};

class byte_source {
 public:
  byte_source() = default;
  byte_source(const byte_source&) = delete;
  byte_source& operator=(const byte_source&) = delete;
  virtual ~byte_source() = default;

  // The name that messages about it carry.
  virtual const std::string& path() const = 0;
  // The size known at open. It may not be where the bytes end (procfs gives 0 for files that hold
  // text, and a file may grow or shrink afterwards): read to the end, not to this size.
  virtual std::uint64_t size() const = 0;
  // Reads n bytes at offset, fewer only where the bytes end. Safe for use by several threads at
  // once. Throws load_error when the bytes cannot be read.
  virtual std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const = 0;
  // Its stamp now; nothing when it can no longer be had.
  virtual std::optional<source_stamp> stamp() const = 0;
  // How long before now, by the system's clock, the source was last written or changed as the
  // stamp says, in nanoseconds; negative for a time ahead of the clock. Nothing where no time is
  // kept (bytes in memory, the page's Blob).
  virtual std::optional<std::int64_t> age(const source_stamp&) const { return std::nullopt; }
  // Opens the file that has taken its path, once stamp() says so; size() is then that file's.
  // Throws load_error as opening does. Sources that are never replaced keep this.
  virtual void reopen() {}
  // Bytes [offset, offset + n) mapped read-only, for a line longer than a read that the detector
  // must see whole. Nothing where they cannot be mapped (past the end, procfs, the page): the
  // caller then holds a copy of them. Safe for use by several threads at once.
  virtual std::unique_ptr<mapped_bytes> map(std::uint64_t /*offset*/, std::size_t /*n*/) const {
    return nullptr;
  }

  // Whether it is now smaller than size() said, or its size can no longer be learnt.
  bool shrunk() const {
    const std::optional<source_stamp> now = stamp();
    return !now || now->size < size();
  }
};

// A source cut while it was read: what was read is not the file.
[[noreturn]] inline void fail_shrunk(const byte_source& source) {
  throw unreadable_file(source.path(), file_step::read, {failure_cause::shrunk_while_read});
}

// Fails when the source is now smaller than it was at open: it was cut while it was read, so
// what was read is not the file. Fewer bytes than the size at open is no such sign by itself,
// since sysfs gives every file the same size whatever it holds.
inline void fail_if_shrunk(const byte_source& source) {
  if (source.shrunk()) fail_shrunk(source);
}

}  // namespace habakazu
