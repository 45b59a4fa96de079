#include "page_memory_browser.h"

#include <gtest/gtest.h>

#include <string>

#include "detection.h"
#include "memory_source.h"

namespace habakazu {
namespace {

// Japanese text (UTF-8), `bytes` long, with a LF every `line` bytes (none when 0).
std::string text_of(std::size_t bytes, std::size_t line) {
  const std::string kana = "あいうえおかきくけこ";
  std::string text;
  while (text.size() < bytes) {
    text += kana;
    if (line != 0 && text.size() % line < kana.size()) text += '\n';
  }
  return text;
}

// This build holds a line of 4 MiB at most (tests/CMakeLists.txt).
TEST(PageMemoryBrowser, DetectionHoldsLinesUpToTheBoundAndFailsPastIt) {
  static_assert(kLongestHeldLine == std::size_t{4} << 20);
  struct holding {
    const char* name;
    std::size_t bytes;
    std::size_t line;
    bool held;
  } cases[] = {
      {"short lines, far past the bound in all", 12 << 20, 200, true},
      {"one line within the bound", (4 << 20) - 64, 0, true},
      {"one line past it", (4 << 20) + 64, 0, false},
      {"a line past it among short lines", 9 << 20, 6 << 20, false},
  };
  for (const holding& c : cases) {
    const memory_source source(text_of(c.bytes, c.line));
    if (c.held) {
      EXPECT_EQ(check_encoding(source).encoding, "utf-8") << c.name;
    } else {
      EXPECT_THROW(check_encoding(source), line_too_long) << c.name;
    }
  }
}

}  // namespace
}  // namespace habakazu
