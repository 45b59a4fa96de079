// The block codes this processor can run, for the tests, fuzz targets and benchmarks, which reach
// it through test_hooks.h: the blocks' own part of the ways into the code that only they take.
// Defined in block_codes.cpp, from the one list of block codes (kernels.h).
#pragma once

#include <cstddef>
#include <vector>

#include "blocks.h"

namespace habakazu {

// Every block code this processor can run, the fastest first and none last; the fastest; and
// which of them runs from now on (a code the processor lacks is taken as none).
std::vector<block_code> available_block_codes();
block_code fastest_block_code();
void use_block_code(block_code code);

// Its name ("avx2", "none"), and how many bytes a block of it holds (0 for none).
const char* name_of(block_code code);
std::size_t block_width(block_code code);

}  // namespace habakazu
