#include "notation_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "memory_source.h"
#include "test_hooks.h"
#include "test_names.h"
#include "text_of.h"
#include "wide_text.h"
#include "width_count.h"
#include "writer_measures.h"
#include "writer_measures_reading.h"

namespace habakazu {
namespace {

constexpr manuscript_grid kChosen{7, 3};  // rows end elsewhere than manuscript paper's

// The text through the filter, cut into pieces at `cuts`.
writer_measuring filtered(std::u32string_view text, const std::vector<std::size_t>& cuts) {
  writer_measuring state = start_writer_measures(kChosen);
  const auto filter = std::make_unique<notation_filter>();
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    filter_notation(*filter, state, text.substr(from, cut - from));
    from = cut;
  }
  filter_notation(*filter, state, text.substr(from));
  end_notation(*filter, state);
  return state;
}

writer_measures measured(std::u32string_view text) {
  writer_measuring state = start_writer_measures(kChosen);
  measure_characters(state, text);
  return measures_of(state);
}

struct notation_case {
  std::string name;
  std::u32string text;
  std::u32string remains;  // the text without its notation
};

void PrintTo(const notation_case& c, std::ostream* out) { *out << c.name; }

class NotationLeftOut : public testing::TestWithParam<notation_case> {};

// The measures are those of the text that remains, cut anywhere; the counts' weight is the whole
// text's.
TEST_P(NotationLeftOut, MeasuresWhatRemains) {
  const std::u32string& text = GetParam().text;
  const writer_measures expected = measured(GetParam().remains);
  const writer_measuring whole = filtered(text, {});
  EXPECT_EQ(measures_of(whole), expected);
  EXPECT_EQ(whole.halfwidth, len_halfwidth(text));
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const writer_measuring in_two = filtered(text, {cut});
    EXPECT_EQ(measures_of(in_two), expected) << "cut at " << cut;
    EXPECT_EQ(in_two.halfwidth, len_halfwidth(text)) << "cut at " << cut;
  }
  std::vector<std::size_t> every;
  for (std::size_t at = 1; at < text.size(); ++at) every.push_back(at);
  const writer_measuring one_by_one = filtered(text, every);
  EXPECT_EQ(measures_of(one_by_one), expected) << "one code point a piece";
  EXPECT_EQ(one_by_one.halfwidth, len_halfwidth(text)) << "one code point a piece";
}

// Pasted and decoded, as the page and writer_measures_of take it: the same; off, the notation is
// text.
TEST_P(NotationLeftOut, WhenAsked) {
  const memory_source pasted(utf8_of(GetParam().text));
  EXPECT_EQ(measure_pasted_text(pasted, kChosen, true).measures, measured(GetParam().remains));
  EXPECT_EQ(measure_pasted_text(pasted, kChosen).measures, measured(GetParam().text));
}

// Each form, at its limits and just past them, and what is text.
INSTANTIATE_TEST_SUITE_P(
    Forms, NotationLeftOut,
    testing::Values(
        notation_case{"ruby after a bar", U"｜漢字《かんじ》です", U"漢字です"},
        notation_case{"ruby after an ASCII bar", U"|漢字《かんじ》", U"漢字"},
        notation_case{"ruby after kanji", U"漢字《かんじ》です", U"漢字です"},
        notation_case{"ruby after each kanji of the list",
                      U"々《のま》〆《しめ》〇《まる》ヶ《が》ヵ《か》𠮷《よし》\U0003134F《x》"
                      U"\u3400《x》\uF900《x》",
                      U"々〆〇ヶヵ𠮷\U0003134F\u3400\uF900"},
        notation_case{"no ruby after kana", U"かな《かな》", U"かな《かな》"},
        notation_case{"no ruby after a kanji's neighbours",
                      U"\u33FF《x》\u9FFF《x》\U00031350《x》",
                      U"\u33FF《x》\u9FFF\U00031350《x》"},
        notation_case{"emphasis", U"《《傍点》》です", U"傍点です"},
        notation_case{"a note", U"［＃ここから2字下げ］本文", U"本文"},
        notation_case{"a note holding forms", U"［＃「漢字《かんじ》」に傍点］終", U"終"},
        notation_case{"a note closes at its first bracket", U"［＃注］］", U"］"},
        notation_case{"a note closes inside a ruby begun in it", U"［＃｜ab］《x》", U"《x》"},
        notation_case{"a ruby's base holds a note", U"｜漢［＃注］《かん》", U"漢［＃注］"},
        notation_case{"forms in a row", U"｜青空《あおぞら》と漢字《かんじ》［＃注］《《点》》",
                      U"青空と漢字点"},
        notation_case{"base of 20", U"｜" + times(U"あ", 20) + U"《よみ》", times(U"あ", 20)},
        notation_case{"base of 21 is text", U"｜" + times(U"あ", 21) + U"《よみ》",
                      U"｜" + times(U"あ", 21) + U"《よみ》"},
        notation_case{"base of 21 kanji: the kanji's ruby", U"｜" + times(U"漢", 21) + U"《よみ》",
                      U"｜" + times(U"漢", 21)},
        notation_case{"base of 20 characters of two code points",
                      U"｜" + times(U"か\u3099", 20) + U"《よみ》", times(U"か\u3099", 20)},
        notation_case{"reading of 50", U"漢《" + times(U"あ", 50) + U"》", U"漢"},
        notation_case{"reading of 51 is text", U"漢《" + times(U"あ", 51) + U"》",
                      U"漢《" + times(U"あ", 51) + U"》"},
        notation_case{"reading of 50 families", U"｜漢《" + times(U"👨\u200D👩\u200D👧", 50) + U"》",
                      U"漢"},
        notation_case{"emphasis of 50", U"《《" + times(U"あ", 50) + U"》》", times(U"あ", 50)},
        notation_case{"emphasis of 51 is text", U"《《" + times(U"あ", 51) + U"》》",
                      U"《《" + times(U"あ", 51) + U"》》"},
        notation_case{"empty forms are text", U"｜《かな》漢《》《《》》",
                      U"｜《かな》漢《》《《》》"},
        notation_case{"unclosed forms are text", U"漢《かんじ", U"漢《かんじ"},
        notation_case{"an unclosed note is text", U"［＃注", U"［＃注"},
        notation_case{"an unclosed emphasis is text", U"《《傍点》", U"《《傍点》"},
        notation_case{"a bracket without a sharp is text", U"［注］", U"［注］"},
        notation_case{"a form does not cross a line end", U"漢《かん\nじ》［＃注\n］《《a\r\nb》》",
                      U"漢《かん\nじ》［＃注\n］《《a\r\nb》》"},
        notation_case{"forms on the next line", U"［＃注\n漢《かん》\r\n｜字《じ》",
                      U"［＃注\n漢\r\n字"},
        notation_case{"a base holds no bar", U"｜ab|c《x》", U"｜abc"},
        notation_case{"a reading holds no opening mark", U"｜漢《か《な》", U"｜漢《か《な》"},
        notation_case{"a base holds no closing mark", U"｜a》b《x》", U"｜a》b《x》"},
        notation_case{"emphasis text may hold a closing mark", U"《《a》b》》", U"a》b"},
        notation_case{"emphasis inside opening marks", U"《《《傍点》》》", U"《傍点》"},
        notation_case{"emphasis, not a kanji's ruby", U"漢《《点》》", U"漢点"},
        notation_case{"after a ruby no kanji is before", U"｜漢《かん》《じ》", U"漢《じ》"},
        notation_case{"a kanji with a selector", U"葛\U000E0100《くず》", U"葛\U000E0100"},
        notation_case{"a form of too many code points is text",
                      U"｜a" + times(U"\u0301", kHeldMost) + U"《x》",
                      U"｜a" + times(U"\u0301", kHeldMost) + U"《x》"}),
    [](const testing::TestParamInfo<notation_case>& info) { return test_name(info.param.name); });

// The rules read plainly, on the whole text at once: what remains of it.
std::u32string remains_of(std::u32string_view t) {
  const std::size_t n = t.size();
  std::vector<bool> begins(n);
  cluster_segmenting s;
  for (std::size_t i = 0; i < n; ++i) begins[i] = begins_cluster(s, cluster_break_of(t[i]));
  const auto characters = [&](std::size_t from, std::size_t to) {
    cluster_segmenting part;
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i) count += begins_cluster(part, cluster_break_of(t[i]));
    return count;
  };
  const auto line_end = [](char32_t c) { return c == U'\n' || c == U'\r'; };
  // Where the first of `closing` is from `from` on within the line, before any of `forbidden`.
  const auto find = [&](std::size_t from, std::u32string_view closing,
                        std::u32string_view forbidden) -> std::optional<std::size_t> {
    for (std::size_t i = from; i < n && !line_end(t[i]); ++i) {
      if (t.substr(i, closing.size()) == closing) return i;
      if (forbidden.find(t[i]) != std::u32string_view::npos) return std::nullopt;
    }
    return std::nullopt;
  };
  const auto fits = [&](std::size_t from, std::size_t to, std::size_t least, std::size_t most) {
    const std::size_t k = characters(from, to);
    return k >= least && k <= most;
  };
  std::u32string out;
  for (std::size_t i = 0; i < n;) {
    const char32_t c = t[i];
    const auto held = [&](std::size_t end) { return end - i <= kHeldMost; };
    if (c == U'［' && i + 1 < n && t[i + 1] == U'＃') {
      if (const auto close = find(i + 2, U"］", U"")) {
        i = *close + 1;
        continue;
      }
    }
    if (c == U'《' && i + 1 < n && t[i + 1] == U'《') {
      if (const auto close = find(i + 2, U"》》", U"《");
          close && fits(i + 2, *close, 1, 50) && held(*close + 2)) {
        out += t.substr(i + 2, *close - i - 2);
        i = *close + 2;
        continue;
      }
    }
    if (c == U'｜' || c == U'|') {
      const auto open = find(i + 1, U"《", U"｜|》");
      const auto close = open ? find(*open + 1, U"》", U"《") : std::nullopt;
      if (close && fits(i + 1, *open, 1, 20) && fits(*open + 1, *close, 1, 50) &&
          held(*close + 1)) {
        out += t.substr(i + 1, *open - i - 1);
        i = *close + 1;
        continue;
      }
    }
    if (c == U'《' && i > 0 && !(i + 1 < n && t[i + 1] == U'《')) {
      std::size_t first = i - 1;
      while (first > 0 && !begins[first]) --first;
      const auto close = find(i + 1, U"》", U"《");
      if (is_ruby_base_kanji(t[first]) && close && fits(i + 1, *close, 1, 50) && held(*close + 1)) {
        i = *close + 1;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// The plain reading gives the table's remains too.
TEST_P(NotationLeftOut, AsReadPlainly) {
  EXPECT_EQ(remains_of(GetParam().text), GetParam().remains);
}

// Random text of the forms' marks, kanji, kana, marks and line ends, cut at random: the filter
// leaves what the plain reading leaves.
TEST(NotationLeftOut, AsThePlainReadingOfTheRules) {
  std::mt19937 rng(2029);
  const std::vector<std::u32string> pieces = {
      U"｜",       U"|",    U"《",   U"》",     U"［",
      U"＃",       U"］",   U"漢",   U"々",     U"あ",
      U"a",        U"\n",   U"\r\n", U"\u3099", U"\u0D4E",
      U"👍🏽", U"《《", U"》》", U"［＃",   U"漢字漢字漢字漢字漢字"};
  for (int round = 0; round < 20000; ++round) {
    std::u32string text;
    const int count = std::uniform_int_distribution<int>(0, 80)(rng);
    for (int k = 0; k < count; ++k) {
      text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
    }
    const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
    const std::u32string remains = remains_of(text);
    const writer_measuring in_two = filtered(text, {cut});
    ASSERT_EQ(measures_of(in_two), measured(remains)) << utf8_of(text) << " | " << utf8_of(remains);
    ASSERT_EQ(in_two.halfwidth, len_halfwidth(text)) << utf8_of(text);
  }
}

// Each part of a file after a line feed is measured from the start; with the notation left out,
// the parts still add up to the whole.
TEST(NotationLeftOut, JoinsAfterLineFeeds) {
  const std::u32string text = U"［＃注\n漢《かん》\n｜字《じ》［＃注］\n《《点》》\n";
  const writer_measures whole = measures_of(filtered(text, {}));
  writer_measuring joined = start_writer_measures(kChosen);
  std::size_t from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != U'\n') continue;
    join_after_line_feed(joined,
                         filtered(std::u32string_view(text).substr(from, at + 1 - from), {}));
    from = at + 1;
  }
  EXPECT_EQ(measures_of(joined), whole);
  EXPECT_EQ(whole, measured(U"［＃注\n漢\n字\n点\n"));
}

}  // namespace
}  // namespace habakazu
