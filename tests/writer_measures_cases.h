// The writers' measures' cases at the rules' edges, each a text, the writer's grid and what the
// text measures. Used by the writers' measures' tests, and by the manuscript cells' tests, which
// draw every one and hold the rows drawn against the rows counted.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "text_of.h"
#include "writer_measures.h"
#include "writer_measures_printing.h"

namespace habakazu {

// One row of the table below, filled by position, so the order of the fields is part of how the
// cases are written. The tests of the measures run a case several ways: in one piece, cut at every
// code point, joined after its line feeds and as pasted UTF-8. The same expected numbers must come
// out each time, so a case may not rely on how its text is handed over.
struct measures_case {
  // Goes through test_name() to become the name gtest gives the case. gtest needs those names to
  // be unique within a suite, so two cases must still differ after that conversion, not merely in
  // a character it might drop.
  std::string name;
  // Kept as code points because the tests cut it between any two of them, even inside a cluster or
  // between CR and LF. Trying each cut measures the whole text again, so the work grows with the
  // square of the length: 714 characters mean 715 cuts and about 510,000 code points measured. A
  // text without a line feed gives the joining test a single piece.
  std::u32string text;
  // Columns come first, then rows to a sheet. It decides the last two expected numbers alone; a
  // few cases below write a tiny grid in place, such as {3, 2}, so that a handful of characters
  // runs over several rows and sheets.
  manuscript_grid grid;  // the writer's; manuscript paper is always 20 × 20
  // Eight bare numbers, so two swapped neighbours would still compile. The first four do not
  // depend on a grid, the next two are for the fixed paper and the last two for the grid above.
  // The half-width sum is not among them: the tests work it out from the text with
  // len_halfwidth().
  writer_measures expected;
};

// Failures name the case, not its bytes.
inline void PrintTo(const measures_case& c, std::ostream* out) { *out << c.name; }

// With the same grid as the fixed paper, the last two numbers of a case must repeat the two before
// them. These cases test the rules for characters, lines and rows, but cannot show a mix-up of the
// two grids.
inline constexpr manuscript_grid k20x20{20, 20};
// Wider and longer than the fixed paper, so both counts part: 41 full-width characters take 3 rows
// of 20 but 2 rows of 40, and 30 one-character lines need 2 sheets of 20 rows but 1 sheet of 30.
inline constexpr manuscript_grid k40x30{40, 30};
// Neither side is a multiple of 20, so rows end at different characters on the two grids. 42 × 17
// = 714 full-width characters fill exactly one sheet here, while the fixed paper needs 36 rows and
// so 2 sheets.
inline constexpr manuscript_grid k42x17{42, 17};
// Since the columns agree, a wrong sheet length shows up by itself: 24 short lines and one of 21
// characters make 26 rows on both, which is 2 sheets of 20 rows but 3 of 10.
inline constexpr manuscript_grid k20x10{20, 10};  // rows as manuscript paper's, sheets of its own

// {characters, without spaces, lines, paragraphs, rows, sheets (20 × 20), rows, sheets (chosen)}
inline std::vector<measures_case> writer_measures_cases() {
  // Row counts follow from cells. Two adjacent halves share a cell, and a half without a partner
  // keeps a whole one: 39 halves take 20 cells, so a full-width character after them starts row 2.
  // In "a", 19 full-width characters and "b", the two halves are apart and cannot pair, which
  // makes 21 cells and 2 rows. On {3, 2}, 13 halves are 7 cells, hence 3 rows and 2 sheets.
  // Closing marks after a full row hang and add no row. Empty text has no line, row or sheet,
  // while a lone line end has one of each.
  return {
      measures_case{"empty", U"", k20x20, {0, 0, 0, 0, 0, 0, 0, 0}},
      measures_case{
          "only line ends LF LF CRLF CR", U"\n\n\r\n\r", k20x20, {0, 0, 4, 0, 4, 1, 4, 1}},
      measures_case{"CR LF is one line end", U"あ\r\nい", k20x20, {2, 2, 2, 2, 2, 1, 2, 1}},
      measures_case{"lone CR", U"あ\rい\r\rう", k20x20, {3, 3, 4, 3, 4, 1, 4, 1}},
      measures_case{"LF CR is two line ends", U"あ\n\rい", k20x20, {2, 2, 3, 2, 3, 1, 3, 1}},
      measures_case{"text after the last line end", U"あ\nい", k20x20, {2, 2, 2, 2, 2, 1, 2, 1}},
      measures_case{
          "nothing after the last line end", U"あ\nい\n", k20x20, {2, 2, 2, 2, 2, 1, 2, 1}},
      measures_case{"empty line takes a row", U"あ\n\nい", k20x20, {2, 2, 3, 2, 3, 1, 3, 1}},
      measures_case{"the four spaces", U"\t \u00A0\u3000x", k20x20, {5, 1, 1, 1, 1, 1, 1, 1}},
      measures_case{"lines of spaces are no paragraphs",
                    U"  \n\u3000\nx\n\t",
                    k20x20,
                    {5, 1, 4, 1, 4, 1, 4, 1}},
      measures_case{"every space separator is a space",
                    U"\u1680\u2000\u2002\u2003\u200A\u202F\u205F",
                    k20x20,
                    {7, 0, 1, 0, 1, 1, 1, 1}},
      measures_case{"an en space between words", U"a\u2002b", k20x20, {3, 2, 1, 1, 1, 1, 1, 1}},
      measures_case{"marks go on with the character before",
                    U"e\u0301\u20DD\u200Dか\u3099\uFE0F\U000E0101",
                    k20x20,
                    {2, 2, 1, 1, 1, 1, 1, 1}},
      measures_case{"a line of only Cf", U"\u200B\nあ", k20x20, {1, 1, 2, 1, 2, 1, 2, 1}},
      // Characters as a reader sees them: extended grapheme clusters.
      measures_case{"family", U"👨\u200D👩\u200D👧", k20x20, {1, 1, 1, 1, 1, 1, 1, 1}},
      measures_case{"flags", U"🇯🇵🇺🇸🇯", k20x20, {3, 3, 1, 1, 1, 1, 1, 1}},
      measures_case{"skin tone", U"👍🏽", k20x20, {1, 1, 1, 1, 1, 1, 1, 1}},
      measures_case{"cafe with a combining acute", U"cafe\u0301", k20x20, {4, 4, 1, 1, 1, 1, 1, 1}},
      measures_case{"Hangul jamo", U"\u1112\u1161\u11AB", k20x20, {1, 1, 1, 1, 1, 1, 1, 1}},
      measures_case{"a mark alone after a line end is a character",
                    U"a\n\u0301",
                    k20x20,
                    {2, 2, 2, 2, 2, 1, 2, 1}},
      measures_case{"format and control characters alone are none",
                    U"\u200B\u00AD\uFEFF\u0007\u0085\u0600",
                    k20x20,
                    {0, 0, 1, 0, 1, 1, 1, 1}},
      measures_case{"a prepended format character with more is one",
                    U"\u0600" + times(U"a", 40),
                    k20x20,
                    {40, 40, 1, 1, 1, 1, 1, 1}},
      measures_case{"a prepended letter takes the run after it",
                    U"\u0D4E漢字",
                    k20x20,
                    {2, 2, 1, 1, 1, 1, 1, 1}},
      measures_case{"a joiner alone is none, after a letter part of it",
                    U"\u200D\na\u200D",
                    k20x20,
                    {1, 1, 2, 1, 2, 1, 2, 1}},
      measures_case{"a tab is a space alone, a mark after it a character",
                    U"\t\n\t\u0301",
                    k20x20,
                    {3, 1, 2, 1, 2, 1, 2, 1}},
      measures_case{"a space with a mark is no space",
                    U" \u0301\u3000\u3099",
                    k20x20,
                    {2, 2, 1, 1, 1, 1, 1, 1}},
      measures_case{"half-width kana with sound marks",
                    times(U"ｶﾞ", 40) + U"ﾊﾟ",
                    k20x20,
                    {41, 41, 1, 1, 2, 1, 2, 1}},
      measures_case{"a cluster takes its first character's cells",
                    times(U"a\u3099", 40),
                    k20x20,
                    {40, 40, 1, 1, 1, 1, 1, 1}},
      measures_case{"a cluster hangs as its first character",
                    times(U"あ", 20) + U"。\u3099」\u0301",
                    k20x20,
                    {22, 22, 1, 1, 1, 1, 1, 1}},
      measures_case{"a format character with more takes its cells",
                    U"\u200D\u0301" + times(U"あ", 20) + U"\u00AD",
                    k20x20,
                    {21, 21, 1, 1, 2, 1, 2, 1}},
      measures_case{
          "Mn keeps halves paired", times(U"a\u0301", 40), k20x20, {40, 40, 1, 1, 1, 1, 1, 1}},
      measures_case{"40 halves fill a row", times(U"a", 40), k20x20, {40, 40, 1, 1, 1, 1, 1, 1}},
      measures_case{"41 halves", times(U"a", 41), k20x20, {41, 41, 1, 1, 2, 1, 2, 1}},
      measures_case{"rows of 20 on sheets of 10",
                    times(U"漢字\n", 24) + times(U"あ", 21),
                    k20x10,
                    {69, 69, 25, 25, 26, 2, 26, 3}},
      measures_case{
          "odd half then full width", U"a" + times(U"あ", 19), k20x20, {20, 20, 1, 1, 1, 1, 1, 1}},
      measures_case{"odd half leaves its cell",
                    U"a" + times(U"あ", 19) + U"b",
                    k20x20,
                    {21, 21, 1, 1, 2, 1, 2, 1}},
      measures_case{"even halves then full width",
                    U"ab" + times(U"あ", 19),
                    k20x20,
                    {21, 21, 1, 1, 1, 1, 1, 1}},
      measures_case{
          "39 halves then full width", times(U"a", 39) + U"あ", k20x20, {40, 40, 1, 1, 2, 1, 2, 1}},
      measures_case{
          "emoji takes a cell", times(U"\U0001F600", 20), k20x20, {20, 20, 1, 1, 1, 1, 1, 1}},
      measures_case{"20 columns", times(U"あ", 20), k20x20, {20, 20, 1, 1, 1, 1, 1, 1}},
      measures_case{"21 columns", times(U"あ", 21), k20x20, {21, 21, 1, 1, 2, 1, 2, 1}},
      measures_case{
          "400 characters one sheet", times(U"あ", 400), k20x20, {400, 400, 1, 1, 20, 1, 20, 1}},
      measures_case{
          "401 characters two sheets", times(U"あ", 401), k20x20, {401, 401, 1, 1, 21, 2, 21, 2}},
      measures_case{"hangs", times(U"あ", 20) + U"。", k20x20, {21, 21, 1, 1, 1, 1, 1, 1}},
      measures_case{
          "hang several", times(U"あ", 20) + U"。」』！", k20x20, {24, 24, 1, 1, 1, 1, 1, 1}},
      measures_case{"after hanging the next row",
                    times(U"あ", 20) + U"。」い",
                    k20x20,
                    {23, 23, 1, 1, 2, 1, 2, 1}},
      measures_case{"opening bracket does not hang",
                    times(U"あ", 20) + U"「",
                    k20x20,
                    {21, 21, 1, 1, 2, 1, 2, 1}},
      measures_case{"ASCII period does not hang",
                    times(U"あ", 20) + U".",
                    k20x20,
                    {21, 21, 1, 1, 2, 1, 2, 1}},
      measures_case{"hangs after an odd half",
                    U"a" + times(U"あ", 19) + U"、",
                    k20x20,
                    {21, 21, 1, 1, 1, 1, 1, 1}},
      measures_case{"hangs after a full row of halves",
                    times(U"a", 40) + U"”",
                    k20x20,
                    {41, 41, 1, 1, 1, 1, 1, 1}},
      measures_case{
          "fits without hanging", times(U"あ", 19) + U"。", k20x20, {20, 20, 1, 1, 1, 1, 1, 1}},
      measures_case{"40x30 wide rows", times(U"あ", 41), k40x30, {41, 41, 1, 1, 3, 1, 2, 1}},
      measures_case{
          "40x30 thirty lines", times(U"あ\n", 30), k40x30, {30, 30, 30, 30, 30, 2, 30, 1}},
      measures_case{
          "40x30 thirty-one lines", times(U"あ\n", 31), k40x30, {31, 31, 31, 31, 31, 2, 31, 2}},
      measures_case{
          "42x17 hangs at 42", times(U"あ", 42) + U"。", k42x17, {43, 43, 1, 1, 3, 1, 1, 1}},
      measures_case{
          "42x17 seventeen rows", times(U"あ", 42 * 17), k42x17, {714, 714, 1, 1, 36, 2, 17, 1}},
      measures_case{"a line end after a full sheet adds no row",
                    times(U"あ", 42 * 17) + U"\n",
                    k42x17,
                    {714, 714, 1, 1, 36, 2, 17, 1}},
      measures_case{
          "a run over rows of one cell", times(U"あ", 5), {1, 1}, {5, 5, 1, 1, 1, 1, 5, 5}},
      measures_case{
          "halves over rows of three cells", times(U"a", 13), {3, 2}, {13, 13, 1, 1, 1, 1, 3, 2}},
      measures_case{"a run after an odd half on a small grid",
                    U"a" + times(U"あ", 4),
                    {3, 1},
                    {5, 5, 1, 1, 1, 1, 2, 2}},
      measures_case{
          "42x17 eighteen lines", times(U"\n", 17) + U"あ", k42x17, {1, 1, 18, 1, 18, 1, 18, 2}}};
}

}  // namespace habakazu
