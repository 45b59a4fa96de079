// Decoding a source's text a slice at a time, so that what reads a whole file again on each ask
// (the page's manuscript view) holds one slice, however long the file. Used by the writers'
// manuscript cells (manuscript_cells.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "byte_source.h"
#include "decoders.h"
#include "encodings.h"

namespace habakazu {

// Calls decode(d, bytes) on the source's slices of kReadSize in order, the bytes of a character
// that a slice's end cuts carried to the front of the next (a signature is one only at the
// start). The bytes end with the first read short of a slice, or after a slice once stop() says
// the rest changes nothing (it is then not read). Where in the source the first bytes rejected
// are, if any.
template <typename Decode, typename Stop>
std::optional<std::uint64_t> decode_in_slices(decoder d, const byte_source& source, Decode&& decode,
                                              Stop&& stop) {
  constexpr std::size_t kLongestUnfinished = 3;
  const std::unique_ptr<char[]> buffer(new char[kLongestUnfinished + kReadSize]);
  std::size_t carried = 0;
  for (std::uint64_t begin = 0;;) {  // in the source, of the buffer's first byte
    const std::size_t got = source.read_at(buffer.get() + carried, kReadSize, begin + carried);
    const std::string_view bytes(buffer.get(), carried + got);
    const decoder here = begin == 0 || d != decoder::utf8_sig ? d : decoder::utf8;
    const std::optional<invalid_sequence> invalid = decode(here, bytes);
    const bool ended = got < kReadSize;
    if (!invalid) {
      if (ended || stop()) return std::nullopt;
      carried = 0;
      begin += bytes.size();
    } else if (ended || invalid->offset + invalid->length < bytes.size()) {
      return begin + invalid->offset;
    } else if (stop()) {
      return std::nullopt;
    } else {
      carried = invalid->length;
      begin += invalid->offset;
      std::memmove(buffer.get(), bytes.data() + invalid->offset, carried);
    }
  }
}

// The whole text.
template <typename Decode>
std::optional<std::uint64_t> decode_in_slices(decoder d, const byte_source& source,
                                              Decode&& decode) {
  return decode_in_slices(d, source, decode, [] { return false; });
}

}  // namespace habakazu
