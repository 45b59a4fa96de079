// Text weighed in pieces, as one pass over all of it would weigh it: a read that follows another,
// a chunk weighed by the thread that read it, a part of a long file weighed beside the others.
// Each piece is a weighed_span; join() adds the next one, weighing the character that runs across
// the seam. Used by read_text and measure_text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encodings.h"

namespace habakazu {

// How far into bytes weighed apart a character must be seen to start; past it, text is too odd
// to split (a long run of bytes that may all lead a Shift_JIS code) or not text at all.
inline constexpr std::size_t kBoundaryWindow = 64;

// The first bytes the decoder rejects: where they are in the file, how many, and a copy of them.
struct rejection {
  std::uint64_t offset = 0;
  std::size_t length = 0;
  char bytes[4] = {};
};

struct weighed_span {
  std::uint64_t begin = 0;  // in the file, of its first byte
  std::uint64_t end = 0;    // in the file, just after its last byte
  std::string head;  // the bytes before its first whole character: the rest of one begun before
  std::uint64_t halfwidth = 0;  // of its whole characters before any rejected bytes
  std::string tail;  // a last character that its bytes leave unfinished (at most three bytes)
  std::optional<rejection> rejected;
};

// Weighs bytes found at `begin` in the file, whose first whole character starts `head` bytes in.
// At the start of the file, utf-8-sig drops a signature; anywhere else it is UTF-8.
weighed_span weigh_span(decoder d, std::uint64_t begin, std::string_view bytes, std::size_t head);

// The head of bytes that come right after `before`: the rest of its unfinished character.
std::size_t head_after(decoder d, const weighed_span& before);

// The head of bytes weighed apart from those before them: up to where a character surely starts,
// within kBoundaryWindow bytes; all of them when there are no more than that. Nothing when the
// window holds no such place.
std::optional<std::size_t> head_apart(decoder d, std::string_view bytes);

// Adds `next`, which starts where `whole` ends: the seam (whole's tail, then next's head) is
// weighed as one character. The first rejected bytes in the file's order stay rejected, and
// nothing is added after them.
void join(decoder d, weighed_span& whole, const weighed_span& next);

// The bytes have ended: an unfinished last character is rejected.
void finish(weighed_span& whole);

}  // namespace habakazu
