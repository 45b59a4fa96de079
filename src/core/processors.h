// How many processors this process may run on, and so how many threads to share work among.
// Used by detection and read_text; processors_posix.cpp and processors_browser.cpp say how many
// processors there are.
#pragma once

#include <algorithm>
#include <cstdint>

namespace habakazu {

// At least 1.
unsigned usable_processors();

// Below this many bytes for each, another thread costs more than it saves.
inline constexpr std::uint64_t kBytesPerThread = std::uint64_t{8} << 20;

// Threads for work on `size` bytes: one per usable processor while each has kBytesPerThread, at
// least 1 and at most `most`.
inline unsigned threads_for(std::uint64_t size, unsigned most) {
  return static_cast<unsigned>(std::clamp<std::uint64_t>(
      std::min<std::uint64_t>(usable_processors(), size / kBytesPerThread), 1, most));
}

}  // namespace habakazu
