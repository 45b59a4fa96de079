/*
 * Checks that the cells a manuscript is drawn in agree with the rows, sheets and characters that
 * measuring counts for the same text and grid. Text reaches the layout as code points through
 * manuscript_drawing, or as bytes through draw_manuscript, which decodes them, draws a range of
 * sheets and can leave out ruby and notes. Both deliver cells to a sink that collects them for
 * comparison. The tests on bytes also cover rejected input, characters cut between slices and how
 * far the source is read.
 */
#include "manuscript_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "byte_source.h"
#include "decoder_loops.h"
#include "decoders.h"
#include "detection.h"
#include "encodings.h"
#include "load_error.h"
#include "memory_source.h"
#include "notation_cases.h"
#include "test_names.h"
#include "text_measuring.h"
#include "text_of.h"
#include "wide_text.h"
#include "writer_measures.h"
#include "writer_measures_cases.h"

namespace habakazu {
namespace {

// A cell as the tests write it: the sheet, row and column, which half, whether it hangs, the text.
struct drawn {
  // Counted from 1, as are the row and the column, and the row starts again at 1 on each sheet. On
  // a grid of 3 columns and 2 rows the seventh full-width character is at sheet 2, row 1, column
  // 1.
  std::uint64_t sheet;
  std::uint32_t row;
  std::uint32_t column;
  // True for a cell that starts in the second half of its column, as the b of ab does.
  bool half;
  // A hanging mark carries the last column of its row, so it can share sheet, row and column with
  // the character already there; this flag tells them apart.
  bool hangs;
  // May be several code points, since a whole cluster is one cell.
  std::u32string text;
  // Being defaulted, it compares all members, so a member added later takes part in the tests
  // without further work.
  bool operator==(const drawn&) const = default;
};

// GoogleTest uses this in failure messages. The text is turned into UTF-8 because the stream takes
// char, and the flags are printed only when set.
std::ostream& operator<<(std::ostream& out, const drawn& d) {
  std::string text;
  for (const char32_t c : d.text) append_utf8(text, c);
  return out << "{" << d.sheet << " " << d.row << " " << d.column << (d.half ? " half" : "")
             << (d.hangs ? " hangs" : "") << " " << text << "}";
}

// Keeps cells in the order they arrive. When notes are left out, cells may be delivered and later
// taken back, so the list is final only once drawing has ended.
struct collected : cell_sink {
  std::vector<drawn> cells;
  void cell(const manuscript_cell& c) override {
    // The text is copied into a string of its own, so the stored cell does not depend on whatever
    // c.text refers to.
    cells.push_back({c.sheet, c.row, c.column, c.second_half, c.hangs, std::u32string(c.text)});
  }
  // One position is enough: a new mark replaces the previous one. It starts at 0, so going back
  // before any mark would drop all the cells.
  std::size_t marked = 0;
  void mark() override { marked = cells.size(); }
  // Drops the cells added since the mark and keeps the earlier ones. The mark itself stays, so
  // going back to it again is possible.
  void back_to_mark() override { cells.resize(marked); }
};

// Lays out code points directly, without bytes or a decoder. The default range takes in the whole
// text.
std::vector<drawn> drawn_cells(std::u32string_view text, manuscript_grid grid,
                               std::uint64_t first = 1, std::uint64_t last = UINT64_MAX) {
  collected sink;
  manuscript_drawing drawing(grid, first, last, sink);
  for (const char32_t c : text) drawing.take(c);
  // Needed before the cells are read: a cluster may still grow with the next code point, so only
  // the end of the text settles the last one.
  drawing.finish();
  return sink.cells;
}

// The counting side of the comparison. It draws nothing and runs the three steps in order: start a
// state for the grid, feed it the text, read the totals.
writer_measures measured(std::u32string_view text, manuscript_grid grid) {
  writer_measuring state = start_writer_measures(grid);
  measure_characters(state, text);
  return measures_of(state);
}

// The rows drawn are the rows counted: each line's cells fill the rows that measuring the line
// alone counts, from its first to its last, in reading order, none outside the grid; there are as
// many cells as characters; and the rows of all the lines are the text's.
void expect_drawn_as_counted(std::u32string_view text, manuscript_grid grid) {
  // The whole text is drawn once, then walked line by line, each line being measured separately to
  // learn how many cells and rows belong to it.
  const std::vector<drawn> cells = drawn_cells(text, grid);
  EXPECT_EQ(cells.size(), measured(text, grid).characters);
  // Numbers rows through all sheets: with 2 rows to a sheet, row 1 of sheet 2 is (2 - 1) * 2 + 1 =
  // 3.
  const auto absolute = [&](const drawn& d) { return (d.sheet - 1) * grid.rows + d.row; };
  // Index into the cells of the whole text. It is not reset between lines, so a cell too many or
  // too few in one line shows up in the next ones or at the end.
  std::size_t next = 0;
  // The row, numbered through all sheets, where the current line must begin.
  std::uint64_t first_row = 1;
  std::uint64_t rows = 0;
  // The comparison is <= so that an empty text, and the empty remainder after a final line end,
  // still get a pass; the break at the bottom ends the loop.
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t end = text.find_first_of(U"\r\n", from);
    if (end == std::u32string_view::npos) end = text.size();
    const std::u32string_view line = text.substr(from, end - from);
    const writer_measures alone = measured(line, grid);
    // For あ, an empty line, い and う on 3 columns by 2 rows, the lines take a row each. The empty
    // one uses up row 2, so い lands on row 3, which is sheet 2, row 1.
    std::uint64_t counted = alone.chosen_rows;
    // An empty line still takes a row; nothing after the last line end takes none.
    if (counted == 0 && end < text.size()) counted = 1;
    // The earliest half cell, counted from 0, where the next cell of this row may start.
    std::uint64_t last_half = 0;  // of the row so far, in half cells
    std::uint64_t last_row = first_row;
    for (std::uint64_t k = 0; k < alone.characters; ++k, ++next) {
      // Keeps the index below within bounds. A fatal assertion leaves only this function, which
      // therefore has to return void; the caller goes on with its next text.
      ASSERT_LT(next, cells.size()) << "line from " << from;
      const drawn& d = cells[next];
      const std::uint64_t row = absolute(d);
      // Rows may stay or advance but not go back, and the next check keeps them from running into
      // the rows of the following line.
      EXPECT_GE(row, last_row) << d;
      EXPECT_LT(row, first_row + counted) << d;
      EXPECT_GE(d.column, 1U) << d;
      EXPECT_LE(d.column, grid.columns) << d;
      // Hanging is only for the edge of the grid, so such a mark must be at the last column.
      EXPECT_TRUE(!d.hangs || d.column == grid.columns) << d;
      // Column 1 covers halves 0 and 1; the second half of column 3 is 2 * 2 + 1 = 5.
      const std::uint64_t at = 2 * (d.column - 1) + d.half;
      // A new row starts again from its first half cell.
      if (row != last_row) last_half = 0;
      // A hanging mark is left out of this check because it repeats the last column, which may
      // already be taken: in あいう。 on 3 columns both う and 。 are at column 3.
      if (!d.hangs) {
        EXPECT_TRUE(at >= last_half || (k == 0 && row == first_row)) << d;
      }
      // One past the half where the cell starts, whatever its width, so this check only demands
      // that starts advance. Exact places are left to the layout cases.
      last_half = at + 1;
      last_row = row;
    }
    // The last cell has to be on the last row counted, which catches a layout that uses fewer rows
    // than the count says. A line without characters has no cell to look at.
    if (alone.characters > 0) {
      EXPECT_EQ(absolute(cells[next - 1]), first_row + counted - 1) << "line from " << from;
    }
    rows += counted;
    first_row += counted;
    if (end == text.size()) break;
    // CR LF is stepped over as one line end of two code points, a lone CR or LF as one. Stepping
    // by one over CR LF would add an empty line between them.
    from = end + (text.substr(end, 2) == U"\r\n" ? 2 : 1);
  }
  // No cells may be left over after the last line.
  EXPECT_EQ(next, cells.size());
  // Lines measured separately must add up to what measuring the whole text gives, line ends
  // included.
  EXPECT_EQ(rows, measured(text, grid).chosen_rows);
}

// The expected cells are listed in the order they are drawn, because the lists are compared
// element by element.
struct layout_case {
  std::string name;
  std::u32string text;
  manuscript_grid grid;
  std::vector<drawn> expected;
};

void PrintTo(const layout_case& c, std::ostream* out) { *out << c.name; }

// GoogleTest accepts only ASCII letters, digits and underscores in these names and requires them
// to be distinct, while the case names hold spaces, apostrophes and Japanese marks.
std::string case_name(const testing::TestParamInfo<layout_case>& info) {
  return test_name(info.param.name);
}

// Each layout case runs through the three tests below: against its written cells, against the
// counts, and sheet by sheet.
class ManuscriptCells : public testing::TestWithParam<layout_case> {};

TEST_P(ManuscriptCells, LandWhereTheRulesPutThem) {
  EXPECT_EQ(drawn_cells(GetParam().text, GetParam().grid), GetParam().expected);
}

// Independent of the written expectations: a mistake made both in the layout and in an expected
// list would still have to match the measured counts to pass.
TEST_P(ManuscriptCells, AreTheRowsCounted) {
  expect_drawn_as_counted(GetParam().text, GetParam().grid);
}

// A range of sheets is the same cells as those sheets of the whole.
TEST_P(ManuscriptCells, OfARangeAreThoseOfTheWhole) {
  const std::vector<drawn> whole = drawn_cells(GetParam().text, GetParam().grid);
  // No layout case goes past sheet 2, so sheet 3 also checks that a range beyond the end of the
  // text draws nothing.
  for (std::uint64_t sheet = 1; sheet <= 3; ++sheet) {
    std::vector<drawn> expected;
    for (const drawn& d : whole) {
      // Cells keep the sheet number they have in the whole text; drawing sheet 2 alone does not
      // renumber it as 1.
      if (d.sheet == sheet) expected.push_back(d);
    }
    EXPECT_EQ(drawn_cells(GetParam().text, GetParam().grid, sheet, sheet), expected)
        << "sheet " << sheet;
  }
}

// 3 columns by 2 rows, so six full-width characters fill a sheet and short texts are enough to
// reach row and sheet breaks.
constexpr manuscript_grid k3x2{3, 2};

// {sheet, row, column, second half, hangs, text}
INSTANTIATE_TEST_SUITE_P(Rules, ManuscriptCells,
                         testing::Values(layout_case{"empty", U"", k3x2, {}},
                                         layout_case{"a row filled",
                                                     U"あいう",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {1, 1, 2, false, false, U"い"},
                                                      {1, 1, 3, false, false, U"う"}}},
                                         layout_case{"the next row",
                                                     U"あいうえ",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {1, 1, 2, false, false, U"い"},
                                                      {1, 1, 3, false, false, U"う"},
                                                      {1, 2, 1, false, false, U"え"}}},
                                         layout_case{"a full row's 。 hangs",
                                                     U"あいう。え",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {1, 1, 2, false, false, U"い"},
                                                      {1, 1, 3, false, false, U"う"},
                                                      {1, 1, 3, false, true, U"。"},
                                                      {1, 2, 1, false, false, U"え"}}},
                                         layout_case{"two closing marks hang together",
                                                     U"あいう。」",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {1, 1, 2, false, false, U"い"},
                                                      {1, 1, 3, false, false, U"う"},
                                                      {1, 1, 3, false, true, U"。"},
                                                      {1, 1, 3, false, true, U"」"}}},
                                         layout_case{"an opening mark does not hang",
                                                     U"あいう「",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {1, 1, 2, false, false, U"い"},
                                                      {1, 1, 3, false, false, U"う"},
                                                      {1, 2, 1, false, false, U"「"}}},
                                         layout_case{"a 。 that fits takes its cell",
                                                     U"あい。",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {1, 1, 2, false, false, U"い"},
                                                      {1, 1, 3, false, false, U"。"}}},
                                         layout_case{"two half-width in a cell",
                                                     U"abあ",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"a"},
                                                      {1, 1, 1, true, false, U"b"},
                                                      {1, 1, 2, false, false, U"あ"}}},
                                         layout_case{"full width after an odd half leaves it empty",
                                                     U"aあbcd",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"a"},
                                                      {1, 1, 2, false, false, U"あ"},
                                                      {1, 1, 3, false, false, U"b"},
                                                      {1, 1, 3, true, false, U"c"},
                                                      {1, 2, 1, false, false, U"d"}}},
                                         layout_case{"a 。 hangs beside half a cell left",
                                                     U"あいa。",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {1, 1, 2, false, false, U"い"},
                                                      {1, 1, 3, false, false, U"a"},
                                                      {1, 1, 3, false, true, U"。"}}},
                                         layout_case{"rows go on to the next sheet",
                                                     U"あいうえおかき",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {1, 1, 2, false, false, U"い"},
                                                      {1, 1, 3, false, false, U"う"},
                                                      {1, 2, 1, false, false, U"え"},
                                                      {1, 2, 2, false, false, U"お"},
                                                      {1, 2, 3, false, false, U"か"},
                                                      {2, 1, 1, false, false, U"き"}}},
                                         layout_case{"an empty line takes a row",
                                                     U"あ\n\r\nい\rう",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"},
                                                      {2, 1, 1, false, false, U"い"},
                                                      {2, 2, 1, false, false, U"う"}}},
                                         layout_case{"a cluster is one cell of its first character",
                                                     U"👨\u200D👩\u200D👧aｶﾞｷ",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"👨\u200D👩\u200D👧"},
                                                      {1, 1, 2, false, false, U"a"},
                                                      {1, 1, 2, true, false, U"ｶﾞ"},
                                                      {1, 1, 3, false, false, U"ｷ"}}},
                                         layout_case{"format characters alone take no cell",
                                                     U"\u200Bあ\u00AD",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"あ"}}},
                                         layout_case{
                                             "a prepended format character goes with the next",
                                             U"\u0600a",
                                             k3x2,
                                             {{1, 1, 1, false, false, U"\u0600a"}}},
                                         layout_case{"spaces take cells",
                                                     U"\u3000 a",
                                                     k3x2,
                                                     {{1, 1, 1, false, false, U"\u3000"},
                                                      {1, 1, 2, false, false, U" "},
                                                      {1, 1, 2, true, false, U"a"}}}),
                         case_name);

// Every case at the writers' measures' rule edges, on its grid and on manuscript paper.
TEST(ManuscriptCellsOfTheMeasuresCases, AreTheRowsCounted) {
  // The second grid puts texts chosen for the edges of a small grid on wider rows, where the same
  // characters break elsewhere or not at all.
  for (const measures_case& c : writer_measures_cases()) {
    SCOPED_TRACE(c.name);
    expect_drawn_as_counted(c.text, c.grid);
    expect_drawn_as_counted(c.text, kManuscriptPaper);
  }
}

// Longer texts, on manuscript paper and on grids of other rows: where rows break among mixed
// widths, hanging marks, clusters and empty lines.
TEST(ManuscriptCellsOfLongerText, AreTheRowsCounted) {
  // With 20 columns the first text hangs a 。 after 20 full cells, then another beside half a cell.
  // In the second, 39 a leave one half cell, too little for あ, which starts row 2; 38 of the 41
  // half-width clusters fill up that row and the other 3 go to row 3.
  const std::u32string texts[] = {
      times(U"あ", 20) + U"。" + times(U"い", 19) + U"a。",
      times(U"a", 39) + U"あ" + times(U"ｶﾞ", 41),
      times(U"「あいうえお、かきくけこ。」\n", 30),
      times(U"ab\u3000👍🏽🇯🇵e\u0301、。", 50) + U"\r\n\r\n" + times(U"x", 100),
      times(U"\u200Bあ\n\n", 10) + times(U"漢字！？", 60),
  };
  // A grid is given as columns, then rows. On 1 by 1 each row is a sheet of its own, which puts
  // the most strain on row and sheet numbering.
  for (const manuscript_grid grid : {k20x20, manuscript_grid{42, 17}, manuscript_grid{40, 30},
                                     manuscript_grid{1, 1}, manuscript_grid{2, 3}}) {
    for (const std::u32string& text : texts) {
      SCOPED_TRACE(std::to_string(grid.columns) + " x " + std::to_string(grid.rows));
      expect_drawn_as_counted(text, grid);
    }
  }
}

// Receives decoded text from decoder_loops and appends it to a string that it only points to, so
// that string must outlive the sink.
struct into_text {
  static constexpr bool by_blocks = false;
  std::u32string* text;
  // A run of ASCII bytes: each byte is a code point of its own, and the range append widens them
  // one by one.
  void ascii(const unsigned char* p, std::size_t n) { text->append(p, p + n); }
  void character(char32_t c) { text->push_back(c); }
};

// The fixtures, as the page holds their bytes: decoded with the label detected, drawn sheet by
// sheet, are the rows the file's measures count.
TEST(ManuscriptCellsOfFixtures, AreTheRowsCounted) {
  for (const auto& entry : std::filesystem::directory_iterator(FIXTURES_DIR)) {
    // Binary mode keeps the line ends as they are in the file; text mode on Windows would turn CR
    // LF into LF and change the bytes being tested.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const memory_source source(bytes);
    // Declared outside the try block so that the decoder found there is still in scope for the
    // drawing below.
    std::optional<decoder> d;
    try {
      d = decoder_for(measure_label(source));
    } catch (const load_error&) {
      continue;  // refused: nothing to lay out
    }
    SCOPED_TRACE(entry.path().filename().string());
    std::u32string text;
    into_text sink{&text};
    // A true result means that the bytes could not be decoded, so there is no text to compare and
    // the file is passed over.
    if (decoder_loops::decode_with(*d, bytes, sink)) continue;
    expect_drawn_as_counted(text, k20x20);
    // From the bytes, sheet by sheet, the same cells.
    const std::vector<drawn> whole = drawn_cells(text, k20x20);
    // Taken from measuring, not from the drawn cells, so a sheet that the drawing lost would still
    // be asked for.
    const std::uint64_t sheets = measured(text, k20x20).chosen_sheets;
    std::vector<drawn> by_sheets;
    for (std::uint64_t sheet = 1; sheet <= sheets; ++sheet) {
      collected sheet_cells;
      // Each sheet is a separate call that starts again from the bytes, with a fresh sink, so
      // nothing carries over from the sheet before.
      EXPECT_TRUE(draw_manuscript(*d, source, k20x20, sheet, sheet, sheet_cells));
      for (const drawn& c : sheet_cells.cells) {
        EXPECT_EQ(c.sheet, sheet);
        by_sheets.push_back(c);
      }
    }
    // Sheets drawn one at a time and joined in order must give the whole drawing, with no cell
    // missing or repeated where two sheets meet.
    EXPECT_EQ(by_sheets, whole);
    EXPECT_EQ(sheets_of_text(*d, source, k20x20), sheets);
  }
}

// With ruby and notes left out, the cells drawn are those of the text that remains, which are the
// rows it counts; sheet by sheet, the same (a note that closes past the last sheet asked for takes
// the drawing back before it); and the sheets are those the measures count.
TEST(ManuscriptCellsWithoutNotation, AreTheRowsOfWhatRemains) {
  for (const notation_case& c : notation_cases()) {
    SCOPED_TRACE(c.name);
    // The text with its notation goes in as UTF-8 bytes, because draw_manuscript reads from a byte
    // source; the remaining text is laid out from code points as the reference.
    const memory_source bytes(utf8_of(c.text));
    // The small grids make a sheet end after a few characters, so a note is likely to still be
    // open when the layout passes the last sheet asked for.
    for (const manuscript_grid grid : {k20x20, manuscript_grid{2, 3}, manuscript_grid{1, 1}}) {
      SCOPED_TRACE(std::to_string(grid.columns) + " x " + std::to_string(grid.rows));
      // Settles first that the remaining text is drawn as counted, so that it can stand as the
      // reference for the drawings from bytes.
      expect_drawn_as_counted(c.remains, grid);
      const std::vector<drawn> expected = drawn_cells(c.remains, grid);
      collected whole;
      // The last argument leaves out ruby and notes; the cells must equal those of a text that did
      // not have them to begin with.
      EXPECT_TRUE(draw_manuscript(decoder::utf8, bytes, grid, 1, UINT64_MAX, whole, true));
      EXPECT_EQ(whole.cells, expected);
      const std::uint64_t sheets = measured(c.remains, grid).chosen_sheets;
      EXPECT_EQ(sheets_of_text(decoder::utf8, bytes, grid, true), sheets);
      std::vector<drawn> by_sheets;
      for (std::uint64_t sheet = 1; sheet <= sheets; ++sheet) {
        collected sheet_cells;
        EXPECT_TRUE(draw_manuscript(decoder::utf8, bytes, grid, sheet, sheet, sheet_cells, true));
        by_sheets.insert(by_sheets.end(), sheet_cells.cells.begin(), sheet_cells.cells.end());
      }
      EXPECT_EQ(by_sheets, expected);
    }
  }
}

TEST(ManuscriptCellsOfBytes, RejectedBytesAreSaid) {
  collected sink;
  // The first two bytes of あ, whose UTF-8 form is E3 81 82, so the text ends inside a character.
  const memory_source cut(std::string("\xE3\x81", 2));
  EXPECT_FALSE(draw_manuscript(decoder::utf8, cut, k20x20, 1, 1, sink));
  // The two functions report rejected bytes differently: drawing returns false, counting returns
  // no value.
  EXPECT_EQ(sheets_of_text(decoder::utf8, cut, k20x20), std::nullopt);
  // With utf8_sig the leading byte order mark is not drawn, leaving the single cell a. The literal
  // is split because a would otherwise be read as one more hexadecimal digit of the escape before
  // it.
  EXPECT_TRUE(draw_manuscript(decoder::utf8_sig,
                              memory_source("\xEF\xBB\xBF"
                                            "a"),
                              k20x20, 1, 1, sink));
  // The sink is the one used for the cut text above, so a count of one also shows that the
  // rejected text left no cell behind. It guards the index that follows as well.
  ASSERT_EQ(sink.cells.size(), 1U);
  EXPECT_EQ(sink.cells[0].text, U"a");
}

// The text is read a slice at a time: a character that a slice's end cuts is drawn whole, and
// bytes cut at the text's end or wrong after a slice's start are rejected.
TEST(ManuscriptCellsOfBytes, SlicesCutNoCharacter) {
  // One byte short of a slice, so the first byte of the next character is the last byte of the
  // first slice.
  const std::string before(kReadSize - 1, 'a');
  // The cuts fall after E3 in あ, in the middle of the four bytes F0 9F 98 80, and after 82 in code
  // page 932. In the utf8_sig row the mark and the letters fill the slice exactly, so the second
  // EF BB BF opens the next slice and must be kept as text. The row of letters alone ends just
  // where the slice does.
  const struct {
    decoder d;
    std::string bytes;
    bool valid;
  } cases[] = {
      {decoder::utf8, before + "\xE3\x81\x82\xE3\x81\x84", true},
      {decoder::utf8,
       std::string(kReadSize - 2, 'a') + "\xF0\x9F\x98\x80"
                                         "b",
       true},
      {decoder::utf8_sig, "\xEF\xBB\xBF" + std::string(kReadSize - 3, 'a') + "\xEF\xBB\xBF" + "b",
       true},
      {decoder::cp932, before + "\x82\xA0" + "b", true},
      {decoder::cp932, std::string(kReadSize, 'a'), true},
      {decoder::utf8, before + "\xE3\x81", false},
      {decoder::utf8, before + "\xE3\x41" + "b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    const memory_source source(c.bytes);
    collected sink;
    EXPECT_EQ(draw_manuscript(c.d, source, k20x20, 1, UINT64_MAX, sink), c.valid);
    // For rejected bytes only the refusal is checked, by both functions; cells drawn before the
    // bad byte are not looked at.
    if (!c.valid) {
      EXPECT_EQ(sheets_of_text(c.d, source, k20x20), std::nullopt);
      continue;
    }
    std::u32string text;
    // Decoding all the bytes in one go has no slice ends, so its text is the reference for the
    // drawing made slice by slice.
    into_text whole{&text};
    ASSERT_FALSE(decoder_loops::decode_with(c.d, c.bytes, whole));
    EXPECT_EQ(sink.cells, drawn_cells(text, k20x20));
    EXPECT_EQ(sheets_of_text(c.d, source, k20x20), measured(text, k20x20).chosen_sheets);
  }
}

// The text past the slice where the layout passes the last sheet is not read: the sheets near the
// start of a long text come at once. With ruby and notes left out, a note open at that point may
// yet take the drawing back: the text is read until it closes.
TEST(ManuscriptCellsOfBytes, ReadNoFurtherThanTheLastSheet) {
  // A memory source that also records how far into the bytes it has been read.
  struct furthest_source : memory_source {
    using memory_source::memory_source;
    // Mutable because read_at is const and still has to record the position.
    mutable std::uint64_t furthest = 0;
    std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
      const std::size_t got = memory_source::read_at(into, n, offset);
      // Uses the bytes actually delivered, since a read near the end can be shorter than asked.
      // Taking the maximum means that reading the same bytes twice does not raise the value.
      furthest = std::max(furthest, offset + got);
      return got;
    }
  };
  // Each line is 12 characters in 37 bytes and takes one row of 20, so two sheets of 20 rows use
  // 40 lines, or 1480 bytes. Four slices of text leave plenty that must stay unread.
  std::string text;
  while (text.size() < 4 * kReadSize) text += "あいうえお、かきくけこ。\n";
  // One and a half slices long, so a note opened near the start closes inside the second slice.
  const std::string note = "［＃" + std::string(3 * kReadSize / 2, 'a') + "］";
  const struct {
    std::string bytes;
    bool notation;
    // Reading goes by whole slices, so the expected ends are multiples of kReadSize. The open note
    // costs a second slice only when notation is left out; otherwise its letters are drawn and
    // fill the two sheets within the first.
    std::uint64_t furthest;
  } cases[] = {
      {text, false, kReadSize},
      {text, true, kReadSize},
      {"あ" + note + text, true, 2 * kReadSize},
      {"あ" + note + text, false, kReadSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    const furthest_source source(c.bytes);
    collected sink;
    // Only sheets 1 and 2 are asked for, which is what allows the reading to stop early.
    ASSERT_TRUE(draw_manuscript(decoder::utf8, source, k20x20, 1, 2, sink, c.notation));
    EXPECT_EQ(source.furthest, c.furthest);
    collected whole;
    ASSERT_TRUE(draw_manuscript(decoder::utf8, memory_source(c.bytes), k20x20, 1, UINT64_MAX, whole,
                                c.notation));
    // The full drawing cut down to its first two sheets is the reference, showing that stopping
    // early neither lost a cell nor left one that a closing note should have withdrawn.
    std::erase_if(whole.cells, [](const drawn& cell) { return cell.sheet > 2; });
    EXPECT_EQ(sink.cells, whole.cells);
  }
}

}  // namespace
}  // namespace habakazu
