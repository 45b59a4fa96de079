#include "cp932_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace habakazu {
namespace {

TEST(HoldsCp932OnlyCode, FindsExtensionsOnlyAtCharacterBoundaries) {
  EXPECT_FALSE(holds_cp932_only_code(""));
  EXPECT_FALSE(holds_cp932_only_code("abc\x82\xA0\x81\x91"));  // JIS X 0208 only
  EXPECT_TRUE(holds_cp932_only_code("abc\x87\x40"));           // NEC row 13
  EXPECT_TRUE(holds_cp932_only_code("\xED\x40"));              // NEC-selected IBM extension
  EXPECT_TRUE(holds_cp932_only_code("\xFA\x40"));              // IBM extension
  EXPECT_TRUE(holds_cp932_only_code("\xF0\x40"));              // user-defined area
  // 87 40 here is a trail byte followed by a lead byte, not a character.
  EXPECT_FALSE(holds_cp932_only_code("\x82\x87\x40"));
  EXPECT_FALSE(holds_cp932_only_code("\x87"));
}

TEST(HoldsCp932OnlyCode, LooksAtTheWholeFile) {
  // 81 AD is no character, but it is framed like one: the scan goes on past it.
  EXPECT_TRUE(holds_cp932_only_code("\x81\xAD\x87\x40"));
  // A lead byte takes the next byte with it, a line feed included; bytes that are no character
  // at all do not end the scan either.
  EXPECT_TRUE(holds_cp932_only_code("\x82\n\x87\x40"));
  EXPECT_TRUE(holds_cp932_only_code("\xA0\x85\x40\xFF\x87\x40"));
  EXPECT_FALSE(holds_cp932_only_code("\x85\x87\x40"));  // 85 87, then 40 alone
  // UTF-8 text is framed as code page 932 frames it, to the ① at its end.
  const std::string utf8 = "\xE3\x81\x82\xE3\x81\x84\xE3\x80\x82\n";
  std::string text;
  for (int i = 0; i < 100; ++i) text += utf8;
  EXPECT_TRUE(holds_cp932_only_code(text + "\x87\x40"));
}

}  // namespace
}  // namespace habakazu
