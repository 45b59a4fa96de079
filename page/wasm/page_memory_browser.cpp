// The page's memory for a long piece: the C library's, copied once per doubling (WebAssembly has
// no mapping to move pages by), within kLongestHeldLine.
#include "page_memory_browser.h"

#include <cstdlib>

#include "page_memory.h"

namespace habakazu {
namespace {

void within_longest(std::size_t size) {
  if (size > kLongestHeldLine) throw line_too_long();
}

}  // namespace

char* take_pages(std::size_t size) {
  within_longest(size);
  void* pages = std::malloc(size);
  if (pages == nullptr) throw std::bad_alloc();
  return static_cast<char*>(pages);
}

char* resize_pages(char* pages, std::size_t, std::size_t wanted) {
  within_longest(wanted);
  void* moved = std::realloc(pages, wanted);
  if (moved == nullptr) throw std::bad_alloc();
  return static_cast<char*>(moved);
}

void give_back_pages(char* pages, std::size_t) { std::free(pages); }

}  // namespace habakazu
