// Runs a parameterised test once with each block code this processor has, from the fastest down
// to none, so that the block loops and the byte loops they hand over to are both tested.
#pragma once

#include <gtest/gtest.h>

#include "blocks.h"

namespace habakazu {

class EachBlockCode : public testing::TestWithParam<block_code> {
 protected:
  void SetUp() override {
    if (GetParam() > fastest_block_code()) GTEST_SKIP() << "this processor lacks the block code";
    use_block_code(GetParam());
  }
  void TearDown() override { use_block_code(fastest_block_code()); }
};

inline const auto kEachBlockCode = testing::Values(block_code::avx2, block_code::none);

inline std::string block_code_name(const testing::TestParamInfo<block_code>& info) {
  return info.param == block_code::avx2 ? "avx2" : "none";
}

}  // namespace habakazu
