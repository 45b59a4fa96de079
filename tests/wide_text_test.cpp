#include "wide_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace habakazu {
namespace {

// Windows' names and command lines in UTF-16 and the core's UTF-8, both ways: one, two, three
// and four bytes, and the lone surrogates that a Windows file name may hold.
TEST(WideText, RoundTrips) {
  const struct {
    const char* name;
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {"ascii", u"abc.txt", "abc.txt"},
      {"two bytes", u"\u00E9", "\xC3\xA9"},
      {"kana and kanji", u"\u539F\u7A3F.txt", "\xE5\x8E\x9F\xE7\xA8\xBF.txt"},
      {"outside the BMP", u"\U00020BB7", "\xF0\xA0\xAE\xB7"},  // 𠮷
      {"lone high surrogate", std::u16string(1, char16_t{0xD800}) + u"x", "\xED\xA0\x80x"},
      {"lone low surrogate", std::u16string(1, char16_t{0xDFFF}), "\xED\xBF\xBF"},
      {"empty", u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hex(utf8_from_utf16(c.utf16)), hex(c.utf8));
    EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16);
  }
}

// Bytes that are not UTF-8 become U+FFFD, one each, and what follows them is kept.
TEST(WideText, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a stray trail byte", "a\x80z", u"a\uFFFDz"},
      {"a lead byte without its trail", "\xE3\x81z", u"\uFFFD\uFFFDz"},
      {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"Shift_JIS", "\x82\xA0", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16);
  }
}

}  // namespace
}  // namespace habakazu
