// The AVX2 block loops, which blocks.cpp runs where the processor has AVX2; each does what the
// function of blocks.h with the same name and a _blocks suffix promises. x86-64 only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blocks.h"

namespace habakazu::avx2 {

std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth);
marked_steps mark_utf8(const unsigned char* p, std::size_t n, text_marks* marks,
                       std::size_t max_steps);
std::size_t weigh_sjis(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth);
marked_steps mark_sjis(const unsigned char* p, std::size_t n, text_marks* marks,
                       std::size_t max_steps);
std::size_t skip_plain_sjis(const unsigned char* p, std::size_t n);
std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets);

}  // namespace habakazu::avx2
