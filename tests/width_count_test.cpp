#include "width_count.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "test_hooks.h"
#include "test_names.h"

namespace habakazu {
namespace {

struct weight_case {
  char32_t code_point;
  int weight;
};

std::string code_point_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(c));
  return name;
}

// U3042_weighs_2
std::string weight_case_name(const testing::TestParamInfo<weight_case>& info) {
  return code_point_name(info.param.code_point) + "_weighs_" + std::to_string(info.param.weight);
}

// The version the README and the manual pages promise; changing it means new data and tables.
TEST(WidthTable, IsOfUnicode12_1_0) { EXPECT_STREQ(kUnicodeVersion, "12.1.0"); }

class WidthWeight : public testing::TestWithParam<weight_case> {};

TEST_P(WidthWeight, FollowsEastAsianWidth) {
  EXPECT_EQ(width_weight(GetParam().code_point), GetParam().weight)
      << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(GetParam().code_point);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WidthWeight,
    testing::Values(weight_case{0x0061, 1},   // Na
                    weight_case{0x0009, 1},   // N
                    weight_case{0xFF71, 1},   // H
                    weight_case{0x3042, 2},   // W
                    weight_case{0x3000, 2},   // F
                    weight_case{0x25CB, 2},   // A
                    weight_case{0x00E9, 2},   // A
                    weight_case{0x0301, 2},   // A, combining
                    weight_case{0xE000, 2},   // A, private use
                    weight_case{0x1F600, 2},  // W, outside the BMP
                    weight_case{0x000D, 0}, weight_case{0x000A, 0},
                    // Wide in 12.1.0, narrowed by later releases.
                    weight_case{0x1F93B, 2}, weight_case{0x1F946, 2},
                    // Neighbours that differ: the table must not smear across ranges.
                    weight_case{0x00A1, 2}, weight_case{0x00A2, 1}, weight_case{0x00A4, 2},
                    weight_case{0xFEFF, 1}, weight_case{0x00A0, 1}, weight_case{0x3099, 2},
                    weight_case{0x000B, 1}, weight_case{0x000C, 1}, weight_case{0x0085, 1},
                    weight_case{0x2028, 1}),
    weight_case_name);

// Unassigned code points take the defaults of the data file's header.
INSTANTIATE_TEST_SUITE_P(
    Unassigned, WidthWeight,
    testing::Values(weight_case{0x4DB6, 2},    // in CJK Extension A's block
                    weight_case{0x9FF0, 2},    // in CJK Unified Ideographs' block
                    weight_case{0xFADA, 2},    // in CJK Compatibility Ideographs' block
                    weight_case{0x2FFFD, 2},   // plane 2
                    weight_case{0x3FFFD, 2},   // plane 3
                    weight_case{0x2FFFE, 1},   // noncharacter, outside the default
                    weight_case{0x0378, 1},    // elsewhere: N
                    weight_case{0xE01F0, 1},   // plane 14
                    weight_case{0x10FFFD, 2},  // private use, listed as A
                    weight_case{0x10FFFF, 1}, weight_case{0x110000, 1}),
    weight_case_name);

struct count_case {
  std::u32string text;
  std::uint64_t halfwidth;
  std::uint64_t fullwidth;
};

// The text: ASCII letters as they are, CR, LF, and U and the hexadecimal code point for the rest.
std::string count_case_name(const testing::TestParamInfo<count_case>& info) {
  if (info.param.text.empty()) return "empty";
  std::string words;
  for (const char32_t c : info.param.text) {
    if (c == U'\r') {
      words += " CR ";
    } else if (c == U'\n') {
      words += " LF ";
    } else if (c < 0x80 && std::isalnum(static_cast<int>(c))) {
      words += static_cast<char>(c);
    } else {
      words += ' ';
      words += code_point_name(c);
      words += ' ';
    }
  }
  return test_name(words);
}

class WidthCounts : public testing::TestWithParam<count_case> {};

TEST_P(WidthCounts, HalfwidthSumsWeightsFullwidthRoundsHalfUp) {
  EXPECT_EQ(len_halfwidth(GetParam().text), GetParam().halfwidth);
  EXPECT_EQ(len_fullwidth(GetParam().text), GetParam().fullwidth);
}

INSTANTIATE_TEST_SUITE_P(Texts, WidthCounts,
                         testing::Values(count_case{U"", 0, 0}, count_case{U"\r\n\r\n\n\r", 0, 0},
                                         count_case{U"a", 1, 1}, count_case{U"ab", 2, 1},
                                         count_case{U"aあ", 3, 2},
                                         count_case{U"あ\r\nい\r\n", 4, 2},
                                         count_case{U"ｱｲｳ", 3, 2}, count_case{U"e\u0301", 3, 2},
                                         count_case{U"\u00E9", 2, 1},
                                         count_case{U"\U0001F600", 2, 1},
                                         count_case{U"a\rb\rc", 3, 2}, count_case{U"あいう", 6, 3}),
                         count_case_name);

}  // namespace
}  // namespace habakazu
