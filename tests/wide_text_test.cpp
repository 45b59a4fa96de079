#include "wide_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace habakazu {
namespace {

// Windows' names and command lines in UTF-16 and the core's UTF-8: one, two, three and four
// bytes and the lone surrogates that a Windows file name may hold go both ways; bytes that are
// not UTF-8 become U+FFFD, one each, and what follows them is kept.
TEST(WideText, BothWays) {
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    bool both_ways;
  } cases[] = {
      {"ascii", "abc.txt", u"abc.txt", true},
      {"two bytes", "\xC3\xA9", u"\u00E9", true},
      {"kana and kanji", "\xE5\x8E\x9F\xE7\xA8\xBF.txt", u"\u539F\u7A3F.txt", true},
      {"outside the BMP", "\xF0\xA0\xAE\xB7", u"\U00020BB7", true},  // 𠮷
      {"lone high surrogate", "\xED\xA0\x80x", std::u16string(1, char16_t{0xD800}) + u"x", true},
      {"lone low surrogate", "\xED\xBF\xBF", std::u16string(1, char16_t{0xDFFF}), true},
      {"empty", "", u"", true},
      {"a stray trail byte", "a\x80z", u"a\uFFFDz", false},
      {"a lead byte without its trail", "\xE3\x81z", u"\uFFFD\uFFFDz", false},
      {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD", false},
      {"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"Shift_JIS", "\x82\xA0", u"\uFFFD\uFFFD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16);
    if (c.both_ways) {
      EXPECT_EQ(hex(utf8_from_utf16(c.utf16)), hex(c.utf8));
    }
  }
}

}  // namespace
}  // namespace habakazu
