#include "blob_file_browser.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "load_error.h"

namespace habakazu {
namespace {

// The worker (page/js/detecting.js) does the reading: the page's own thread reads the Blob's slices
// (a worker may not read a File from a page opened from disk in every engine) and posts them, so
// a read may have to wait for a message. Asyncify unwinds the core's stack while it waits and
// rewinds it when the bytes are there; a read the worker already holds returns at once. Offsets
// and sizes cross as doubles, exact up to 2^53. -1 when the browser cannot read the file.
EM_JS(double, blob_size, (), { return Module.habakazuBlobSize(); });
EM_JS(double, habakazu_blob_read, (char* into, double n, double offset), {
  return Asyncify.handleSleep(function(wakeUp) {
    const put = function(bytes, at) { HEAPU8.set(bytes, into + at); };
    const got = Module.habakazuReadAt(put, n, offset);
    if (typeof got == 'number') {
      wakeUp(got);
    } else {
      got.then(wakeUp);
    }
  });
});
// The fraction is of the Blob's size: how far this pass has read.
EM_JS(void, tell_progress, (unsigned pass, double fraction),
      { Module.habakazuProgress(pass, fraction); });

}  // namespace

blob_file::blob_file(std::string name)
    : name_(std::move(name)), size_(static_cast<std::uint64_t>(blob_size())) {}

std::size_t blob_file::read_at(char* into, std::size_t n, std::uint64_t offset) const {
  const double got = habakazu_blob_read(into, static_cast<double>(n), static_cast<double>(offset));
  if (got < 0) {
    throw unreadable_file(name_, file_step::read, {failure_cause::io_error});
  }
  const double end = std::min(static_cast<double>(size_), static_cast<double>(offset + n));
  tell_progress(static_cast<unsigned>(pass_), size_ == 0 ? 1 : end / static_cast<double>(size_));
  return static_cast<std::size_t>(got);
}

}  // namespace habakazu
