#include "cp932_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "test_hooks.h"
#include "test_support.h"

namespace habakazu {
namespace {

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

// Chunks scanned apart, in any order, then joined in order, give what one scan over all the bytes
// gives: however the chunks cut runs of lead bytes, and wherever the code is.
TEST(ScanCp932Apart, JoinedAsOneScan) {
  std::mt19937 rng(932);
  // Mostly bytes that lead or could be taken for a lead, so that runs of them cross the cuts.
  const unsigned char alphabet[] = {0x82, 0x88, 0x9F, 0xE0, 0xFC, 0x87, 0x40, 0xA0, 'a', '\n'};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, 200)(rng), '\0');
    for (char& c : bytes) c = static_cast<char>(alphabet[rng() % sizeof alphabet]);
    std::vector<std::size_t> cuts = {0, bytes.size()};
    for (auto k = rng() % 6; k > 0; --k) cuts.push_back(rng() % (bytes.size() + 1));
    std::sort(cuts.begin(), cuts.end());

    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<cp932_chunk_scan> apart;
    for (std::size_t k = cuts.size() - 1; k > 0; --k) {  // out of order: last chunk first
      const unsigned char* chunk = p + cuts[k - 1];
      const std::size_t n = cuts[k] - cuts[k - 1];
      apart.insert(apart.begin(), scan_cp932_apart(chunk, n));
      // Where the chunk is known to hold no code, framing it is enough.
      if (!apart.front().rest.found) {
        const cp932_chunk_scan framed = frame_cp932_apart(chunk, n);
        ASSERT_EQ(framed.framed_from, apart.front().framed_from) << hex(bytes);
        ASSERT_FALSE(framed.rest.found);
        ASSERT_EQ(framed.rest.pending_lead, apart.front().rest.pending_lead) << hex(bytes);
      }
    }
    cp932_scan joined;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      join_cp932(joined, apart[k], p + cuts[k], cuts[k + 1] - cuts[k]);
    }
    cp932_scan whole;
    scan_cp932(whole, p, bytes.size());
    ASSERT_EQ(joined.found, whole.found) << hex(bytes);
    if (!whole.found) {
      ASSERT_EQ(joined.pending_lead, whole.pending_lead) << hex(bytes);
    }
  }
}

}  // namespace
}  // namespace habakazu
