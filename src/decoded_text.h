// The decoded text of a file: what read_text returns to the entry and width counting measures.
#pragma once

#include <cstdint>

#include "encodings.h"

namespace habakazu {

// What decoding learned of the text: decoding weighs every character on its way, and nothing
// else of the text is needed, so the characters themselves are not kept.
struct decoded_text {
  decoder encoding = decoder::utf8;
  std::uint64_t halfwidth = 0;
};

}  // namespace habakazu
