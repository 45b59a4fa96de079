#include "writer_measures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "decoders.h"
#include "detection.h"
#include "emulation.h"
#include "encodings.h"
#include "load_error.h"
#include "memory_source.h"
#include "reading_progress.h"
#include "test_hooks.h"
#include "test_names.h"
#include "text_of.h"
#include "wide_text.h"
#include "width_count.h"
#include "writer_measures_reading.h"

namespace habakazu {

std::ostream& operator<<(std::ostream& out, const writer_measures& m) {
  return out << "{characters " << m.characters << ", without spaces " << m.characters_without_spaces
             << ", lines " << m.lines << ", paragraphs " << m.paragraphs << ", 20x20 "
             << m.manuscript_rows << " rows " << m.manuscript_sheets << " sheets, chosen "
             << m.chosen_rows << " rows " << m.chosen_sheets << " sheets}";
}

namespace {

writer_measures measured_whole(std::u32string_view text, manuscript_grid grid) {
  writer_measuring state = start_writer_measures(grid);
  measure_characters(state, text);
  return measures_of(state);
}

struct measures_case {
  std::string name;
  std::u32string text;
  manuscript_grid grid;  // the writer's; manuscript paper is always 20 × 20
  writer_measures expected;
};

// Failures name the case, not its bytes.
void PrintTo(const measures_case& c, std::ostream* out) { *out << c.name; }

std::string case_name(const testing::TestParamInfo<measures_case>& info) {
  return test_name(info.param.name);
}

class WriterMeasures : public testing::TestWithParam<measures_case> {};

TEST_P(WriterMeasures, FollowTheRules) {
  EXPECT_EQ(measured_whole(GetParam().text, GetParam().grid), GetParam().expected);
}

// Whatever the cut, the state carried across it gives what one piece gives, the counts' weight
// too: at every code point, into two pieces and one code point a piece.
TEST_P(WriterMeasures, DoNotDependOnWhereTheTextIsCut) {
  const std::u32string& text = GetParam().text;
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    writer_measuring state = start_writer_measures(GetParam().grid);
    measure_characters(state, std::u32string_view(text).substr(0, cut));
    measure_characters(state, std::u32string_view(text).substr(cut));
    EXPECT_EQ(measures_of(state), GetParam().expected) << "cut at " << cut;
    EXPECT_EQ(state.halfwidth, len_halfwidth(text)) << "cut at " << cut;
  }
  writer_measuring state = start_writer_measures(GetParam().grid);
  for (const char32_t c : text) measure_characters(state, std::u32string_view(&c, 1));
  EXPECT_EQ(measures_of(state), GetParam().expected) << "one at a time";
  EXPECT_EQ(state.halfwidth, len_halfwidth(text)) << "one at a time";
}

// The page measures a file in parts, each after a line feed measured from the start, and joins
// them: cut after every LF, each alone and all at once, they give what the whole gives.
TEST_P(WriterMeasures, JoinAfterLineFeeds) {
  const std::u32string& text = GetParam().text;
  const auto measured = [&](std::u32string_view part) {
    writer_measuring state = start_writer_measures(GetParam().grid);
    measure_characters(state, part);
    return state;
  };
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == U'\n') cuts.push_back(at + 1);
  }
  const auto check = [&](const std::vector<std::size_t>& at, const std::string& what) {
    writer_measuring joined = start_writer_measures(GetParam().grid);
    std::size_t from = 0;
    for (std::size_t cut : at) {
      join_after_line_feed(joined, measured(std::u32string_view(text).substr(from, cut - from)));
      from = cut;
    }
    join_after_line_feed(joined, measured(std::u32string_view(text).substr(from)));
    EXPECT_EQ(measures_of(joined), GetParam().expected) << what;
    EXPECT_EQ(joined.halfwidth, len_halfwidth(text)) << what;
  };
  for (std::size_t cut : cuts) check({cut}, "cut at " + std::to_string(cut));
  check(cuts, "cut after every LF");
}

// Pasted text, as the page hands it over: UTF-8, decoded with no detection.
TEST_P(WriterMeasures, OfPastedText) {
  const memory_source pasted(utf8_of(GetParam().text));
  const text_counts counts = measure_pasted_text(pasted, GetParam().grid);
  EXPECT_EQ(counts.measures, GetParam().expected);
  EXPECT_EQ(len_halfwidth(counts.weight), len_halfwidth(GetParam().text));
}

constexpr manuscript_grid k20x20{20, 20};
constexpr manuscript_grid k40x30{40, 30};
constexpr manuscript_grid k42x17{42, 17};
constexpr manuscript_grid k20x10{20, 10};  // rows as manuscript paper's, sheets of its own

// {characters, without spaces, lines, paragraphs, rows, sheets (20 × 20), rows, sheets (chosen)}
INSTANTIATE_TEST_SUITE_P(
    Rules, WriterMeasures,
    testing::Values(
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
        measures_case{
            "cafe with a combining acute", U"cafe\u0301", k20x20, {4, 4, 1, 1, 1, 1, 1, 1}},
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
        measures_case{"odd half then full width",
                      U"a" + times(U"あ", 19),
                      k20x20,
                      {20, 20, 1, 1, 1, 1, 1, 1}},
        measures_case{"odd half leaves its cell",
                      U"a" + times(U"あ", 19) + U"b",
                      k20x20,
                      {21, 21, 1, 1, 2, 1, 2, 1}},
        measures_case{"even halves then full width",
                      U"ab" + times(U"あ", 19),
                      k20x20,
                      {21, 21, 1, 1, 1, 1, 1, 1}},
        measures_case{"39 halves then full width",
                      times(U"a", 39) + U"あ",
                      k20x20,
                      {40, 40, 1, 1, 2, 1, 2, 1}},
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
            "42x17 eighteen lines", times(U"\n", 17) + U"あ", k42x17, {1, 1, 18, 1, 18, 1, 18, 2}}),
    case_name);

// A line feed always ends a character (GB4, GB5): whatever comes before it and after it, the part
// after it measured from the start joins into what the whole text measures. Each code point after
// the LF, and before it at the end of a format character, a prepended one, a pictograph and ZWJ, a
// regional indicator and a Hangul syllable, each of which a next code point might go on with.
TEST(JoinAfterLineFeed, ALineFeedAlwaysEndsACharacter) {
  const std::u32string befores[] = {U"\u200B", U"\u0600", U"👨\u200D", U"🇯", U"\uAC00", U"a "};
  for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    for (const std::u32string& before : befores) {
      const std::u32string head = before + U"\n";
      const std::u32string tail = std::u32string(1, c) + U"\u0301";
      writer_measuring whole = start_writer_measures(k20x10);
      measure_characters(whole, head + tail);
      writer_measuring joined = start_writer_measures(k20x10);
      measure_characters(joined, head);
      writer_measuring next = start_writer_measures(k20x10);
      measure_characters(next, tail);
      join_after_line_feed(joined, next);
      ASSERT_EQ(measures_of(joined), measures_of(whole))
          << "U+" << std::hex << static_cast<std::uint32_t>(c) << " after " << utf8_of(before);
    }
  }
}

// Every closing mark of the list hangs; the same row one character longer does not.
TEST(HangsAtRowEnd, TheClosingPunctuation) {
  for (const char32_t c : std::u32string_view(U"、。，．」』）〕］｝〉》】’”！？")) {
    EXPECT_TRUE(hangs_at_row_end(c)) << static_cast<std::uint32_t>(c);
    const std::u32string text = times(U"あ", 20) + c;
    EXPECT_EQ(measured_whole(text, k20x20).manuscript_rows, 1) << static_cast<std::uint32_t>(c);
  }
  for (const char32_t c : std::u32string_view(U"「『（・ー…‥,.!?")) {
    EXPECT_FALSE(hangs_at_row_end(c)) << static_cast<std::uint32_t>(c);
  }
}

// A file is read in pieces of kReadSize bytes: a character, or CR LF, cut by the end of a read
// goes on in the next. Each place in the text is put at that end in turn.
TEST(MeasureWriting, DoesNotDependOnWhereReadsEnd) {
  struct encoded {
    decoder d;
    std::string text;
  };
  const encoded texts[] = {
      {decoder::utf8, utf8_of(U"あ\r\n\U0001F600e\u0301。\r\r\n」")},
      // After a line end, U+FEFF begins a line: only the file's first bytes are a signature.
      {decoder::utf8_sig, utf8_of(U"い\r\né\u200D。\n\uFEFF")},
      {decoder::shift_jis, "\x82\xa0\r\n\x81\x42\xb1\r\x82\xa2"},
      {decoder::cp932, "\x87\x40\r\n\x82\xa0\x81\x75"},
  };
  for (const encoded& e : texts) {
    const std::string signature = e.d == decoder::utf8_sig ? std::string(kSignature) : "";
    for (std::size_t cut = 1; cut < e.text.size(); ++cut) {
      const std::string bytes =
          signature + std::string(kReadSize - signature.size() - cut, 'a') + e.text;
      std::u32string text;
      ASSERT_FALSE(decode(e.d, bytes, text));
      const memory_source source(bytes);
      const text_counts counts = measure_writing(source, e.d, k42x17);
      EXPECT_EQ(counts.measures, measured_whole(text, k42x17))
          << label_of(e.d) << ", cut " << cut << " bytes into the text";
      EXPECT_EQ(len_halfwidth(counts.weight), len_halfwidth(text))
          << label_of(e.d) << ", cut " << cut << " bytes into the text";
    }
  }
}

// The page shows this read as its own, not as a read of the measuring that came before it.
TEST(MeasureWriting, TellsItsPass) {
  class told_source : public memory_source, public reading_progress {
   public:
    using memory_source::memory_source;
    void begin(reading_pass pass) const override { passes.push_back(pass); }
    mutable std::vector<reading_pass> passes;
  };
  const told_source source("text");
  measure_writing(source, decoder::utf8, k20x20);
  EXPECT_EQ(source.passes, std::vector<reading_pass>{reading_pass::writer_measures});
}

TEST(MeasureWriting, RejectsWhatTheDecoderRejects) {
  EXPECT_THROW(measure_writing(memory_source("\x82"), decoder::shift_jis, k20x20), load_error);
  EXPECT_THROW(measure_writing(memory_source("a\xff"
                                             "b"),
                               decoder::utf8, k20x20),
               load_error);
  const std::string cut_at_read_end = std::string(kReadSize - 1, 'a') + "\xe3\x81";
  EXPECT_THROW(measure_writing(memory_source(cut_at_read_end), decoder::utf8, k20x20), load_error);
}

}  // namespace
}  // namespace habakazu
