// Runs a parameterised test once with each block code this processor has, from the fastest down
// to none, so that the block loops and the byte loops they hand over to are both tested.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "blocks.h"
#include "test_hooks.h"

namespace habakazu {

class EachBlockCode : public testing::TestWithParam<block_code> {
 protected:
  void SetUp() override { use_block_code(GetParam()); }
  void TearDown() override { use_block_code(fastest_block_code()); }
};

inline const auto kEachBlockCode = testing::ValuesIn(available_block_codes());

inline std::string block_code_name(const testing::TestParamInfo<block_code>& info) {
  return name_of(info.param);
}

}  // namespace habakazu
