// What measuring a file learns of its text: the sum of its characters' weights. The characters
// are weighed as they are decoded and not kept, since the counts need nothing else. Returned by
// read_text and measure_text; width_count turns it into the two counts.
#pragma once

#include <cstdint>

namespace habakazu {

struct text_weight {
  std::uint64_t halfwidth = 0;
};

}  // namespace habakazu
