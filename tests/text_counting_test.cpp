#include "text_counting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"
#include "wide_text.h"
#include "writer_measures_printing.h"

namespace habakazu {
namespace {

// Bytes held elsewhere, copied into the counting's space as a read would put them.
bool add(counting_in_order& counting, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), counting_in_order::room());
    std::memcpy(counting.space(), bytes.data(), n);
    if (!counting.took(n)) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

struct counted {
  bool valid;
  std::optional<std::uint64_t> rejected_at;
  text_counts counts;
};

counted counted_in_pieces(decoder d, const std::string& bytes, std::size_t piece) {
  counting_in_order counting(d, manuscript_grid{7, 3});
  bool valid = true;
  for (std::size_t at = 0; at < bytes.size() && valid; at += piece) {
    // Each piece in its own buffer, as reads hand them over.
    const std::string held = bytes.substr(at, piece);
    valid = add(counting, held);
  }
  valid = valid && counting.finish();
  return {valid, counting.rejected_at(), counting.counts()};
}

// Bytes handed over in pieces of any size, down to one byte, count as one piece does: a character
// that a piece leaves unfinished is finished by the next ones, however short, and rejected bytes
// are found where they are.
TEST(CountingInOrder, PiecesOfAnySizeCountAsOne) {
  std::string utf8;
  for (const char32_t c : std::u32string(U"あ\r\n\U0001F600e\u0301。漢字」\r\rｱ") + U"\u3000x")
    append_utf8(utf8, c);
  const std::vector<std::pair<decoder, std::string>> texts = {
      {decoder::utf8, utf8},
      {decoder::utf8, utf8 + "\xE3\x81" + utf8},  // rejected in the middle
      {decoder::utf8, utf8 + "\xF0\x9F"},         // unfinished at the end
      {decoder::utf8_sig, std::string(kSignature) + utf8 + std::string(kSignature)},
      {decoder::shift_jis, "\x82\xA0\r\n\x81\x42\xB1\r\x8A\xBF\x82"},
      {decoder::shift_jis, "\x82\xA0\x85\x40\x82\xA2"},
      {decoder::cp932, "\x87\x40\r\n\x82\xA0\x81\x75"},
  };
  for (const auto& [d, bytes] : texts) {
    const counted whole = counted_in_pieces(d, bytes, bytes.size());
    for (std::size_t piece = 1; piece <= 8; ++piece) {
      const counted pieces = counted_in_pieces(d, bytes, piece);
      EXPECT_EQ(pieces.valid, whole.valid) << hex(bytes) << " in pieces of " << piece;
      EXPECT_EQ(pieces.rejected_at, whole.rejected_at) << hex(bytes) << " in pieces of " << piece;
      if (!whole.valid) continue;
      EXPECT_EQ(pieces.counts.measures, whole.counts.measures)
          << hex(bytes) << " in pieces of " << piece;
      EXPECT_EQ(pieces.counts.weight.halfwidth, whole.counts.weight.halfwidth)
          << hex(bytes) << " in pieces of " << piece;
    }
  }
}

// As the page counts a file on several workers: parts cut after line feeds, each counted from
// where it starts in the file, joined. A signature is one only at the file's start: after a LF,
// U+FEFF is a character.
TEST(CountingInOrder, PartsAfterLineFeedsJoinAsOne) {
  std::string utf8;
  for (const char32_t c : std::u32string(U"吾輩は猫である。\r\n\uFEFFあ」\n\nｱ漢字。"))
    append_utf8(utf8, c);
  std::string sjis = "\x8C\xE1\x94y\x82\xCD\r\n\x81\x40\xB1\x87\x40\n\n\x8A\xBF\x81\x42";
  const std::vector<std::pair<decoder, std::string>> texts = {
      {decoder::utf8, utf8},
      {decoder::utf8_sig, std::string(kSignature) + utf8},
      {decoder::cp932, sjis},
  };
  const manuscript_grid grid{7, 3};
  for (const auto& [d, unit] : texts) {
    // Long enough for the block loops.
    std::string bytes;
    for (int k = 0; k < 20; ++k)
      bytes += k == 0 ? unit : unit.substr(d == decoder::utf8_sig ? 3 : 0);
    const counted whole = counted_in_pieces(d, bytes, bytes.size());
    ASSERT_TRUE(whole.valid) << hex(unit);
    for (std::size_t cut = bytes.find('\n'); cut != std::string::npos;
         cut = bytes.find('\n', cut + 1)) {
      counting_in_order first(d, grid);
      ASSERT_TRUE(add(first, std::string_view(bytes).substr(0, cut + 1)) && first.finish());
      counting_in_order rest(d, grid, cut + 1);
      ASSERT_TRUE(add(rest, std::string_view(bytes).substr(cut + 1)) && rest.finish());
      writer_measuring joined = first.measuring();
      join_after_line_feed(joined, rest.measuring());
      EXPECT_EQ(counts_of(joined).measures, whole.counts.measures)
          << hex(unit) << " cut at " << cut;
      EXPECT_EQ(joined.halfwidth, whole.counts.weight.halfwidth) << hex(unit) << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace habakazu
