// The decoded text of a file, shared by text loading and width counting.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace habakazu {

enum class decoder { utf8, utf8_sig, shift_jis, cp932 };

// Held compactly: the validated bytes and the decoder that reads them, rather than four bytes a
// code point. Decoding weighs every character on its way, so the half-width byte count is kept
// with the text instead of being worked out again.
struct decoded_text {
  decoder encoding = decoder::utf8;
  std::shared_ptr<const void> storage;  // keeps `bytes` alive: a mapping of the file
  // Without a signature that decoding dropped. A mapping can lose its pages when another process
  // truncates the file: read it again only the way read_text does, under a SIGBUS guard.
  std::string_view bytes;
  std::uint64_t halfwidth = 0;
};

}  // namespace habakazu
