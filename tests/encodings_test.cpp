/*
 * Checks which label spellings decoder_for turns into a decoder and that others yield nullopt.
 */
#include "encodings.h"

#include <gtest/gtest.h>

namespace habakazu {
namespace {

TEST(DecoderFor, KnowsExactlyTheFourLabels) {
  EXPECT_EQ(decoder_for("utf-8"), decoder::utf8);
  EXPECT_EQ(decoder_for("utf-8-sig"), decoder::utf8_sig);
  EXPECT_EQ(decoder_for("SHIFT_JIS"), decoder::shift_jis);
  EXPECT_EQ(decoder_for("CP932"), decoder::cp932);
  // The first three differ from known labels only in case, so matching must stay case-sensitive.
  for (const char* other : {"UTF-8", "shift_jis", "cp932", "ASCII", "EUC-JP", ""}) {
    EXPECT_EQ(decoder_for(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace habakazu
