// Random text of each encoding, valid or not, and what one pass of weigh() makes of it: for the
// tests of weighed spans and of reading a file in parts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decoders.h"
#include "test_hooks.h"
#include "weighed_span.h"

namespace habakazu {

struct text_kind {
  decoder d;
  std::vector<std::string> valid;
  std::vector<std::string> invalid;
};

inline const std::vector<text_kind>& text_kinds() {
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
inline std::string random_text(const text_kind& kind, int round, std::mt19937& rng, int most) {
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
inline file_weighing one_pass(decoder d, const std::string& bytes) {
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

inline void expect_same(const file_weighing& got, const file_weighing& expected,
                        const std::string& what) {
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

}  // namespace habakazu
