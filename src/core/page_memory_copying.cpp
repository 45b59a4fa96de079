// Where there is no mapping to move pages by (WebAssembly) or none worth a file of its own
// (Windows), a grown piece is copied once per doubling.
#include "page_memory.h"

#include <cstdlib>
#include <new>

namespace habakazu {

char* take_pages(std::size_t size) {
  void* pages = std::malloc(size);
  if (pages == nullptr) throw std::bad_alloc();
  return static_cast<char*>(pages);
}

char* resize_pages(char* pages, std::size_t, std::size_t wanted) {
  void* moved = std::realloc(pages, wanted);
  if (moved == nullptr) throw std::bad_alloc();
  return static_cast<char*>(moved);
}

void give_back_pages(char* pages, std::size_t) { std::free(pages); }

}  // namespace habakazu
