// The WebAssembly SIMD128 block loops, which blocks.cpp runs in the page; each does what the
// function of blocks.h with the same name and a _blocks suffix promises.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blocks.h"

namespace habakazu::simd128 {

std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth);
marked_steps mark_utf8(const unsigned char* p, std::size_t n, text_marks* marks,
                       std::size_t max_steps);
std::size_t weigh_sjis(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth);
marked_steps mark_sjis(const unsigned char* p, std::size_t n, text_marks* marks,
                       std::size_t max_steps);
std::size_t skip_plain_sjis(const unsigned char* p, std::size_t n);
std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets);

}  // namespace habakazu::simd128
