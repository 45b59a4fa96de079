#include "text_loading.h"
#include "block_weigh.h"
#include "test_names.h"
#include "utf8_encode.h"
#include "width_count.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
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

// utf_8_sig_EF_BB_BF_61: the decoder and the bytes it is given.
template <typename Case>
std::string bytes_case_name(const testing::TestParamInfo<Case>& info) {
  const std::string& bytes = info.param.bytes;
  return test_name(std::string(name_of(info.param.d)) + " " +
                   (bytes.empty() ? "no bytes" : hex(bytes)));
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
                               U"\uFEFFa\uFEFF"}),
    bytes_case_name<valid_case>);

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
                    invalid_case{decoder::utf8_sig, "\xEF\xBB", 0, 2}),
    bytes_case_name<invalid_case>);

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

struct label_case {
  std::string verdict;
  bool signature;
  bool cp932_only;
  std::optional<std::string> label;
};

std::ostream& operator<<(std::ostream& os, const label_case& c) {
  return os << '"' << c.verdict << "\" signature=" << c.signature << " cp932_only=" << c.cp932_only;
}

// SHIFT_JIS_with_cp932_code: the verdict and what the file holds besides.
std::string label_case_name(const testing::TestParamInfo<label_case>& info) {
  const label_case& c = info.param;
  return test_name((c.verdict.empty() ? "no verdict" : c.verdict) +
                   (c.signature ? " with signature" : "") +
                   (c.cp932_only ? " with cp932 code" : ""));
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
                                         label_case{"", true, false, std::nullopt}),
                         label_case_name);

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

TEST(HoldsCp932OnlyCode, ReadsOnUntilTheBytesCannotBeCodePage932) {
  // 81 AD is no character, but it is framed like one: the scan goes on past it.
  EXPECT_TRUE(holds_cp932_only_code("\x81\xAD\x87\x40"));
  // A lead byte before a line feed, or a byte that is no character at all, ends it.
  EXPECT_FALSE(holds_cp932_only_code("\x82\n\x87\x40"));
  EXPECT_FALSE(holds_cp932_only_code("\x85\x87\x40"));
  // UTF-8 text reads as nonsense and ends the scan before the ① at its end.
  const std::string utf8 = "\xE3\x81\x82\xE3\x81\x84\xE3\x80\x82\n";
  std::string text;
  for (int i = 0; i < 100; ++i) text += utf8;
  EXPECT_FALSE(holds_cp932_only_code(text + "\x87\x40"));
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

// A file mapped for decoding and truncated by another process meanwhile loses its pages: reading
// them raises SIGBUS, which must end in a failed read, not a dead process.
TEST(WeighMapped, SurvivesAFileTruncatedUnderIt) {
  char path[] = "/tmp/habakazu_truncated_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = [] {
    std::string out;
    while (out.size() < (1 << 20)) out += "\xE3\x81\x82\xE6\xBC\xA2\xE5\xAD\x97 text\n";
    return out;
  }();
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  void* mapped = mmap(nullptr, text.size(), PROT_READ, MAP_PRIVATE, fd, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  const std::string_view bytes(static_cast<const char*>(mapped), text.size());

  mapped_weighing whole;
  ASSERT_TRUE(weigh_mapped(decoder::utf8, bytes, whole));
  std::uint64_t expected = 0;
  ASSERT_FALSE(weigh(decoder::utf8, text, expected).has_value());
  EXPECT_EQ(whole.halfwidth, expected);

  struct sigaction before {};
  sigaction(SIGBUS, nullptr, &before);
  // Pages gone only past the middle: the fault comes in the second thread's part. (A cut within a
  // page would leave zeros up to its end instead; read_text catches that by asking the size.)
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>((text.size() / 2 + 2 * page) / page * page)), 0);
  mapped_weighing second_half_gone;
  EXPECT_FALSE(weigh_mapped(decoder::utf8, bytes, second_half_gone, 2));
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  for (const unsigned threads : {1u, 2u, 5u}) {  // the fault may come in any thread
    mapped_weighing cut;
    EXPECT_FALSE(weigh_mapped(decoder::utf8, bytes, cut, threads)) << threads << " threads";
  }
  ASSERT_EQ(ftruncate(fd, 0), 0);  // now even the first page is gone
  for (const unsigned threads : {1u, 2u}) {
    mapped_weighing emptied;
    EXPECT_FALSE(weigh_mapped(decoder::utf8_sig, bytes, emptied, threads)) << threads;
  }
  // The guard's handler is gone again: whatever handled SIGBUS before is back.
  struct sigaction after {};
  sigaction(SIGBUS, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);

  munmap(mapped, text.size());
  close(fd);
  unlink(path);
}

// Long text is weighed by several threads, each from a cut near its share; whatever the cuts
// split, the outcome must be what one pass gives, down to the rejected bytes and their line.
TEST(WeighMapped, InPartsAsInOnePass) {
  struct text_kind {
    decoder d;
    std::vector<std::string> valid;
    std::vector<std::string> invalid;
  };
  const std::vector<text_kind> kinds = {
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
  std::mt19937 rng(2468);
  for (const text_kind& kind : kinds) {
    for (int round = 0; round < 1500; ++round) {
      std::string bytes = round % 5 == 0 ? "\xEF\xBB\xBF" : "";
      const int count = std::uniform_int_distribution<int>(0, 300)(rng);
      const int bad_at = round % 2 == 0 ? -1 : std::uniform_int_distribution<int>(0, count)(rng);
      for (int k = 0; k <= count; ++k) {
        const auto& from = k == bad_at ? kind.invalid : kind.valid;
        bytes += from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
      }
      mapped_weighing once;
      ASSERT_TRUE(weigh_mapped(kind.d, bytes, once, 1));
      for (const unsigned threads : {2u, 3u, 7u}) {
        mapped_weighing parts;
        ASSERT_TRUE(weigh_mapped(kind.d, bytes, parts, threads));
        const auto where = [&] { return name_of(kind.d) + (": " + hex(bytes)); };
        ASSERT_EQ(parts.invalid.has_value(), once.invalid.has_value()) << where();
        if (once.invalid) {
          EXPECT_EQ(parts.invalid->offset, once.invalid->offset) << where();
          EXPECT_EQ(parts.invalid->length, once.invalid->length) << where();
          EXPECT_EQ(parts.line, once.line) << where();
          EXPECT_EQ(std::string_view(parts.rejected, 4), std::string_view(once.rejected, 4));
        } else {
          ASSERT_EQ(parts.halfwidth, once.halfwidth) << threads << " threads, " << where();
        }
        EXPECT_EQ(parts.signature, once.signature);
      }
    }
  }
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
    mapped_weighing parts;
    ASSERT_TRUE(weigh_mapped(*decoder_for(*label), bytes, parts, 2));
    EXPECT_FALSE(parts.invalid.has_value());
    EXPECT_EQ(parts.halfwidth, expected);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace habakazu
