#include "blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "each_block_code.h"
#include "wide_text.h"
#include "width_count.h"

namespace habakazu {
namespace {

// The line-feed search, whose block code writes offsets ahead of the count, at every density.
class FindsLineFeeds : public EachBlockCode {};

INSTANTIATE_TEST_SUITE_P(BlockCodes, FindsLineFeeds, kEachBlockCode, block_code_name);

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

// The UTF-8 blocks alone, on one character among ASCII at every position of two blocks: they must
// take every character they accept and weigh it as width_weight does, and when its last byte is
// broken, take nothing from it and add nothing for it, even where they looked at it past a
// block's end.
class Utf8Blocks : public EachBlockCode {};

INSTANTIATE_TEST_SUITE_P(BlockCodes, Utf8Blocks, kEachBlockCode, block_code_name);

TEST_P(Utf8Blocks, TakeAndWeighEveryCharacterAtEveryPosition) {
  if (GetParam() == block_code::none) GTEST_SKIP() << "no blocks to look at";
  const std::size_t width = block_width(GetParam());
  const std::size_t blocks = 2 * width;
  const std::size_t length = blocks + 2;  // two blocks and the two bytes the second reads beyond
  for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 0x1001)) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string character;
    append_utf8(character, c);
    const auto lead = static_cast<unsigned char>(character[0]);
    const bool accepted = lead < 0xE0 || (lead < 0xF0 && lead != 0xE0 && lead != 0xED);
    for (const bool broken : {false, true}) {
      if (broken && character.size() == 1) continue;
      std::string piece = character;
      if (broken) piece.back() = static_cast<char>(piece.back() & 0x3F);
      for (std::size_t at = 0; at + piece.size() <= length; ++at) {
        const std::string bytes =
            std::string(at, 'a') + piece + std::string(length - at - piece.size(), 'a');
        std::uint64_t halfwidth = 5;
        const std::size_t taken = weigh_utf8_blocks(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), halfwidth);
        const bool whole = at + piece.size() <= blocks;  // else open at the blocks' end
        // Blocks stop at the first that holds a byte they refuse, and give back a character that
        // they began and could not finish.
        std::size_t expected = std::min(blocks, at / width * width);
        if (accepted) {
          const std::size_t last = at + piece.size() - 1;
          expected = broken  ? std::min(at, last / width * width)
                     : whole ? blocks
                             : std::min(blocks, at);
        }
        ASSERT_EQ(taken, expected) << "U+" << std::hex << static_cast<std::uint32_t>(c) << " at "
                                   << std::dec << at << (broken ? " broken" : "");
        const std::uint64_t weight =
            taken > at ? taken - piece.size() + static_cast<std::uint64_t>(width_weight(c)) : taken;
        ASSERT_EQ(halfwidth, 5 + weight) << "U+" << std::hex << static_cast<std::uint32_t>(c)
                                         << " at " << std::dec << at << (broken ? " broken" : "");
      }
    }
  }
}

// The writers' measures' marks on prose: every character's start, ASCII letters narrow, spaces
// apart, and kana and kanji wide, or the measures would take them one by one (the decoders' tests
// hold the marks to the measures); a character cut by the last step's end is taken whole.
class WritersMarks : public EachBlockCode {};

INSTANTIATE_TEST_SUITE_P(BlockCodes, WritersMarks, kEachBlockCode, block_code_name);

TEST_P(WritersMarks, OfUtf8Prose) {
  if (GetParam() == block_code::none) GTEST_SKIP() << "no blocks to look at";
  for (std::size_t shift = 0; shift < 3; ++shift) {
    std::string bytes(shift, 'x');
    while (bytes.size() < 64 * 3 + 2)
      bytes +=
          "\xE3\x81\x82\xE6\xBC\xA2\xE3\x83\xB3"
          "a b";
    text_marks marks[4];
    const marked_steps got = mark_utf8_blocks(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              bytes.size(), marks, 2);
    ASSERT_EQ(got.steps, 2u) << "shift " << shift;
    std::size_t end = 128;
    while ((bytes[end] & 0xC0) == 0x80) ++end;
    EXPECT_EQ(got.taken, end) << "shift " << shift;
    for (std::size_t at = 0; at < 128; ++at) {
      const auto b = static_cast<unsigned char>(bytes[at]);
      const text_marks& m = marks[at / 64];
      const std::uint64_t bit = std::uint64_t{1} << at % 64;
      EXPECT_EQ((m.starts & bit) != 0, (b & 0xC0) != 0x80) << "at " << at << " shift " << shift;
      EXPECT_EQ((m.narrow & bit) != 0, b < 0x80 && b != ' ') << "at " << at << " shift " << shift;
      EXPECT_EQ((m.wide & bit) != 0, b >= 0xE0) << "at " << at << " shift " << shift;
      EXPECT_EQ((m.spaces & bit) != 0, b == ' ') << "at " << at << " shift " << shift;
    }
  }
}

TEST_P(WritersMarks, OfShiftJisProse) {
  if (GetParam() == block_code::none) GTEST_SKIP() << "no blocks to look at";
  for (std::size_t shift = 0; shift < 3; ++shift) {
    // あ漢ア, a, a space, ｱ and a code whose trail is an ASCII value.
    std::string bytes(shift, 'x');
    while (bytes.size() < 64 * 3 + 1)
      bytes +=
          "\x82\xA0\x8A\xBF\x83\x41"
          "a \xB1\x8A\x40";
    text_marks marks[4];
    const marked_steps got = mark_sjis_blocks(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              bytes.size(), marks, 2);
    ASSERT_EQ(got.steps, 2u) << "shift " << shift;
    std::vector<bool> starts(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
      starts[at] = true;
      at += static_cast<unsigned char>(bytes[at]) >= 0x81 && bytes[at] != '\xB1' ? 2 : 1;
    }
    EXPECT_EQ(got.taken, starts[128] ? 128u : 129u) << "shift " << shift;
    for (std::size_t at = 0; at < 128; ++at) {
      const auto b = static_cast<unsigned char>(bytes[at]);
      const text_marks& m = marks[at / 64];
      const std::uint64_t bit = std::uint64_t{1} << at % 64;
      const bool single = starts[at] && (b < 0x80 || b == 0xB1);
      EXPECT_EQ((m.starts & bit) != 0, starts[at]) << "at " << at << " shift " << shift;
      EXPECT_EQ((m.narrow & bit) != 0, single && b != ' ') << "at " << at << " shift " << shift;
      EXPECT_EQ((m.spaces & bit) != 0, single && b == ' ') << "at " << at << " shift " << shift;
      EXPECT_EQ((m.wide & bit) != 0, starts[at] && !single) << "at " << at << " shift " << shift;
    }
  }
}

}  // namespace
}  // namespace habakazu
