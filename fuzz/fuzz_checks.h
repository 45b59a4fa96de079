// What the fuzz targets share: how a broken invariant ends the run, and the block codes to compare.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "blocks.h"

namespace habakazu::fuzz {

// abort() rather than an exception, so that libFuzzer saves the input that broke the invariant.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Every block code this processor can run, the fastest first.
inline std::vector<block_code> block_codes() {
  std::vector<block_code> codes;
  if (fastest_block_code() == block_code::avx2) codes.push_back(block_code::avx2);
  codes.push_back(block_code::none);
  return codes;
}

}  // namespace habakazu::fuzz
