// The block codes this processor can run, for the tests, fuzzers and benchmarks, which reach it
// through test_hooks.h: the blocks' own part of the ways into the code that only they take.
#pragma once

#include <vector>

#include "blocks.h"

namespace habakazu {

// Every block code this processor can run, the fastest first and none last: the one
// list that tests, fuzzers and benchmarks loop over; the fastest; and which of them runs from now
// on (a code the processor lacks is taken as none).
std::vector<block_code> available_block_codes();
block_code fastest_block_code();
void use_block_code(block_code code);

}  // namespace habakazu
