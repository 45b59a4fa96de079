#include "decoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "blocks.h"
#include "cp932_scan.h"
#include "decode_measuring.h"
#include "each_block_code.h"
#include "test_hooks.h"
#include "test_names.h"
#include "test_support.h"
#include "wide_text.h"
#include "width_count.h"
#include "writer_measures.h"

namespace habakazu {
namespace {

struct valid_case {
  decoder d;
  std::string bytes;
  std::u32string text;
};

// utf_8_sig_EF_BB_BF_61: the decoder and the bytes it is given.
template <typename Case>
std::string bytes_case_name(const testing::TestParamInfo<Case>& info) {
  const std::string& bytes = info.param.bytes;
  // GoogleTest wants the names within one instantiation to be distinct, and this one is built from
  // the label and the bytes alone, so the same bytes can be listed twice only under different
  // decoders.
  return test_name(std::string(label_of(info.param.d)) + " " +
                   (bytes.empty() ? "no bytes" : hex(bytes)));
}

// GoogleTest finds this by the type's namespace and prints a failing case with it; without it the
// report would show the object's raw memory.
std::ostream& operator<<(std::ostream& os, const valid_case& c) {
  return os << label_of(c.d) << ": " << hex(c.bytes);
}

class DecodesValid : public testing::TestWithParam<valid_case> {};

TEST_P(DecodesValid, ToTheseCodePoints) {
  std::u32string text;
  EXPECT_EQ(decode(GetParam().d, GetParam().bytes, text), std::nullopt);
  EXPECT_EQ(text, GetParam().text);
}

// A literal is split after a hex escape when the next character is itself a hex digit: \xBF
// followed directly by a would be read as one longer escape. The NUL case gives its length because
// a string built from the bare literal would end before the NUL and be empty.
INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodesValid,
    testing::Values(valid_case{decoder::utf8, "", U""},
                    valid_case{decoder::utf8, "a\r\n\\~", U"a\r\n\\~"},
                    valid_case{decoder::utf8, std::string("\0", 1), std::u32string(1, U'\0')},
                    // The smallest and largest of each length, and the edges of the surrogate gap.
                    valid_case{decoder::utf8, "\x7F\xC2\x80\xDF\xBF", U"\u007F\u0080\u07FF"},
                    valid_case{decoder::utf8, "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
                               U"\u0800\uD7FF\uE000\uFFFF"},
                    valid_case{decoder::utf8, "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                               U"\U00010000\U0010FFFF"},
                    valid_case{decoder::utf8, "\xE3\x81\x82\xF0\x9F\x98\x80", U"あ\U0001F600"},
                    // Without the -sig label a signature is an ordinary character.
                    valid_case{decoder::utf8,
                               "\xEF\xBB\xBF"
                               "a",
                               U"\uFEFFa"},
                    valid_case{decoder::utf8_sig,
                               "\xEF\xBB\xBF"
                               "a",
                               U"a"},
                    valid_case{decoder::utf8_sig, "a", U"a"},
                    valid_case{decoder::utf8_sig, "\xEF\xBB\xBF", U""},
                    // Only one signature, only at the start, is dropped.
                    valid_case{decoder::utf8_sig,
                               "\xEF\xBB\xBF\xEF\xBB\xBF"
                               "a\xEF\xBB\xBF",
                               U"\uFEFFa\uFEFF"}),
    bytes_case_name<valid_case>);

// The same bytes can be valid under both labels and still differ: 81 91 is U+00A2 as shift_jis and
// U+FFE0 as cp932. F0 40 and F9 FC are the two ends of the user-defined area: ten lead bytes with
// 188 trail bytes each make 1880 codes, which run from U+E000 to U+E757.
INSTANTIATE_TEST_SUITE_P(
    ShiftJis, DecodesValid,
    testing::Values(
        valid_case{decoder::shift_jis, "a\\~\r\n", U"a\\~\r\n"},
        valid_case{decoder::shift_jis, "\xA1\xB1\xDF", U"\uFF61\uFF71\uFF9F"},
        valid_case{decoder::shift_jis, "\x82\xA0\x88\x9F\xEA\xA4", U"あ亜熙"},
        valid_case{decoder::shift_jis, "\x81\x91\x81\x92\x81\xCA", U"\u00A2\u00A3\u00AC"},
        valid_case{decoder::shift_jis, "\x81\x5F\x81\x60", U"\uFF3C\u301C"},
        valid_case{decoder::cp932, "\x81\x91\x81\x92\x81\xCA", U"\uFFE0\uFFE1\uFFE2"},
        valid_case{decoder::cp932, "\x87\x40\x87\x9C", U"\u2460\u222A"},
        valid_case{decoder::cp932, "\xED\x40\xFA\x40\xF0\x40\xF9\xFC", U"\u7E8A\u2170\uE000\uE757"},
        valid_case{decoder::cp932, "a\\~\xB1\x82\xA0", U"a\\~\uFF71あ"}),
    bytes_case_name<valid_case>);

// The offset counts from the first byte given and the length covers only the rejected sequence.
// Both matter to callers: decode_source adds them to see whether the sequence reaches the end of
// its buffer, where it may be a character cut by the read, or ends sooner and is an error.
struct invalid_case {
  decoder d;
  std::string bytes;
  std::size_t offset;
  std::size_t length;
};

std::ostream& operator<<(std::ostream& os, const invalid_case& c) {
  return os << label_of(c.d) << ": " << hex(c.bytes);
}

class RejectsInvalid : public testing::TestWithParam<invalid_case> {};

TEST_P(RejectsInvalid, AtTheFirstBadSequence) {
  std::u32string text;
  const std::optional<invalid_sequence> invalid = decode(GetParam().d, GetParam().bytes, text);
  // Must stop the test here when nothing was rejected, since the next lines read through the
  // optional.
  ASSERT_TRUE(invalid.has_value());
  EXPECT_EQ(invalid->offset, GetParam().offset);
  EXPECT_EQ(invalid->length, GetParam().length);
}

// The rejected sequence is the longest start of a valid one: the byte that breaks it is not blamed.
INSTANTIATE_TEST_SUITE_P(
    Utf8, RejectsInvalid,
    testing::Values(invalid_case{decoder::utf8, "ab\x80", 2, 1},    // stray continuation
                    invalid_case{decoder::utf8, "\xC0\xAF", 0, 1},  // overlong, C0 and C1
                    invalid_case{decoder::utf8, "\xC1\xBF", 0, 1},
                    invalid_case{decoder::utf8, "\xE0\x9F\xBF", 0, 1},      // overlong 3 bytes
                    invalid_case{decoder::utf8, "\xF0\x8F\xBF\xBF", 0, 1},  // overlong 4 bytes
                    invalid_case{decoder::utf8, "\xED\xA0\x80", 0, 1},      // surrogate D800
                    invalid_case{decoder::utf8, "\xED\xBF\xBF", 0, 1},      // surrogate DFFF
                    invalid_case{decoder::utf8, "\xF4\x90\x80\x80", 0, 1},  // above U+10FFFF
                    invalid_case{decoder::utf8, "\xF5\x80\x80\x80", 0, 1},
                    invalid_case{decoder::utf8, "\xFF", 0, 1},
                    invalid_case{decoder::utf8, "a\xE3\x81", 1, 2},  // truncated at the end
                    invalid_case{decoder::utf8, "a\xF0\x9F\x98", 1, 3},
                    invalid_case{decoder::utf8, "\xC3", 0, 1},
                    invalid_case{decoder::utf8,
                                 "\xE3\x81"
                                 "a",
                                 0, 2},  // cut short by ASCII
                    invalid_case{decoder::utf8, "\xE3\x81\n", 0, 2},
                    invalid_case{decoder::utf8, "\xF0\x9F\x98\xC3\xA9", 0, 3},
                    invalid_case{decoder::utf8,
                                 "\xC2"
                                 "A",
                                 0, 1},
                    invalid_case{decoder::utf8, "\xE3\x81\x82\xBF", 3, 1},
                    // The reported offset counts the dropped signature.
                    invalid_case{decoder::utf8_sig,
                                 "\xEF\xBB\xBF"
                                 "a\xFE",
                                 4, 1},
                    invalid_case{decoder::utf8_sig, "\xEF\xBB", 0, 2}),
    bytes_case_name<invalid_case>);

// The length tells whether the second byte is rejected along with the first. In 82 7F the lead
// alone is rejected, as 7F cannot be a trail byte. 81 AD is rejected whole: AD can be a trail
// byte, but the pair stands for no character. 87 40 and 85 40 have length 1 although 40 does serve
// as a trail byte in other codes.
INSTANTIATE_TEST_SUITE_P(
    ShiftJis, RejectsInvalid,
    testing::Values(
        invalid_case{decoder::shift_jis, "\x87\x40", 0, 1},      // NEC row 13 is not JIS X 0208
        invalid_case{decoder::shift_jis, "ab\xF0\x40", 2, 1},    // user-defined area
        invalid_case{decoder::shift_jis, "\xED\x40", 0, 1},      // NEC-selected IBM extension
        invalid_case{decoder::shift_jis, "\x82\xA0\x82", 2, 1},  // lead byte at the end
        invalid_case{decoder::shift_jis, "\x82\x0A", 0, 1},      // LF is no trail byte
        invalid_case{decoder::shift_jis, "\x82\x7F", 0, 1},
        invalid_case{decoder::shift_jis, "\x81\xAD", 0, 2},  // a trail byte, no character
        invalid_case{decoder::shift_jis, "\x80", 0, 1},
        invalid_case{decoder::shift_jis, "\xA0", 0, 1},
        invalid_case{decoder::shift_jis, "\xFD", 0, 1},
        invalid_case{decoder::cp932, "\x82\x0A", 0, 1},
        invalid_case{decoder::cp932, "\x85\x40", 0, 1},
        invalid_case{decoder::cp932, "\x82\xA0\x81", 2, 1},
        invalid_case{decoder::cp932, "\x81\xFD", 0, 1},
        invalid_case{decoder::cp932, "\x81\xAD", 0, 2}),
    bytes_case_name<invalid_case>);

// weigh() takes shortcuts through common text; it must agree with decoding and weighing one
// character at a time, on every character and wherever it falls in a block.
struct outcome {
  std::optional<invalid_sequence> invalid;
  std::uint64_t halfwidth;
  // Presence is compared first, so once this side is known to hold a sequence the other does too
  // and may be read. Two valid outcomes need only equal sums.
  bool operator==(const outcome& o) const {
    return halfwidth == o.halfwidth && invalid.has_value() == o.invalid.has_value() &&
           (!invalid ||
            (invalid->offset == o.invalid->offset && invalid->length == o.invalid->length));
  }
};

// The reference path: decodes everything, then adds up width_weight code point by code point.
// Rejected input is given the sum 0 here and in weighed, so what either path had added up before
// the error is not compared, only where the error lies and how long it is.
outcome one_by_one(decoder d, const std::string& bytes) {
  std::u32string text;
  const auto invalid = decode(d, bytes, text);
  return {invalid, invalid ? 0 : len_halfwidth(text)};
}

outcome weighed(decoder d, const std::string& bytes) {
  std::uint64_t halfwidth = 0;
  const auto invalid = weigh(d, bytes, halfwidth);
  return {invalid, invalid ? 0 : halfwidth};
}

// Runs the agreement tests once with each block code this processor has, from the fastest down
// to none.
class WeighAgreesWithDecoding : public EachBlockCode {};

// The test bodies never read the parameter themselves; putting the block code into effect is left
// to the EachBlockCode fixture.
INSTANTIATE_TEST_SUITE_P(BlockCodes, WeighAgreesWithDecoding, kEachBlockCode, block_code_name);

TEST_P(WeighAgreesWithDecoding, EveryCodePointAtEveryBlockOffset) {
  // Kana around the character keep the blocks on their fast path.
  const std::string kana = "\xE3\x81\x82";
  // Takes every code point below U+10000 and every 97th from there on, 10811 of them. As 97 is
  // odd, the samples still go through all 64 values of the last UTF-8 byte.
  for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
    // Surrogates have no valid UTF-8 form; RejectsInvalid covers their bytes.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // Five kana take 15 bytes, so the code point starts at byte 15, 16 or 17: just before, on and
    // just after a multiple of 16. Three shifts suffice for the kana, which repeat every 3 bytes.
    for (int shift = 0; shift < 3; ++shift) {
      std::string bytes = std::string(shift, 'a') + kana + kana + kana + kana + kana;
      append_utf8(bytes, c);
      bytes += kana + kana + kana + kana + kana + kana + kana + kana + "\n";
      // An outcome has no printer of its own, so the code point and the shift are what identify a
      // failure.
      ASSERT_EQ(weighed(decoder::utf8, bytes), one_by_one(decoder::utf8, bytes))
          << "U+" << std::hex << static_cast<std::uint32_t>(c) << " shift " << shift;
    }
  }
}

TEST_P(WeighAgreesWithDecoding, EveryShiftJisCodeAtEveryBlockOffset) {
  // Hiragana and kanji around the code keep the blocks on their fast path.
  const std::string common = "\x82\xA0\x88\x9F\x82\xA2\x93\xFA";
  // Runs over bytes that cannot lead as well, such as 80, A0 and the half-width katakana, so that
  // rejected codes and pairs of single-byte characters are compared too.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      // The braces make a string of exactly these two bytes, so a trail of 00 is kept as a byte.
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      // The text before the code is 24 bytes long, so the code starts at byte 24 or 25. Two-byte
      // codes have only these two alignments, even and odd.
      for (int shift = 0; shift < 2; ++shift) {
        const std::string bytes =
            std::string(shift, 'a') + common + common + common + code + common + common + "\r\n";
        for (decoder d : {decoder::shift_jis, decoder::cp932}) {
          ASSERT_EQ(weighed(d, bytes), one_by_one(d, bytes))
              << label_of(d) << ": " << hex(code) << " shift " << shift;
        }
        std::u32string as_cp932;
        std::u32string ignored;
        // True when cp932 reads the two bytes as one character and shift_jis rejects them. 87 40
        // qualifies. 82 A0 does not, as both accept it, nor does 81 AD, which both reject. 81 91
        // does not either: the two read it differently, but both accept it.
        const bool cp932_only = !decode(decoder::cp932, code, as_cp932).has_value() &&
                                as_cp932.size() == 1 &&
                                decode(decoder::shift_jis, code, ignored).has_value();
        const bool lead_byte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        // After a byte that cannot lead, the second byte would pair with the text that follows. In
        // B1 87 the 87 would join the next 82 into 87 82, a cp932-only code that the expected
        // value knows nothing of.
        if (lead_byte) {  // else the code is two characters, or none
          ASSERT_EQ(holds_cp932_only_code(bytes), cp932_only) << hex(code) << " shift " << shift;
        }
      }
    }
  }
}

// A code whose trail byte is an ASCII value, ending one block, then blocks of ASCII alone: the
// next block must still take that byte as the code's trail.
TEST_P(WeighAgreesWithDecoding, ShiftJisTrailOfASCIIValueOpeningABlock) {
  for (const int lead : {0x81, 0x82, 0x88, 0x98, 0xE0, 0xEA, 0xFA}) {
    for (const int trail : {0x40, 0x5C, 0x7E}) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      // At 31 the lead is the last of the first 32 bytes and the trail opens the next 32; the
      // other positions keep the code whole on one side of that edge. The 96 letters after it
      // leave room for whole blocks of ASCII.
      for (std::size_t at = 28; at <= 34; ++at) {
        const std::string bytes = std::string(at, 'a') + code + std::string(96, 'a') + "\r\n";
        for (decoder d : {decoder::shift_jis, decoder::cp932}) {
          // Pairs that a decoder rejects, such as FA 40 as shift_jis, belong here too: the error
          // must then be found at the same place.
          ASSERT_EQ(weighed(d, bytes), one_by_one(d, bytes))
              << label_of(d) << ": " << hex(code) << " at " << at;
        }
      }
    }
  }
}

TEST_P(WeighAgreesWithDecoding, RandomShiftJisValidOrNot) {
  // The fixed seed repeats the same rounds with a given standard library. Another library may draw
  // other numbers from the distributions, so the message shows the bytes themselves.
  std::mt19937 rng(54321);
  // Order matters: the first 15 pieces, up to 81 40, are complete and valid under both labels, and
  // even rounds draw from these alone. The later ones are valid only as cp932, or broken. A lone
  // 82 also takes the first byte of whatever piece comes next, so 82 before a makes the valid code
  // 82 61.
  const std::vector<std::string> pieces = {
      "a",        "\r\n",     "\n",   "~",    "\x82\xA0", "\x88\x9F", "\x83\x41", "\x81\x42",
      "\x81\x91", "\x81\x7C", "\xB1", "\xDF", "\xEA\xA4", "\x98\x72", "\x81\x40", "\x87\x40",
      "\xED\x40", "\xF0\x40", "\x82", "\x80", "\xA0",     "\xFD",     "\x81\x7F", "\x85\x40"};
  for (int round = 0; round < 100000; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(0, 60)(rng);
    // 14 is the index of the last piece valid under both labels; it has to move if a piece is
    // added before it.
    const int last = round % 2 == 0 ? 14 : static_cast<int>(pieces.size()) - 1;
    for (int k = 0; k < count; ++k)
      bytes += pieces[std::uniform_int_distribution<int>(0, last)(rng)];
    for (decoder d : {decoder::shift_jis, decoder::cp932}) {
      ASSERT_EQ(weighed(d, bytes), one_by_one(d, bytes)) << label_of(d) << ": " << hex(bytes);
    }
  }
}

TEST_P(WeighAgreesWithDecoding, RandomTextValidOrNot) {
  std::mt19937 rng(12345);
  // The first 15 pieces, up to ED 9F BF, are whole UTF-8 characters or line ends; the rest are
  // broken or cut short. EF BC 81 and EF BD B1 share a lead byte but weigh 2 and 1, so a shortcut
  // that went by the lead alone would show. Broken pieces can mend each other: E3 81 followed by
  // 80 is a whole character.
  const std::vector<std::string> pieces = {"a",
                                           "\n",
                                           "\r\n",
                                           " ",
                                           "\xE3\x81\x82",
                                           "\xE6\xBC\xA2",
                                           "\xEF\xBC\x81",
                                           "\xEF\xBD\xB1",
                                           "\xE3\x80\xBF",
                                           "\xE4\xB7\x80",
                                           "\xC3\xA9",
                                           "\xF0\x9F\x98\x80",
                                           "\xE2\x97\x8B",
                                           "\xE0\xA4\x85",
                                           "\xED\x9F\xBF",
                                           "\x80",
                                           "\xE3\x81",
                                           "\xC0\xAF",
                                           "\xED\xA0\x80",
                                           "\xFF",
                                           "\xE3"};
  for (int round = 0; round < 100000; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(0, 60)(rng);
    const bool clean = round % 2 == 0;  // half the inputs are valid throughout
    for (int k = 0; k < count; ++k) {
      // As above, 14 is the last index of the valid pieces.
      const int last = clean ? 14 : static_cast<int>(pieces.size()) - 1;
      bytes += pieces[std::uniform_int_distribution<int>(0, last)(rng)];
    }
    // The pieces are UTF-8, so the Shift_JIS decoders meet them as foreign bytes and must agree on
    // the first error or on the sum. No piece starts with EF BB, so utf8_sig is tried here only on
    // text without a signature.
    for (decoder d : {decoder::utf8, decoder::utf8_sig, decoder::shift_jis, decoder::cp932}) {
      ASSERT_EQ(weighed(d, bytes), one_by_one(d, bytes)) << label_of(d) << ": " << hex(bytes);
    }
  }
}

// decode_measuring takes runs of plain characters a block at a time; it must give what decoding
// and measuring one character at a time give, the counts' weight too.
struct measured {
  std::optional<invalid_sequence> invalid;
  std::uint64_t halfwidth;
  writer_measures measures;
  bool operator==(const measured& o) const {
    return outcome{invalid, halfwidth} == outcome{o.invalid, o.halfwidth} && measures == o.measures;
  }
};

std::ostream& operator<<(std::ostream& os, const measured& m) {
  const writer_measures& w = m.measures;
  os << (m.invalid ? "invalid at " + std::to_string(m.invalid->offset) : "valid") << ", weight "
     << m.halfwidth << ", {" << w.characters << ' ' << w.characters_without_spaces << ' ' << w.lines
     << ' ' << w.paragraphs << ' ' << w.manuscript_rows << ' ' << w.manuscript_sheets << ' '
     << w.chosen_rows << ' ' << w.chosen_sheets << '}';
  return os;
}

// A chosen grid of another width than manuscript paper's, so that rows end elsewhere.
constexpr manuscript_grid kChosen{7, 3};

measured measured_one_by_one(decoder d, const std::string& bytes) {
  std::u32string text;
  const auto invalid = decode(d, bytes, text);
  writer_measuring state = start_writer_measures(kChosen);
  measure_characters(state, text);
  return {invalid, state.halfwidth, measures_of(state)};
}

measured measured_by_decoding(decoder d, const std::string& bytes) {
  writer_measuring state = start_writer_measures(kChosen);
  const auto invalid = decode_measuring(d, bytes, state);
  return {invalid, state.halfwidth, measures_of(state)};
}

class MeasuringAgreesWithDecoding : public EachBlockCode {};

INSTANTIATE_TEST_SUITE_P(BlockCodes, MeasuringAgreesWithDecoding, kEachBlockCode, block_code_name);

// Each character where a row of manuscript paper is full, so that one taken for a plain cell but
// hanging there would start a row too many; and at each offset from a block's end. Between runs of
// wide and of narrow characters, alone and with a mark after it, so that it goes on with the
// cluster a run ends in (U+3099 after kana) or the run with its own (after U+0600).
TEST_P(MeasuringAgreesWithDecoding, EveryCodePointAtTheEndOfARow) {
  std::string kanji;
  for (int k = 0; k < 20; ++k) kanji += "\xE6\xBC\xA2";
  const std::string runs[] = {kanji, std::string(40, 'x')};
  for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    for (int shift = 0; shift < 4; ++shift) {
      for (const std::string& run : runs) {
        for (const char* after : {"", "\xE3\x82\x99"}) {
          std::string bytes = std::string(shift, 'a') + "\n" + run;
          append_utf8(bytes, c);
          bytes += after + run + "\n";
          ASSERT_EQ(measured_by_decoding(decoder::utf8, bytes),
                    measured_one_by_one(decoder::utf8, bytes))
              << "U+" << std::hex << static_cast<std::uint32_t>(c) << " shift " << shift
              << " after " << run.size() << " bytes of run" << (*after ? ", then U+3099" : "");
        }
      }
    }
  }
}

TEST_P(MeasuringAgreesWithDecoding, RandomTextValidOrNot) {
  std::mt19937 rng(2027);
  const std::vector<std::string> pieces = {"a",
                                           "\n",
                                           "\r\n",
                                           "\r",
                                           " ",
                                           "\t",
                                           "\xE3\x81\x82",      // あ
                                           "\xE6\xBC\xA2",      // 漢
                                           "\xE3\x82\xA2",      // ア
                                           "\xE3\x80\x81",      // 、
                                           "\xE3\x80\x8C",      // 「
                                           "\xE3\x80\x8D",      // 」
                                           "\xE3\x80\x80",      // ideographic space
                                           "\xE3\x82\x99",      // combining voiced mark
                                           "\xEF\xBC\x81",      // ！
                                           "\xEF\xBD\xB1",      // ｱ
                                           "\xC3\xA9",          // é
                                           "\xE2\x80\x8D",      // zero width joiner
                                           "\xD8\x80",          // U+0600, prepended
                                           "\xF0\x9F\x87\xAF",  // regional indicator J
                                           "\xF0\x9F\x8F\xBD",  // skin tone, an extension
                                           "\xE2\x80\x9D",      // ”
                                           "\xF0\x9F\x98\x80",
                                           "\x80",
                                           "\xE3\x81",
                                           "\xED\xA0\x80",
                                           "\xFF"};
  const int valid = static_cast<int>(pieces.size()) - 5;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(0, 200)(rng);
    // Mostly kana and kanji, as prose is, so that runs fill blocks; half the inputs valid.
    const int last = round % 2 == 0 ? valid - 2 : static_cast<int>(pieces.size()) - 1;
    for (int k = 0; k < count; ++k) {
      const int roll = std::uniform_int_distribution<int>(0, 2 * last)(rng);
      bytes += pieces[roll > last ? 6 + roll % 3 : roll];
    }
    ASSERT_EQ(measured_by_decoding(decoder::utf8, bytes), measured_one_by_one(decoder::utf8, bytes))
        << hex(bytes);
  }
}

TEST_P(MeasuringAgreesWithDecoding, EveryShiftJisCodeAtTheEndOfARow) {
  std::string kanji;
  for (int k = 0; k < 20; ++k) kanji += "\x8A\xBF";
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      for (int shift = 0; shift < 3; ++shift) {
        // Between kanji, and after half-width kana, which a sound mark ﾞ (DE) goes on with.
        for (const std::string& run : {kanji, std::string(40, '\xB6')}) {
          const std::string bytes = std::string(shift, 'a') + "\r\n" + run + code + kanji + "\r\n";
          for (decoder d : {decoder::shift_jis, decoder::cp932}) {
            ASSERT_EQ(measured_by_decoding(d, bytes), measured_one_by_one(d, bytes))
                << label_of(d) << ": " << hex(code) << " shift " << shift << " after " << run.size()
                << " bytes of run";
          }
        }
      }
    }
  }
}

TEST_P(MeasuringAgreesWithDecoding, RandomShiftJisValidOrNot) {
  std::mt19937 rng(2028);
  const std::vector<std::string> pieces = {
      "a",        "\r\n",     "\n",       " ",        "\t",   "\x82\xA0", "\x8A\xBF", "\x83\x41",
      "\x81\x41", "\x81\x75", "\x81\x76", "\x81\x40", "\xB1", "\xA1",     "\x82\x60", "\x84\xA0",
      "\xDE",     "\x87\x40", "\x82",     "\x80",     "\xFD", "\x85\x40"};
  const int valid = static_cast<int>(pieces.size()) - 4;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(0, 200)(rng);
    const int last = round % 2 == 0 ? valid - 2 : static_cast<int>(pieces.size()) - 1;
    for (int k = 0; k < count; ++k) {
      const int roll = std::uniform_int_distribution<int>(0, 2 * last)(rng);
      bytes += pieces[roll > last ? 5 + roll % 3 : roll];
    }
    for (decoder d : {decoder::shift_jis, decoder::cp932}) {
      ASSERT_EQ(measured_by_decoding(d, bytes), measured_one_by_one(d, bytes))
          << label_of(d) << ": " << hex(bytes);
    }
  }
}

}  // namespace
}  // namespace habakazu
