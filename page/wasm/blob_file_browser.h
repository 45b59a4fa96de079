// The file the page measures: a Blob the user chose, read in slices that the page posts to its
// worker. The browser side of byte_source, and of reading_progress: the page shows how far each
// read has gone. Used by the page's entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_source.h"
#include "reading_progress.h"

namespace habakazu {

// The file the worker is measuring now, read through its functions (page/js/detecting.js).
class blob_file : public byte_source, public reading_progress {
 public:
  explicit blob_file(std::string name);

  const std::string& path() const override { return name_; }
  std::uint64_t size() const override { return size_; }
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override;
  // A Blob is a snapshot. A File whose bytes change on disk after it was chosen is the browser's
  // to guard: its reads fail (NotReadableError), and the page reports the file as unreadable. So
  // the stamp never changes, and the Blob is never replaced.
  std::optional<source_stamp> stamp() const override { return source_stamp{size_, 0, 0, false}; }
  // Each read then tells the worker this pass and how far into the Blob it reached.
  void begin(reading_pass pass) const override { pass_ = pass; }

 private:
  std::string name_;
  std::uint64_t size_ = 0;
  mutable reading_pass pass_ = reading_pass::detecting;
};

}  // namespace habakazu
