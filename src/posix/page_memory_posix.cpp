/*
 * Gets anonymous mappings from the kernel and grows them by remapping pages, without copying
 * bytes. The caller must keep the size for the later calls.
 */
#include "page_memory.h"

#include <sys/mman.h>

#include <new>

namespace habakazu {

char* take_pages(std::size_t size) {
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(pages);
}

char* resize_pages(char* pages, std::size_t size, std::size_t wanted) {
  // On failure the old mapping stays, still the caller's to give back.
  void* moved = ::mremap(pages, size, wanted, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(moved);
}

void give_back_pages(char* pages, std::size_t size) { ::munmap(pages, size); }

}  // namespace habakazu
