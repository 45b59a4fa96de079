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
#include "writer_measures_cases.h"
#include "writer_measures_reading.h"

namespace habakazu {

// Lets a failed EXPECT_EQ print the counts by name instead of raw bytes. It stays outside the
// unnamed namespace below, because GoogleTest finds it by argument-dependent lookup, which does
// not look through to unnamed namespaces.
std::ostream& operator<<(std::ostream& out, const writer_measures& m) {
  return out << "{characters " << m.characters << ", without spaces " << m.characters_without_spaces
             << ", lines " << m.lines << ", paragraphs " << m.paragraphs << ", 20x20 "
             << m.manuscript_rows << " rows " << m.manuscript_sheets << " sheets, chosen "
             << m.chosen_rows << " rows " << m.chosen_sheets << " sheets}";
}

namespace {

// The order every measuring here follows: a fresh state for the grid, then the characters, then
// the result. Handing over the text in a single call makes this the reference that cut and decoded
// texts are compared with.
writer_measures measured_whole(std::u32string_view text, manuscript_grid grid) {
  writer_measuring state = start_writer_measures(grid);
  measure_characters(state, text);
  return measures_of(state);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the free wording of a
// case goes through test_name.
std::string case_name(const testing::TestParamInfo<measures_case>& info) {
  return test_name(info.param.name);
}

// Ties the tests to the table: each TEST_P on this fixture runs once for each case, so a new case
// is checked whole, cut and pasted without further code.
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

// {characters, without spaces, lines, paragraphs, rows, sheets (20 × 20), rows, sheets (chosen)}:
// writer_measures_cases.h.
INSTANTIATE_TEST_SUITE_P(Rules, WriterMeasures, testing::ValuesIn(writer_measures_cases()),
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
    // Twenty "あ" fill the row, so the mark is the 21st character and would open a second row if it
    // did not hang. This ties the predicate to the measuring that relies on it.
    const std::u32string text = times(U"あ", 20) + c;
    EXPECT_EQ(measured_whole(text, k20x20).manuscript_rows, 1) << static_cast<std::uint32_t>(c);
  }
  // Opening brackets, the long vowel mark, dots and ASCII punctuation look like near neighbours of
  // the list but must stay out of it.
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
  // A lead byte with nothing after it: the fault shows only once the input has ended.
  EXPECT_THROW(measure_writing(memory_source("\x82"), decoder::shift_jis, k20x20), load_error);
  // The literal is split because "b" is a hexadecimal digit and would otherwise be taken into the
  // \xff escape.
  EXPECT_THROW(measure_writing(memory_source("a\xff"
                                             "b"),
                               decoder::utf8, k20x20),
               load_error);
  // The first read ends with \xe3 and the second holds just \x81, so a three-byte character is
  // begun in one read and still unfinished at the end of the file. The bytes carried over must be
  // rejected, not dropped.
  const std::string cut_at_read_end = std::string(kReadSize - 1, 'a') + "\xe3\x81";
  EXPECT_THROW(measure_writing(memory_source(cut_at_read_end), decoder::utf8, k20x20), load_error);
}

}  // namespace
}  // namespace habakazu
