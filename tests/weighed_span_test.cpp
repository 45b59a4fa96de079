#include "weighed_span.h"

#include <gtest/gtest.h>

#include <optional>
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

// The bytes cut at `cuts`, each piece weighed right after the one before (as reads follow each
// other) or apart from it (as chunks and parts are), then joined and finished; nothing when a
// piece weighed apart shows no place where a character starts.
std::optional<file_weighing> joined(decoder d, std::string_view bytes,
                                    const std::vector<std::size_t>& cuts, bool apart) {
  weighed_span whole;
  std::size_t from = 0;
  for (const std::size_t to : cuts) {
    const std::string_view piece = bytes.substr(from, to - from);
    const std::optional<std::size_t> head = from == 0 ? 0
                                            : apart   ? head_apart(d, piece)
                                                      : head_after(d, whole);
    if (!head) return std::nullopt;
    join(d, whole, weigh_span(d, from, piece, *head));
    from = to;
  }
  return finished(whole);
}

// Whatever the cuts, characters and rejected bytes come out as in one pass. Valid text always
// shows within the window where a character starts, but for a long run of bytes that may all lead
// a Shift_JIS code, which random pieces of at most 100 bytes do not make.
TEST(WeighedSpan, PiecesJoinAsOnePass) {
  std::mt19937 rng(1357);
  for (const bool apart : {false, true}) {
    for (const text_kind& kind : text_kinds()) {
      for (int round = 0; round < 3000; ++round) {
        const std::string bytes = random_text(kind, round, rng, 200);
        const std::string what = std::string(apart ? "apart, " : "after, ") +
                                 std::string(label_of(kind.d)) + ", round " + std::to_string(round);
        const std::optional<file_weighing> got =
            joined(kind.d, bytes, random_cuts(bytes.size(), round % 3 == 0, rng), apart);
        ASSERT_TRUE(got.has_value()) << what;
        expect_same(*got, one_pass(kind.d, bytes), what);
        if (HasFailure()) return;
      }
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
