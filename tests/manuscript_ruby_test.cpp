// The readings the manuscript view draws beside their bases, with ruby and notes left out: where
// each piece of a base is and which share of its reading goes with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "manuscript_cells.h"
#include "memory_source.h"
#include "test_names.h"
#include "text_of.h"
#include "wide_text.h"

namespace habakazu {
namespace {

// A reading as the tests write it: the sheet, row and column of its base's first character,
// which half, how many of the base's characters, the last one's column and whether it hangs.
struct beside {
  std::uint64_t sheet;
  std::uint32_t row;
  std::uint32_t column;
  bool half;
  std::uint32_t characters;
  std::uint32_t last_column;
  bool last_hangs;
  std::u32string text;
  bool operator==(const beside&) const = default;
};

std::ostream& operator<<(std::ostream& out, const beside& b) {
  std::string text;
  for (const char32_t c : b.text) append_utf8(text, c);
  return out << "{" << b.sheet << " " << b.row << " " << b.column << (b.half ? " half" : "") << " "
             << b.characters << " to " << b.last_column << (b.last_hangs ? " hangs" : "") << " "
             << text << "}";
}

// The readings, and the cells before each: a reading comes after the last cell of its base.
struct collected : cell_sink {
  std::vector<beside> readings;
  std::vector<std::size_t> cells_before;
  std::size_t cells = 0;
  void cell(const manuscript_cell&) override { ++cells; }
  void ruby(const manuscript_ruby& r) override {
    readings.push_back({r.sheet, r.row, r.column, r.second_half, r.characters, r.last_column,
                        r.last_hangs, std::u32string(r.text)});
    cells_before.push_back(cells);
  }
  std::size_t marked_cells = 0;
  std::size_t marked_readings = 0;
  void mark() override {
    marked_cells = cells;
    marked_readings = readings.size();
  }
  void back_to_mark() override {
    cells = marked_cells;
    readings.resize(marked_readings);
    cells_before.resize(marked_readings);
  }
};

struct ruby_case {
  std::string name;
  std::u32string text;
  manuscript_grid grid;
  std::vector<beside> readings;
};

void PrintTo(const ruby_case& c, std::ostream* out) { *out << c.name; }

constexpr manuscript_grid k20x20{20, 20};
constexpr manuscript_grid k4x2{4, 2};  // rows of 4 cells, sheets of 2 rows

std::vector<ruby_case> ruby_cases() {
  return {
      {"after a bar", U"｜漢字《かんじ》です", k20x20, {{1, 1, 1, false, 2, 2, false, U"かんじ"}}},
      {"after an ASCII bar",
       U"あ|漢字《かんじ》",
       k20x20,
       {{1, 1, 2, false, 2, 3, false, U"かんじ"}}},
      {"a bar's base of kana", U"｜かな《カナ》", k20x20, {{1, 1, 1, false, 2, 2, false, U"カナ"}}},
      {"after kanji: the kanji run before it",
       U"かな漢字《かんじ》",
       k20x20,
       {{1, 1, 3, false, 2, 4, false, U"かんじ"}}},
      {"after each kanji",
       U"漢《かん》字《じ》",
       k20x20,
       {{1, 1, 1, false, 1, 1, false, U"かん"}, {1, 1, 2, false, 1, 2, false, U"じ"}}},
      {"a base of half-width letters", U"a|bc《x》", k20x20, {{1, 1, 1, true, 2, 2, false, U"x"}}},
      {"a base that wraps onto the next row, its reading in proportion",
       U"あああ東京都《とうきょうと》",
       k4x2,
       {{1, 1, 4, false, 1, 4, false, U"とう"}, {1, 2, 1, false, 2, 2, false, U"きょうと"}}},
      {"split after a small kana, not before",
       U"あああ東京《きょう》",
       k4x2,
       {{1, 1, 4, false, 1, 4, false, U"きょ"}, {1, 2, 1, false, 1, 1, false, U"う"}}},
      {"a piece whose share is nothing has none",
       U"あああ東京都《と》",
       k4x2,
       {{1, 2, 1, false, 2, 2, false, U"と"}}},
      {"a base that wraps onto the next sheet",
       U"あああああああ東京《とうきょう》",
       k4x2,
       {{1, 2, 4, false, 1, 4, false, U"とう"}, {2, 1, 1, false, 1, 1, false, U"きょう"}}},
      {"a base that wraps onto the next sheet read in letters",
       U"あああああああ東京《tokyo》",
       k4x2,
       {{1, 2, 4, false, 1, 4, false, U"to"}, {2, 1, 1, false, 1, 1, false, U"kyo"}}},
      {"a bar's base that wraps onto the next sheet",
       U"あああああああ｜東京《とうきょう》",
       k4x2,
       {{1, 2, 4, false, 1, 4, false, U"とう"}, {2, 1, 1, false, 1, 1, false, U"きょう"}}},
      {"beside a character that hangs",
       U"あああ｜い。《いまる》",
       k4x2,
       {{1, 1, 4, false, 2, 4, true, U"いまる"}}},
      {"a kanji run longer than a base its last characters",
       times(U"漢", 25) + U"《よみ》",
       k20x20,
       {{1, 1, 6, false, 15, 20, false, U"よ"}, {1, 2, 1, false, 5, 5, false, U"み"}}},
      {"none inside a note", U"［＃「漢字《かんじ》」に傍点］終", k20x20, {}},
      {"none for emphasis", U"《《傍点》》", k20x20, {}},
      {"none for a form that is text", U"かな《かな》｜《かな》", k20x20, {}},
  };
}

class ManuscriptRuby : public testing::TestWithParam<ruby_case> {};

// Drawn whole, each reading is beside its base's pieces, after their cells; drawn a sheet at a
// time, each sheet has the readings of its own pieces.
TEST_P(ManuscriptRuby, IsBesideItsBase) {
  const ruby_case& c = GetParam();
  const memory_source bytes(utf8_of(c.text));
  collected whole;
  ASSERT_TRUE(draw_manuscript(decoder::utf8, bytes, c.grid, 1, UINT64_MAX, whole, true));
  EXPECT_EQ(whole.readings, c.readings);
  // Each after the last cell of its piece: the cells before it reach its last character.
  for (std::size_t k = 0; k < whole.readings.size(); ++k) {
    const beside& r = whole.readings[k];
    const std::uint64_t cell_at =
        (r.sheet - 1) * c.grid.rows * c.grid.columns + (r.row - 1) * c.grid.columns + r.last_column;
    EXPECT_GE(whole.cells_before[k] + (r.last_hangs ? 1 : 0), cell_at) << r;
  }
  std::vector<beside> by_sheets;
  const std::uint64_t sheets = *sheets_of_text(decoder::utf8, bytes, c.grid, true);
  for (std::uint64_t sheet = 1; sheet <= sheets; ++sheet) {
    collected one;
    ASSERT_TRUE(draw_manuscript(decoder::utf8, bytes, c.grid, sheet, sheet, one, true));
    by_sheets.insert(by_sheets.end(), one.readings.begin(), one.readings.end());
  }
  EXPECT_EQ(by_sheets, c.readings);
  // With the notation kept as text, there is no ruby: it is drawn as written.
  collected as_written;
  ASSERT_TRUE(draw_manuscript(decoder::utf8, bytes, c.grid, 1, UINT64_MAX, as_written, false));
  EXPECT_TRUE(as_written.readings.empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, ManuscriptRuby, testing::ValuesIn(ruby_cases()),
                         [](const testing::TestParamInfo<ruby_case>& info) {
                           return test_name(info.param.name);
                         });

// A reading of many code points keeps its first ones, in fixed memory.
TEST(ManuscriptRubyOfLongClusters, KeepsTheFirstCodePoints) {
  std::u32string reading = times(U"か\u3099\u3099\u3099\u3099\u3099", 50);
  const memory_source bytes(utf8_of(U"｜漢《" + reading + U"》"));
  collected sink;
  ASSERT_TRUE(draw_manuscript(decoder::utf8, bytes, k20x20, 1, 1, sink, true));
  ASSERT_EQ(sink.readings.size(), 1U);
  EXPECT_EQ(sink.readings[0].text, reading.substr(0, kHeldInRuby));
}

}  // namespace
}  // namespace habakazu
