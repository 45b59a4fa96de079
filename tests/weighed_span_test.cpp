#include "weighed_span.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_hooks.h"
#include "weighing_cases.h"

namespace habakazu {
namespace {

file_weighing finished(weighed_span whole) {
  finish(whole);
  file_weighing result;
  result.halfwidth = whole.halfwidth;
  result.rejected = whole.rejected;
  return result;
}

// Cuts of random lengths: mostly 1 to 3 bytes when `short_cuts`, so that a character is split over
// three pieces and a signature over two.
std::vector<std::size_t> random_cuts(std::size_t size, bool short_cuts, std::mt19937& rng) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at < size;) {
    at += std::min(size - at, short_cuts ? std::uniform_int_distribution<std::size_t>(1, 3)(rng)
                                         : std::uniform_int_distribution<std::size_t>(1, 100)(rng));
    cuts.push_back(at);
  }
  return cuts;
}

// Pieces that follow one another, each weighed from where the one before left a character
// unfinished: characters and rejected bytes come out as in one pass.
TEST(WeighedSpan, ReadsOfAnySizeGiveWhatOnePassGives) {
  std::mt19937 rng(1357);
  for (const text_kind& kind : text_kinds()) {
    for (int round = 0; round < 3000; ++round) {
      const std::string bytes = random_text(kind, round, rng, 200);
      weighed_span whole;
      std::size_t from = 0;
      for (const std::size_t to : random_cuts(bytes.size(), round % 3 == 0, rng)) {
        const std::string_view piece = std::string_view(bytes).substr(from, to - from);
        join(kind.d, whole, weigh_span(kind.d, from, piece, head_after(kind.d, whole)));
        from = to;
      }
      expect_same(finished(whole), one_pass(kind.d, bytes),
                  std::string(label_of(kind.d)) + ", round " + std::to_string(round));
      if (HasFailure()) return;
    }
  }
}

// Pieces weighed apart, knowing nothing of the bytes before them, then joined in order: the same,
// wherever a piece shows where its first character starts. Valid text always shows it within the
// window, but for a long run of bytes that may all lead a Shift_JIS code.
TEST(WeighedSpan, PiecesWeighedApartJoinAsOnePass) {
  std::mt19937 rng(8642);
  for (const text_kind& kind : text_kinds()) {
    for (int round = 0; round < 3000; ++round) {
      const std::string bytes = random_text(kind, round, rng, 200);
      weighed_span whole;
      bool split = true;
      std::size_t from = 0;
      for (const std::size_t to : random_cuts(bytes.size(), round % 3 == 0, rng)) {
        const std::string_view piece = std::string_view(bytes).substr(from, to - from);
        const std::optional<std::size_t> head =
            from == 0 ? std::optional<std::size_t>(0) : head_apart(kind.d, piece);
        split = split && head.has_value();
        if (head) join(kind.d, whole, weigh_span(kind.d, from, piece, *head));
        from = to;
      }
      const std::string what = std::string(label_of(kind.d)) + ", round " + std::to_string(round);
      EXPECT_TRUE(split) << what;  // no piece is longer than the window
      expect_same(finished(whole), one_pass(kind.d, bytes), what);
      if (HasFailure()) return;
    }
  }
}

TEST(WeighedSpan, HeadApartWithinTheWindowOnly) {
  const std::string kanji_run(2 * kBoundaryWindow, '\x88');  // every byte may lead
  EXPECT_EQ(head_apart(decoder::shift_jis, kanji_run), std::nullopt);
  EXPECT_EQ(head_apart(decoder::shift_jis, kanji_run.substr(0, kBoundaryWindow)), kBoundaryWindow);
  EXPECT_EQ(head_apart(decoder::shift_jis,
                       "\x88\x9F"
                       "a\x82\xA0"),
            3u);
  EXPECT_EQ(head_apart(decoder::utf8,
                       "\x81\x82"
                       "a"),
            2u);
  EXPECT_EQ(head_apart(decoder::utf8, "a"), 0u);
}

}  // namespace
}  // namespace habakazu
