// Weighs text that arrives in reads of any size, as one pass over all of it would: a character
// split between two reads is carried to the next. Used by read_text; tests feed it reads of
// random sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "decoded_text.h"

namespace habakazu {

// Each read must leave this many writable bytes in front of it, where the carried bytes go.
inline constexpr std::size_t kCarryRoom = 4;

// The first bytes the decoder rejects: where they are in the file, how many, and a copy of them.
struct rejection {
  std::uint64_t offset = 0;
  std::size_t length = 0;
  char bytes[4] = {};
};

struct weighing_stream {
  decoder first;   // for bytes at the start of the file, where utf-8-sig drops a signature
  decoder steady;  // for every later byte
  std::uint64_t offset = 0;  // in the file, of the first carried byte or of the next read
  std::uint64_t halfwidth = 0;
  std::optional<rejection> rejected;
  char carried[kCarryRoom] = {};
  std::size_t carried_length = 0;
};

// A stream whose first byte is at `offset` in the file.
weighing_stream start_weighing(decoder d, std::uint64_t offset);

// Weighs the next read, bytes[0, n); bytes[-kCarryRoom, 0) is overwritten. False once bytes have
// been rejected: the stream then takes nothing more.
bool weigh_more(weighing_stream& stream, char* bytes, std::size_t n);

// The bytes have ended: a character still incomplete is rejected. False if bytes were rejected.
bool weigh_end(weighing_stream& stream);

}  // namespace habakazu
