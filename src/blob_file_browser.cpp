#include "blob_file_browser.h"

#include <emscripten.h>

#include <utility>

#include "load_error.h"

namespace habakazu {
namespace {

// The worker (page/worker.js) does the reading: the Blob and its slices are JavaScript's. Offsets
// and sizes cross as doubles, exact up to 2^53. -1 when the browser cannot read the file.
EM_JS(double, blob_size, (), { return Module.habakazuBlobSize(); });
EM_JS(double, blob_read, (char* into, double n, double offset),
      { return Module.habakazuReadAt(HEAPU8, into, n, offset); });

}  // namespace

blob_file::blob_file(std::string name)
    : name_(std::move(name)), size_(static_cast<std::uint64_t>(blob_size())) {}

std::size_t blob_file::read_at(char* into, std::size_t n, std::uint64_t offset) const {
  const double got = blob_read(into, static_cast<double>(n), static_cast<double>(offset));
  if (got < 0) {
    throw load_error(load_failure::unreadable, name_,
                     "ファイルを読み込めません (入出力エラーが起きました)");
  }
  return static_cast<std::size_t>(got);
}

}  // namespace habakazu
