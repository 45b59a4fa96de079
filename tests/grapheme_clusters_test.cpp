/*
 * Checks how text divides into grapheme clusters, on two levels. Parameterised cases run whole
 * strings through begins_cluster and compare the cluster lengths, while the table test looks up
 * single code points with cluster_break_of and cluster_entry. The segmenting state carries what
 * came before, so code points must be fed in text order with a fresh state for each text.
 */
#include "grapheme_clusters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cluster_properties.h"
#include "test_names.h"

namespace habakazu {
namespace {

// The lengths, in code points, of the clusters of the text.
std::vector<int> cluster_lengths(std::u32string_view text) {
  // The lengths add up to the number of code points in the text, and an empty text gives an empty
  // list.
  std::vector<int> lengths;
  cluster_segmenting s;
  for (const char32_t c : text) {
    // begins_cluster must stay on the left of the ||: it updates the state, and with the empty
    // check first it would be skipped for the first code point. The empty check opens a cluster
    // for that code point whatever the answer, so back() below has an element. For cafe followed
    // by U+0301 the result is 1, 1, 1, 2.
    if (begins_cluster(s, cluster_break_of(c)) || lengths.empty()) {
      lengths.push_back(1);
    } else {
      ++lengths.back();
    }
  }
  return lengths;
}

// One text with the cluster lengths expected of it; the name also becomes part of the test's name
// through test_name.
struct clusters_case {
  std::string name;
  std::u32string text;
  // Counted in code points, not bytes or UTF-16 units: the flag is 2, one for each regional
  // indicator.
  std::vector<int> lengths;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw contents.
void PrintTo(const clusters_case& c, std::ostream* out) { *out << c.name; }

class GraphemeClusters : public testing::TestWithParam<clusters_case> {};

TEST_P(GraphemeClusters, BeginWhereTheRulesSay) {
  EXPECT_EQ(cluster_lengths(GetParam().text), GetParam().lengths);
}

// Each rule where it applies and just beyond; the examples first.
INSTANTIATE_TEST_SUITE_P(
    Rules, GraphemeClusters,
    testing::Values(clusters_case{"family ZWJ sequence", U"👨\u200D👩\u200D👧", {5}},
                    clusters_case{"flag", U"🇯🇵", {2}}, clusters_case{"skin tone", U"👍🏽", {2}},
                    clusters_case{"half-width kana and sound mark", U"ｶﾞﾊﾟ", {2, 2}},
                    clusters_case{"kana and combining voiced mark", U"か\u3099", {2}},
                    clusters_case{"e and combining acute", U"cafe\u0301", {1, 1, 1, 2}},
                    clusters_case{"CR LF is one", U"a\r\nb", {1, 2, 1}},
                    clusters_case{"LF CR is two", U"\n\r", {1, 1}},
                    clusters_case{"a mark after LF begins one", U"\n\u0301", {1, 1}},
                    clusters_case{"a mark after CR begins one", U"\r\u0301", {1, 1}},
                    clusters_case{
                        "a mark after a control begins one", U"\t\u0301\u0007\u200D", {1, 1, 1, 1}},
                    clusters_case{"a mark at the start begins one", U"\u0301\u0301", {2}},
                    clusters_case{"nothing joins before a control", U"a\u0007\u00AD", {1, 1, 1}},
                    clusters_case{"Hangul L V T", U"\u1112\u1161\u11AB", {3}},
                    clusters_case{"Hangul L L LV LVT", U"\u1100\u1100\uAC00\uAC01", {3, 1}},
                    clusters_case{"Hangul LV T, LVT T", U"\uAC00\u11A8\uAC01\u11A8", {2, 2}},
                    clusters_case{"Hangul LV does not take L", U"\uAC00\u1100", {1, 1}},
                    clusters_case{"Hangul T does not take V", U"\u11A8\u1161", {1, 1}},
                    clusters_case{"spacing mark", U"\u0915\u093F", {2}},
                    clusters_case{"prepended", U"\u0600\u0661\u0600", {2, 1}},
                    clusters_case{"prepended before a line end", U"\u0600\n", {1, 1}},
                    clusters_case{"ZWJ after a letter", U"a\u200D👩", {2, 1}},
                    clusters_case{"pictograph extend ZWJ pictograph", U"👍🏽\u200D👩", {4}},
                    clusters_case{"two ZWJ break the sequence", U"👨\u200D\u200D👩", {3, 1}},
                    clusters_case{"extend after ZWJ breaks it", U"👨\u200D\u0301👩", {3, 1}},
                    clusters_case{"copyright sign is pictographic", U"©\u200D©", {3}},
                    clusters_case{"three regional indicators", U"🇯🇵🇺", {2, 1}},
                    clusters_case{"four regional indicators", U"🇯🇵🇺🇸", {2, 2}},
                    clusters_case{"indicators counted anew after a break", U"🇯a🇯🇵", {1, 1, 2}},
                    clusters_case{"mark on an indicator", U"🇯\u0301🇵", {2, 1}},
                    clusters_case{"en space alone", U"a\u2002b", {1, 1, 1}},
                    clusters_case{"kanji each alone", U"漢字", {1, 1}},
                    clusters_case{"variation selector", U"葛\U000E0100", {2}}),
    [](const testing::TestParamInfo<clusters_case>& info) { return test_name(info.param.name); });

// The table: each value where it starts and ends, and neighbours it must not smear over.
TEST(ClusterTable, FollowsTheData) {
  using b = cluster_break;
  // Pairs of neighbours pin the edges of a range: U+036F is extend and U+0370 is other, U+FF9D is
  // other and U+FF9E is extend, U+1F1FF is a regional indicator and U+1F200 is not. Among Hangul
  // syllables U+AC00 is lv while the next one, U+AC01, is already lvt.
  const struct {
    char32_t c;
    cluster_break value;
  } cases[] = {{0x0000, b::control},
               {0x0009, b::control},
               {0x000A, b::lf},
               {0x000D, b::cr},
               {0x0020, b::other},
               {0x00AD, b::control},
               {0x0300, b::extend},
               {0x036F, b::extend},
               {0x0370, b::other},
               {0x0600, b::prepend},
               {0x0903, b::spacing_mark},
               {0x1100, b::l},
               {0x1160, b::v},
               {0x11A8, b::t},
               {0xAC00, b::lv},
               {0xAC01, b::lvt},
               {0xD7A3, b::lvt},
               {0x200D, b::zwj},
               {0x200C, b::extend},
               {0x3099, b::extend},
               {0x309B, b::other},
               {0xFF9E, b::extend},
               {0xFF9D, b::other},
               {0x00A9, b::extended_pictographic},
               {0x1F600, b::extended_pictographic},
               {0x1F3FB, b::extend},
               {0x1F1E6, b::regional_indicator},
               {0x1F1FF, b::regional_indicator},
               {0x1F200, b::other},
               {0xE0001, b::control},
               {0xE0020, b::extend},
               {0x10FFFF, b::other}};
  // The cast makes the message show a hexadecimal number; from C++20 a char stream does not accept
  // a char32_t.
  for (const auto& k : cases) {
    EXPECT_EQ(cluster_break_of(k.c), k.value) << std::hex << static_cast<std::uint32_t>(k.c);
  }
  // The entry holds flags beside the break value, and the two are independent: U+00AD breaks as
  // control, U+0600 as prepend and U+200D as zwj, yet all three carry the format flag.
  for (const char32_t c : {0x00AD, 0x0600, 0x200B, 0x200D, 0xFEFF, 0xE0001}) {
    EXPECT_TRUE(cluster_entry(c) & kFormatCharacter) << std::hex << static_cast<std::uint32_t>(c);
  }
  // U+2000 and U+200A are the two ends of a run of spaces, so both edges of it are checked.
  for (const char32_t c :
       {0x0020, 0x00A0, 0x1680, 0x2000, 0x2002, 0x200A, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(cluster_entry(c) & kSpaceSeparator) << std::hex << static_cast<std::uint32_t>(c);
  }
  // U+200B comes right after the run ending at U+200A, and U+3001 right after U+3000, so a range
  // one too long shows here. Tab and line feed are controls, not space separators.
  for (const char32_t c : {0x0009, 0x000A, 0x200B, 0x2028, 0x3001, 0x0301, 0x0041}) {
    EXPECT_FALSE(cluster_entry(c) & kSpaceSeparator) << std::hex << static_cast<std::uint32_t>(c);
  }
  // U+0007 is a control but not a format character, so the flag cannot be derived from the control
  // break value alone.
  for (const char32_t c : {0x0301, 0x0007, 0x0041, 0x3000}) {
    EXPECT_FALSE(cluster_entry(c) & kFormatCharacter) << std::hex << static_cast<std::uint32_t>(c);
  }
  // One past the last code point, U+10FFFF. The lookup has to answer with no flags set instead of
  // indexing beyond its data.
  EXPECT_EQ(cluster_entry(0x110000), 0u);
}

}  // namespace
}  // namespace habakazu
