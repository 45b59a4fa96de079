#include "text_loading.h"
#include "block_weigh.h"
#include "utf8_encode.h"
#include "width_count.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace habakazu {
namespace {

const char* name_of(decoder d) {
  switch (d) {
    case decoder::utf8:
      return "utf-8";
    case decoder::utf8_sig:
      return "utf-8-sig";
    case decoder::shift_jis:
      return "SHIFT_JIS";
    case decoder::cp932:
      return "CP932";
  }
  return "?";
}

struct valid_case {
  decoder d;
  std::string bytes;
  std::u32string text;
};

std::string hex(const std::string& bytes) {
  std::string out;
  for (const unsigned char b : bytes) {
    out += "0123456789ABCDEF"[b >> 4];
    out += "0123456789ABCDEF"[b & 15];
    out += ' ';
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const valid_case& c) {
  return os << name_of(c.d) << ": " << hex(c.bytes);
}

class DecodesValid : public testing::TestWithParam<valid_case> {};

TEST_P(DecodesValid, ToTheseCodePoints) {
  std::u32string text;
  EXPECT_EQ(decode(GetParam().d, GetParam().bytes, text), std::nullopt);
  EXPECT_EQ(text, GetParam().text);
}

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
                               U"\uFEFFa\uFEFF"}));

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
        valid_case{decoder::cp932, "a\\~\xB1\x82\xA0", U"a\\~\uFF71あ"}));

struct invalid_case {
  decoder d;
  std::string bytes;
  std::size_t offset;
  std::size_t length;
};

std::ostream& operator<<(std::ostream& os, const invalid_case& c) {
  return os << name_of(c.d) << ": " << hex(c.bytes);
}

class RejectsInvalid : public testing::TestWithParam<invalid_case> {};

TEST_P(RejectsInvalid, AtTheFirstBadSequence) {
  std::u32string text;
  const std::optional<invalid_sequence> invalid = decode(GetParam().d, GetParam().bytes, text);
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
                    invalid_case{decoder::utf8_sig, "\xEF\xBB", 0, 2}));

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
        invalid_case{decoder::cp932, "\x81\xAD", 0, 2}));

struct label_case {
  std::string verdict;
  bool signature;
  bool cp932_only;
  std::optional<std::string> label;
};

std::ostream& operator<<(std::ostream& os, const label_case& c) {
  return os << '"' << c.verdict << "\" signature=" << c.signature << " cp932_only=" << c.cp932_only;
}

class EncodingLabel : public testing::TestWithParam<label_case> {};

TEST_P(EncodingLabel, MapsTheVerdict) {
  const label_case& c = GetParam();
  EXPECT_EQ(encoding_label(c.verdict, c.signature, c.cp932_only), c.label);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, EncodingLabel,
                         testing::Values(label_case{"UTF-8", false, false, "utf-8"},
                                         label_case{"UTF-8", true, false, "utf-8-sig"},
                                         label_case{"UTF-8", false, true, "utf-8"},
                                         label_case{"SHIFT_JIS", false, false, "SHIFT_JIS"},
                                         label_case{"SHIFT_JIS", false, true, "CP932"},
                                         label_case{"SHIFT_JIS", true, false, "SHIFT_JIS"},
                                         label_case{"ASCII", false, false, "ASCII"},
                                         label_case{"WINDOWS-1252", false, false, "WINDOWS-1252"},
                                         label_case{"EUC-JP", false, true, "EUC-JP"},
                                         label_case{"", false, false, std::nullopt},
                                         label_case{"", true, false, std::nullopt}));

TEST(DecoderFor, KnowsExactlyTheFourLabels) {
  EXPECT_EQ(decoder_for("utf-8"), decoder::utf8);
  EXPECT_EQ(decoder_for("utf-8-sig"), decoder::utf8_sig);
  EXPECT_EQ(decoder_for("SHIFT_JIS"), decoder::shift_jis);
  EXPECT_EQ(decoder_for("CP932"), decoder::cp932);
  for (const char* other : {"UTF-8", "shift_jis", "cp932", "ASCII", "EUC-JP", ""}) {
    EXPECT_EQ(decoder_for(other), std::nullopt) << other;
  }
}

TEST(HoldsCp932OnlyCode, FindsExtensionsOnlyAtCharacterBoundaries) {
  EXPECT_FALSE(holds_cp932_only_code(""));
  EXPECT_FALSE(holds_cp932_only_code("abc\x82\xA0\x81\x91"));  // JIS X 0208 only
  EXPECT_TRUE(holds_cp932_only_code("abc\x87\x40"));           // NEC row 13
  EXPECT_TRUE(holds_cp932_only_code("\xED\x40"));              // NEC-selected IBM extension
  EXPECT_TRUE(holds_cp932_only_code("\xFA\x40"));              // IBM extension
  EXPECT_TRUE(holds_cp932_only_code("\xF0\x40"));              // user-defined area
  // 87 40 here is a trail byte followed by a lead byte, not a character.
  EXPECT_FALSE(holds_cp932_only_code("\x82\x87\x40"));
  EXPECT_FALSE(holds_cp932_only_code("\x87"));
}

TEST(HoldsCp932OnlyCode, LooksAtTheWholeFile) {
  // 81 AD is no character, but it is framed like one: the scan goes on past it.
  EXPECT_TRUE(holds_cp932_only_code("\x81\xAD\x87\x40"));
  // A lead byte takes the next byte with it, a line feed included; bytes that are no character
  // at all do not end the scan either.
  EXPECT_TRUE(holds_cp932_only_code("\x82\n\x87\x40"));
  EXPECT_TRUE(holds_cp932_only_code("\xA0\x85\x40\xFF\x87\x40"));
  EXPECT_FALSE(holds_cp932_only_code("\x85\x87\x40"));  // 85 87, then 40 alone
  // UTF-8 text is framed as code page 932 frames it, to the ① at its end.
  const std::string utf8 = "\xE3\x81\x82\xE3\x81\x84\xE3\x80\x82\n";
  std::string text;
  for (int i = 0; i < 100; ++i) text += utf8;
  EXPECT_TRUE(holds_cp932_only_code(text + "\x87\x40"));
}

TEST(PrintablePath, EscapesControlBytesOnly) {
  EXPECT_EQ(printable_path("a/b c.txt"), "a/b c.txt");
  EXPECT_EQ(printable_path("原稿.txt"), "原稿.txt");
  EXPECT_EQ(printable_path("a\nb\x1b[31m\x7F"), "a\\x0Ab\\x1B[31m\\x7F");
}

}  // namespace
}  // namespace habakazu

// weigh() takes shortcuts through common text; it must agree with decoding and weighing one
// character at a time, on every character and wherever it falls in a block.
namespace habakazu {
namespace {

struct outcome {
  std::optional<invalid_sequence> invalid;
  std::uint64_t halfwidth;
  bool operator==(const outcome& o) const {
    return halfwidth == o.halfwidth && invalid.has_value() == o.invalid.has_value() &&
           (!invalid ||
            (invalid->offset == o.invalid->offset && invalid->length == o.invalid->length));
  }
};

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
class WeighAgreesWithDecoding : public testing::TestWithParam<block_code> {
 protected:
  void SetUp() override {
    if (GetParam() > fastest_block_code()) GTEST_SKIP() << "this processor lacks the block code";
    use_block_code(GetParam());
  }
  void TearDown() override { use_block_code(fastest_block_code()); }
};

INSTANTIATE_TEST_SUITE_P(BlockCodes, WeighAgreesWithDecoding,
                         testing::Values(block_code::avx2, block_code::none),
                         [](const testing::TestParamInfo<block_code>& info) {
                           return info.param == block_code::avx2 ? "avx2" : "none";
                         });

TEST_P(WeighAgreesWithDecoding, EveryCodePointAtEveryBlockOffset) {
  // Kana around the character keep the blocks on their fast path.
  const std::string kana = "\xE3\x81\x82";
  for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    for (int shift = 0; shift < 3; ++shift) {
      std::string bytes = std::string(shift, 'a') + kana + kana + kana + kana + kana;
      append_utf8(bytes, c);
      bytes += kana + kana + kana + kana + kana + kana + kana + kana + "\n";
      ASSERT_EQ(weighed(decoder::utf8, bytes), one_by_one(decoder::utf8, bytes))
          << "U+" << std::hex << static_cast<std::uint32_t>(c) << " shift " << shift;
    }
  }
}

TEST_P(WeighAgreesWithDecoding, EveryShiftJisCodeAtEveryBlockOffset) {
  // Hiragana and kanji around the code keep the blocks on their fast path.
  const std::string common = "\x82\xA0\x88\x9F\x82\xA2\x93\xFA";
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      for (int shift = 0; shift < 2; ++shift) {
        const std::string bytes =
            std::string(shift, 'a') + common + common + common + code + common + common + "\r\n";
        for (decoder d : {decoder::shift_jis, decoder::cp932}) {
          ASSERT_EQ(weighed(d, bytes), one_by_one(d, bytes))
              << name_of(d) << ": " << hex(code) << " shift " << shift;
        }
        std::u32string as_cp932;
        std::u32string ignored;
        const bool cp932_only = !decode(decoder::cp932, code, as_cp932).has_value() &&
                                as_cp932.size() == 1 &&
                                decode(decoder::shift_jis, code, ignored).has_value();
        const bool lead_byte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (lead_byte) {  // else the code is two characters, or none
          ASSERT_EQ(holds_cp932_only_code(bytes), cp932_only) << hex(code) << " shift " << shift;
        }
      }
    }
  }
}

TEST_P(WeighAgreesWithDecoding, RandomShiftJisValidOrNot) {
  std::mt19937 rng(54321);
  const std::vector<std::string> pieces = {
      "a",        "\r\n",     "\n",   "~",    "\x82\xA0", "\x88\x9F", "\x83\x41", "\x81\x42",
      "\x81\x91", "\x81\x7C", "\xB1", "\xDF", "\xEA\xA4", "\x98\x72", "\x81\x40", "\x87\x40",
      "\xED\x40", "\xF0\x40", "\x82", "\x80", "\xA0",     "\xFD",     "\x81\x7F", "\x85\x40"};
  for (int round = 0; round < 100000; ++round) {
    std::string bytes;
    const int count = std::uniform_int_distribution<int>(0, 60)(rng);
    const int last = round % 2 == 0 ? 14 : static_cast<int>(pieces.size()) - 1;
    for (int k = 0; k < count; ++k)
      bytes += pieces[std::uniform_int_distribution<int>(0, last)(rng)];
    for (decoder d : {decoder::shift_jis, decoder::cp932}) {
      ASSERT_EQ(weighed(d, bytes), one_by_one(d, bytes)) << name_of(d) << ": " << hex(bytes);
    }
  }
}

TEST_P(WeighAgreesWithDecoding, RandomTextValidOrNot) {
  std::mt19937 rng(12345);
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
      const int last = clean ? 14 : static_cast<int>(pieces.size()) - 1;
      bytes += pieces[std::uniform_int_distribution<int>(0, last)(rng)];
    }
    for (decoder d : {decoder::utf8, decoder::utf8_sig, decoder::shift_jis, decoder::cp932}) {
      ASSERT_EQ(weighed(d, bytes), one_by_one(d, bytes)) << name_of(d) << ": " << hex(bytes);
    }
  }
}

// The line-feed search, whose block code writes offsets ahead of the count, at every density.
class FindsLineFeeds : public WeighAgreesWithDecoding {};

INSTANTIATE_TEST_SUITE_P(BlockCodes, FindsLineFeeds,
                         testing::Values(block_code::avx2, block_code::none),
                         [](const testing::TestParamInfo<block_code>& info) {
                           return info.param == block_code::avx2 ? "avx2" : "none";
                         });

TEST_P(FindsLineFeeds, AllOfThemInOrder) {
  std::mt19937 rng(777);
  for (const int one_in : {1, 2, 3, 40, 200, 100000}) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes(std::uniform_int_distribution<int>(0, 700)(rng), 'x');
      for (char& c : bytes) {
        if (std::uniform_int_distribution<int>(0, one_in - 1)(rng) == 0) c = '\n';
      }
      std::vector<std::uint32_t> expected;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') expected.push_back(static_cast<std::uint32_t>(i));
      }
      std::vector<std::uint32_t> found(bytes.size());
      found.resize(find_line_feeds(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size(), found.data()));
      ASSERT_EQ(found, expected) << "one in " << one_in << ", " << bytes.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace habakazu

namespace habakazu {
namespace {

struct text_kind {
  decoder d;
  std::vector<std::string> valid;
  std::vector<std::string> invalid;
};

const std::vector<text_kind>& text_kinds() {
  static const std::vector<text_kind> kinds = {
      {decoder::utf8,
       {"a", "\n", "\r\n", "\xE3\x81\x82", "\xE6\xBC\xA2", "\xC3\xA9", "\xF0\x9F\x98\x80"},
       {"\x80", "\xE3\x81", "\xFF", "\xF0\x9F"}},
      {decoder::utf8_sig,
       {"a", "\n", "\xEF\xBB\xBF", "\xE3\x81\x82", "\xEF\xBD\xB1"},
       {"\xE3", "\xBB\xBF"}},
      {decoder::shift_jis,
       {"a", "\r\n", "\x82\xA0", "\x88\x9F", "\xB1", "\x81\x91", "\x82\x4F"},
       {"\x82", "\x87\x40", "\x81\x7F", "\x82\x40"}},
      {decoder::cp932,
       {"a", "\r\n", "\x82\xA0", "\x83\x5C", "\x87\x40", "\xED\x40"},
       {"\x85\x40", "\x82\x40", "\x81"}},
  };
  return kinds;
}

// Random text of the kind's pieces, sometimes after a signature, with one invalid piece in every
// other round.
std::string random_text(const text_kind& kind, int round, std::mt19937& rng, int most) {
  std::string bytes = round % 5 == 0 ? "\xEF\xBB\xBF" : "";
  const int count = std::uniform_int_distribution<int>(0, most)(rng);
  const int bad_at = round % 2 == 0 ? -1 : std::uniform_int_distribution<int>(0, count)(rng);
  for (int k = 0; k <= count; ++k) {
    const auto& from = k == bad_at ? kind.invalid : kind.valid;
    bytes += from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  }
  return bytes;
}

// What one pass over all the bytes gives: the sum before any rejected bytes, and those bytes.
file_weighing one_pass(decoder d, const std::string& bytes) {
  file_weighing result;
  const std::optional<invalid_sequence> invalid = weigh(d, bytes, result.halfwidth);
  if (invalid) {
    rejection& r = result.rejected.emplace();
    r.offset = invalid->offset;
    r.length = invalid->length;
    bytes.copy(r.bytes, std::min(invalid->length, sizeof r.bytes), invalid->offset);
  }
  return result;
}

void expect_same(const file_weighing& got, const file_weighing& expected, const std::string& what) {
  EXPECT_EQ(got.halfwidth, expected.halfwidth) << what;
  ASSERT_EQ(got.rejected.has_value(), expected.rejected.has_value()) << what;
  if (expected.rejected) {
    EXPECT_EQ(got.rejected->offset, expected.rejected->offset) << what;
    EXPECT_EQ(got.rejected->length, expected.rejected->length) << what;
    EXPECT_EQ(std::string_view(got.rejected->bytes, 4),
              std::string_view(expected.rejected->bytes, 4))
        << what;
  }
}

// Whatever the reads cut, characters and rejected bytes come out as in one pass, a character
// split over three reads and a signature split over two included.
TEST(WeighingStream, ReadsOfAnySizeGiveWhatOnePassGives) {
  std::mt19937 rng(1357);
  for (const text_kind& kind : text_kinds()) {
    for (int round = 0; round < 3000; ++round) {
      const std::string bytes = random_text(kind, round, rng, 200);
      weighing_stream stream = start_weighing(kind.d, 0);
      std::vector<char> buffer;
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n =
            std::min(bytes.size() - at,
                     round % 3 == 0 ? std::uniform_int_distribution<std::size_t>(1, 3)(rng)
                                    : std::uniform_int_distribution<std::size_t>(1, 100)(rng));
        buffer.assign(kCarryRoom + n, '\0');
        bytes.copy(buffer.data() + kCarryRoom, n, at);
        at += n;
        if (!weigh_more(stream, buffer.data() + kCarryRoom, n)) break;
      }
      weigh_end(stream);
      file_weighing streamed;
      streamed.halfwidth = stream.halfwidth;
      streamed.rejected = stream.rejected;
      expect_same(streamed, one_pass(kind.d, bytes),
                  name_of(kind.d) + (", round " + std::to_string(round)));
      if (HasFailure()) return;
    }
  }
}

// A file in the test's scratch folder, removed when the test ends.
struct scratch_file {
  explicit scratch_file(const std::string& bytes)
      : path(testing::TempDir() + "habakazu_scratch_" + std::to_string(getpid())) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~scratch_file() { std::remove(path.c_str()); }
  std::string path;
};

// Long text is weighed by several threads, each from a cut near its share. Valid text must in
// fact be weighed in parts (a bad cut would silently fall back to one pass), and whatever the cuts
// split, the outcome must be what one pass gives, down to the rejected bytes.
TEST(WeighFile, InPartsAsInOnePass) {
  std::mt19937 rng(2468);
  for (const text_kind& kind : text_kinds()) {
    for (int round = 0; round < 300; ++round) {
      const std::string bytes = random_text(kind, round, rng, 3000);
      const scratch_file file(bytes);
      const int fd = open(file.path.c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      const file_weighing expected = one_pass(kind.d, bytes);
      for (const unsigned parts : {1u, 2u, 3u, 7u}) {
        const file_weighing got = weigh_file(fd, file.path, kind.d, bytes.size(), parts);
        const std::string what =
            std::to_string(parts) + " parts, " + name_of(kind.d) + ": " + hex(bytes);
        expect_same(got, expected, what);
        if (!expected.rejected) {
          EXPECT_EQ(got.parts, parts) << what;
          EXPECT_EQ(got.bytes_read, bytes.size()) << what;
        }
      }
      close(fd);
      if (HasFailure()) return;
    }
  }
}

// The file is read to its end, not to the size it had at open: a file that grew is counted as far
// as it goes, one that shrank shows as fewer bytes read than that size.
TEST(WeighFile, ReadsToTheEndOfTheFile) {
  std::string text;
  while (text.size() < (1 << 20)) text += "\xE3\x81\x82\xE6\xBC\xA2\xE5\xAD\x97 text\n";
  const scratch_file file(text);
  const int fd = open(file.path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::uint64_t expected = 0;
  ASSERT_FALSE(weigh(decoder::utf8, text, expected).has_value());
  for (const unsigned parts : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    const file_weighing grown = weigh_file(fd, file.path, decoder::utf8, text.size() / 3, parts);
    EXPECT_EQ(grown.halfwidth, expected);
    EXPECT_EQ(grown.bytes_read, text.size());
    const file_weighing shrunk = weigh_file(fd, file.path, decoder::utf8, 3 * text.size(), parts);
    EXPECT_EQ(shrunk.bytes_read, text.size());
    EXPECT_FALSE(shrunk.rejected.has_value());
  }
  close(fd);
}

// Files whose size is given as 0 but that hold text when read.
TEST(ReadText, ASizeOfZeroIsNotTheEndOfTheText) {
  const std::string path = "/proc/self/environ";
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::uint64_t expected = 0;
  if (content.empty() || weigh(decoder::utf8, content, expected)) {
    GTEST_SKIP() << "this process's environment is empty or not UTF-8";
  }
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  ASSERT_EQ(st.st_size, 0);
  EXPECT_EQ(len_halfwidth(read_text(path, "utf-8")), expected);
}

// However long a line, the detector gets it in calls its 32-bit lengths can hold, nothing left
// out and nothing twice.
TEST(InDetectorCalls, CoversAPieceLongerThanFourGiB) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, kLongestDetectorCall,
                              kLongestDetectorCall + 1, (std::size_t{5} << 30) + 7}) {
    std::size_t next = 0;
    in_detector_calls(n, [&](std::size_t offset, std::size_t length) {
      ASSERT_EQ(offset, next);
      ASSERT_GT(length, 0u);
      ASSERT_LE(length, kLongestDetectorCall);
      next += length;
    });
    EXPECT_EQ(next, n);
  }
}

// Another process may change the file between detection and decoding. Whatever it does, the
// counts are of the bytes that were decoded, or the run ends as a failed read or decode would.
TEST(FileChangedBetweenReads, CountsWhatIsDecodedOrFails) {
  const std::string line =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE3\x81\xA7\xE3\x81\x99"
      "\xE3\x80\x82 abc\n";
  std::string before;
  while (before.size() < 6000) before += line;
  struct change {
    const char* name;
    std::string after;
    bool replace;  // a new file renamed over the path, instead of the same file rewritten
    std::optional<load_failure> failure;
  };
  const std::vector<change> changes = {
      {"grown", before + "\xE3\x81\x82\xE3\x81\x84\n", false, std::nullopt},
      {"shrunk", before.substr(0, 30 * line.size()), false, std::nullopt},
      {"emptied", "", false, std::nullopt},
      {"replaced", "\xE3\x81\x8B\xE3\x81\x8D wide \xEF\xBC\xA1\n", true, std::nullopt},
      {"cut within a character", before.substr(0, 30 * line.size() + 1), false,
       load_failure::invalid_bytes},
      {"no longer UTF-8", "\x82\xA0\x82\xA2\r\n", true, load_failure::invalid_bytes},
  };
  const std::string path = testing::TempDir() + "habakazu_changed_" + std::to_string(getpid());
  const auto write_file = [](const std::string& to, const std::string& bytes) {
    FILE* f = std::fopen(to.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.name);
    write_file(path, before);
    const std::optional<std::string> label = check_encoding(path).encoding;
    ASSERT_EQ(label, "utf-8");
    if (c.replace) {
      write_file(path + ".new", c.after);
      ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    } else {
      write_file(path, c.after);  // truncates the same file, then writes
    }
    if (c.failure) {
      try {
        read_text(path, label);
        ADD_FAILURE() << "read_text accepted the changed file";
      } catch (const load_error& e) {
        EXPECT_EQ(e.failure, *c.failure) << e.what();
      }
    } else {
      std::uint64_t expected = 0;
      ASSERT_FALSE(weigh(decoder::utf8, c.after, expected).has_value());
      EXPECT_EQ(len_halfwidth(read_text(path, label)), expected);
    }
  }
  std::remove(path.c_str());
}

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Large files are read by a second thread while detection feeds what it read, and weighed in
// parts: labels and counts must be those of the same text read in one thread.
TEST(LargeFile, LabelAndCountsAsForItsText) {
  struct large_case {
    const char* name;
    std::string head;
    std::string repeated;
    std::string middle;  // once, halfway
    std::string tail;
    std::string label;
  };
  std::string long_line;  // longer than the reading buffers, no LF
  while (long_line.size() < (600 << 10)) long_line += "\xE3\x81\x82\xE6\xBC\xA2 ";
  const std::vector<large_case> cases = {
      {"utf-8", "", fixture("utf8_novel.txt"), "", "", "utf-8"},
      {"signature", "\xEF\xBB\xBF", fixture("utf8_novel.txt"), "", "", "utf-8-sig"},
      {"long line", "", fixture("utf8_novel.txt"), long_line, "", "utf-8"},
      {"Shift_JIS", "", fixture("sjis_crlf_kana.txt"), "", "", "SHIFT_JIS"},
      {"CP932 code last", "", fixture("sjis_crlf_kana.txt"), "", "\x87\x40\r\n", "CP932"},
  };
  const std::string path = testing::TempDir() + "habakazu_large_" + std::to_string(getpid());
  for (const large_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.repeated.empty());
    std::string bytes = c.head;
    constexpr std::size_t kSize = 17 << 20;  // enough for two weighing threads
    while (bytes.size() < kSize / 2) bytes += c.repeated;
    bytes += c.middle;
    while (bytes.size() < kSize) bytes += c.repeated;
    bytes += c.tail;
    {
      std::ofstream out(path, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      ASSERT_TRUE(out.good());
    }
    const std::optional<std::string> label = check_encoding(path).encoding;
    ASSERT_EQ(label, c.label);
    std::uint64_t expected = 0;
    ASSERT_FALSE(weigh(*decoder_for(*label), bytes, expected).has_value());
    EXPECT_EQ(len_halfwidth(read_text(path, label)), expected);
    // read_text splits only where there are processors to spare; split here regardless.
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const file_weighing parts = weigh_file(fd, path, *decoder_for(*label), bytes.size(), 2);
    close(fd);
    EXPECT_FALSE(parts.rejected.has_value());
    EXPECT_EQ(parts.parts, 2u);
    EXPECT_EQ(parts.halfwidth, expected);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace habakazu

// Detection hands the detector each LF-ended piece in one call, however long: the detector's
// verdict depends on where a call starts.
namespace habakazu {
namespace {

std::vector<std::string> lf_ended_pieces(const std::string& bytes) {
  std::vector<std::string> pieces;
  for (std::size_t begin = 0; begin < bytes.size();) {
    const std::size_t lf = bytes.find('\n', begin);
    const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
    pieces.push_back(bytes.substr(begin, end - begin));
    begin = end;
  }
  return pieces;
}

std::string repeated_to(const std::string& unit, std::size_t size) {
  std::string out;
  while (out.size() + unit.size() <= size) out += unit;
  return out + unit.substr(0, size - out.size());
}

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
// Sixteen characters of Shift_JIS ending in CR, for files of classic Mac lines.
const std::string kSjisCrLine =
    "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42\x96\xBC"
    "\x91\x4F\x82\xCD\x82\xDC\x82\xBE\x96\xB3\x82\xA2\x81\x42\r";

TEST(ReadPieces, EachPieceReachesTheDetectorInOneCall) {
  const std::string a = "\xE3\x81\x82";  // あ
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a line of a read less one", std::string(256 * kKiB - 2, 'x') + "\n" + a + "\n"},
      {"a line of a read", std::string(256 * kKiB - 1, 'x') + "\n" + a},
      {"a line of a read and one", std::string(256 * kKiB, 'x') + "\n" + a + "\n"},
      {"ASCII, then kana past the first read", std::string(256 * kKiB, 'x') + a + a + a},
      {"a few MiB, then short lines", repeated_to(a, 3 * kMiB) + "\nabc\n" + a + "\n"},
      {"CR-only Shift_JIS", repeated_to(kSjisCrLine, 2 * kMiB)},
      // From 8 MiB on a second thread reads: long pieces across the chunks it hands over.
      {"through the reading thread",
       repeated_to("short line " + a + "\n", 3 * kMiB) + repeated_to(a, 4 * kMiB + 7) + "\n" +
           repeated_to(a + "\n", 2 * kMiB) + repeated_to(a, 600 * kKiB)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const scratch_file file(c.bytes);
    std::vector<std::string> calls;
    read_pieces(file.path, [&](std::string_view piece) { calls.emplace_back(piece); });
    const std::vector<std::string> expected = lf_ended_pieces(c.bytes);
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t k = 0; k < calls.size(); ++k) {
      ASSERT_EQ(calls[k].size(), expected[k].size()) << "piece " << k;
      ASSERT_TRUE(calls[k] == expected[k]) << "piece " << k;
    }
  }
}

TEST(CheckEncoding, AVeryLongLineIsJudgedWhole) {
  // Split after its first 256 KiB, the detector would see kana and say UTF-8.
  const scratch_file ascii_then_kana(std::string(256 * kKiB, 'x') + "\xE3\x81\x82\xE3\x81\x84");
  EXPECT_EQ(check_encoding(ascii_then_kana.path).encoding, "ISO-8859-1");
  const scratch_file cr_lines(repeated_to(kSjisCrLine, 2 * kMiB));
  EXPECT_EQ(check_encoding(cr_lines.path).encoding, "SHIFT_JIS");
}

// The code page 932 rule looks at the whole file, whatever bytes come before the code that
// decides it, wherever the reads cut, and in whichever thread it is scanned.
TEST(ReadPieces, CodePage932RuleCoversTheWholeFile) {
  std::string jp;  // 吾輩は猫である。 CR LF, forty times
  for (int i = 0; i < 40; ++i)
    jp += "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42\r\n";
  const std::string circled_one = "\x87\x40";
  // Places the code at `at` exactly, behind text of whole frames that holds `before`.
  const auto with_code_at = [&](std::size_t at, std::size_t size, const std::string& before) {
    std::string bytes = jp + before + repeated_to(jp, at - jp.size() - before.size() - 64);
    bytes += std::string(at - bytes.size(), 'a') + circled_one;
    return bytes + repeated_to(jp, size - bytes.size());
  };
  const struct {
    const char* name;
    std::string bytes;
    bool holds;
  } cases[] = {
      {"invalid bytes before it", jp + "\xA0" + jp + "\x85\x40" + jp + circled_one + "\r\n", true},
      {"invalid bytes after it", jp + circled_one + jp + "\x85\x40\xFF" + jp, true},
      {"invalid bytes only", jp + "\xA0" + jp + "\x85\x40\xFF" + jp, false},
      {"across the first read", with_code_at(256 * kKiB - 1, 1 * kMiB, "\xFF"), true},
      {"at the start of a read", with_code_at(512 * kKiB, 1 * kMiB, "\x85\x40"), true},
      {"in the reading thread's chunks", with_code_at(20 * 256 * kKiB - 1, 9 * kMiB, "\xFF\x85"),
       true},
      {"last in a large file", with_code_at(9 * kMiB, 9 * kMiB + 2, "\x85\x40"), true},
      {"large, without it", repeated_to(jp + "\xFF", 9 * kMiB), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const scratch_file file(c.bytes);
    EXPECT_EQ(holds_cp932_only_code(c.bytes), c.holds);
    EXPECT_EQ(read_pieces(file.path, [](std::string_view) {}).holds_cp932_only_code, c.holds);
    EXPECT_EQ(check_encoding(file.path).encoding, c.holds ? "CP932" : "SHIFT_JIS");
  }
}

}  // namespace
}  // namespace habakazu
