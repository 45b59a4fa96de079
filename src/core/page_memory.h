// Memory for a long piece held for the detector, taken in whole pages and grown without copying
// where the platform can remap. Used by detection; page_memory_posix.cpp implements it with
// mremap, page_memory_copying.cpp (Windows) with the C library's realloc, and the page its own
// within a bound (page/wasm/page_memory_browser.cpp).
#pragma once

#include <cstddef>

namespace habakazu {

// Pages of `size` bytes; throws std::bad_alloc when there are none to be had.
char* take_pages(std::size_t size);

// The pages grown (or shrunk) to `wanted` bytes, keeping what they hold; perhaps moved. Throws
// std::bad_alloc, leaving them as they were, when they cannot be grown.
char* resize_pages(char* pages, std::size_t size, std::size_t wanted);

void give_back_pages(char* pages, std::size_t size);

}  // namespace habakazu
