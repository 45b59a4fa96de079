#include "notation_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory_source.h"
#include "notation_cases.h"
#include "test_hooks.h"
#include "test_names.h"
#include "text_of.h"
#include "wide_text.h"
#include "width_count.h"
#include "writer_measures.h"
#include "writer_measures_printing.h"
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
INSTANTIATE_TEST_SUITE_P(Forms, NotationLeftOut, testing::ValuesIn(notation_cases()),
                         [](const testing::TestParamInfo<notation_case>& info) {
                           return test_name(info.param.name);
                         });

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

// What the filter hands a taker: the text kept, a note as it opens ("<") and closes (">"), and a
// ruby's reading with how many characters before it are its base ("{reading base}"), right after
// them; the same however the text is cut.
struct transcript : notation_taker {
  std::u32string out;
  void take(std::u32string_view kept) override { out += kept; }
  void note_opens() override { out += U'<'; }
  void note_closes() override { out += U'>'; }
  void ruby(std::u32string_view reading, std::uint32_t base) override {
    out += U'{' + std::u32string(reading) + U' ';
    for (const char c : std::to_string(base)) out += static_cast<char32_t>(c);
    out += U'}';
  }
};

TEST(NotationTaken, HasEachReadingAfterItsBase) {
  const std::vector<std::pair<std::u32string, std::u32string>> cases = {
      {U"｜漢字《かんじ》です", U"漢字{かんじ 2}です"},
      {U"|ab《x》", U"ab{x 2}"},
      {U"かな漢字《かんじ》", U"かな漢字{かんじ 2}"},
      {U"漢《かん》字《じ》", U"漢{かん 1}字{じ 1}"},
      {times(U"漢", 25) + U"《よみ》", times(U"漢", 25) + U"{よみ 20}"},
      {U"漢\u3099字《じ》", U"漢\u3099字{じ 2}"},
      {U"《《傍点》》", U"傍点"},
      {U"［＃漢字《かんじ》］終", U"<［＃漢字{かんじ 2}>終"},
      {U"かな《かな》", U"かな《かな》"},
  };
  for (const auto& [text, expected] : cases) {
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      transcript taken;
      const auto filter = std::make_unique<notation_filter>();
      filter->taker = &taken;
      writer_measuring unused = start_writer_measures(kChosen);
      filter_notation(*filter, unused, std::u32string_view(text).substr(0, cut));
      filter_notation(*filter, unused, std::u32string_view(text).substr(cut));
      end_notation(*filter, unused);
      EXPECT_EQ(utf8_of(taken.out), utf8_of(expected)) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace habakazu
