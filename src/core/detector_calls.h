// How a piece of any length reaches the detector, which keeps lengths in 32 bits: a piece of
// 4 GiB or more (and only such a piece) goes in consecutive calls. Used by detection.
#pragma once

#include <algorithm>
#include <cstdint>

namespace habakazu {

// The longest call, in bytes; 64-bit whatever size_t is.
inline constexpr std::uint64_t kLongestDetectorCall = (std::uint64_t{1} << 32) - 4096;

// Calls call(offset, length) for consecutive spans that cover [0, n), none of them empty or
// longer than kLongestDetectorCall.
template <typename Call>
void in_detector_calls(std::uint64_t n, Call call) {
  for (std::uint64_t offset = 0; offset < n;) {
    const std::uint64_t length = std::min(n - offset, kLongestDetectorCall);
    call(offset, length);
    offset += length;  // never past n, so never around
  }
}

}  // namespace habakazu
