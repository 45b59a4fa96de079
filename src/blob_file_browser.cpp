#include "blob_file_browser.h"

#include <emscripten.h>

#include <cerrno>

#include "load_error.h"

namespace habakazu {
namespace {

// Offsets and sizes cross into JavaScript as doubles, exact up to 2^53.
EM_JS(double, blob_size, (), { return Module.habakazuBlob.size; });

// Reads synchronously (FileReaderSync, which only workers have) and tells the page's progress
// counter. Each read of the Blob costs far more than its bytes, so slices of 8 MiB are read and
// the core's reads served from the last one. -1 when the browser cannot read the file any more.
EM_JS(double, blob_read, (char* into, double n, double offset), {
  const blob = Module.habakazuBlob;
  const end = Math.min(blob.size, offset + n);
  if (offset >= end) return 0;
  let slice = Module.habakazuSlice;
  if (!slice || slice.blob !== blob || offset < slice.offset ||
      end > slice.offset + slice.bytes.length) {
    const sliceEnd = Math.min(blob.size, Math.max(end, offset + 8 * 1024 * 1024));
    try {
      slice = {blob, offset, bytes: new Uint8Array(
          new FileReaderSync().readAsArrayBuffer(blob.slice(offset, sliceEnd)))};
    } catch (e) {
      return -1;
    }
    Module.habakazuSlice = slice;
  }
  const bytes = slice.bytes.subarray(offset - slice.offset, end - slice.offset);
  HEAPU8.set(bytes, into);
  if (Module.habakazuRead) Module.habakazuRead(bytes.length);
  return bytes.length;
});

}  // namespace

blob_file::blob_file(std::string name)
    : name_(std::move(name)), size_(static_cast<std::uint64_t>(blob_size())) {}

std::size_t blob_file::read_at(char* into, std::size_t n, std::uint64_t offset) const {
  const double got = blob_read(into, static_cast<double>(n), static_cast<double>(offset));
  if (got < 0) {
    throw load_error(load_failure::unreadable, name_,
                     "ファイルを読み込めません (" + system_error_cause(EIO) + ")");
  }
  return static_cast<std::size_t>(got);
}

}  // namespace habakazu
