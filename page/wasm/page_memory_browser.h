// How long a line the page holds whole for the detector. A line longer than a slice is gathered in
// the worker's WebAssembly memory (page_memory.h), which never shrinks and which a browser may
// refuse well before its 4 GB, taking the tab with it; the page holds no more than this and says
// so instead. Used by the page's memory (page_memory_browser.cpp) and entry.
#pragma once

#include <cstddef>
#include <new>

namespace habakazu {

// Growing by doubling, with each old copy left below the new one, a line of this length takes up
// to twice as much memory: 256 MiB, some 0.5 GB.
#ifndef HABAKAZU_LONGEST_HELD_LINE
inline constexpr std::size_t kLongestHeldLine = std::size_t{256} << 20;
#else
inline constexpr std::size_t kLongestHeldLine = HABAKAZU_LONGEST_HELD_LINE;  // the tests' own
#endif

// The pages a line would need are more than kLongestHeldLine: a bad_alloc, as the core expects of
// the page's memory, that the entry tells from memory that ran out.
class line_too_long : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "line too long to hold"; }
};

}  // namespace habakazu
