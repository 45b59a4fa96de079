// Whether the tests run under an emulator, as a cross build's tests do under qemu: there a few
// tests skip (address-space limits, reading gigabytes) and the longest take smaller inputs. Used
// by the unit and end-to-end tests; tests/CMakeLists.txt sets HABAKAZU_TEST_EMULATOR.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace habakazu {

// The emulator's command line, words split at spaces; null when the tests run natively.
inline const char* test_emulator() { return std::getenv("HABAKAZU_TEST_EMULATOR"); }

// n natively; n / divisor, but at least 1, under an emulator, which runs code some twenty times
// slower: for loops whose every round tests the same thing on other data.
inline std::size_t fewer_under_emulation(std::size_t n, std::size_t divisor) {
  if (test_emulator() == nullptr) return n;
  return n / divisor > 0 ? n / divisor : 1;
}

}  // namespace habakazu
