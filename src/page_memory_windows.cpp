#include <cstdlib>
#include <new>

#include "page_memory.h"

// The C runtime's heap. Growing may copy, but the held piece doubles each time, so the copies
// add up to less than its final length.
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
