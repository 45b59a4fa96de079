// The WebAssembly SIMD128 block loops: block_loops.h on SIMD128's lanes. Built for the page only.
#include "blocks_simd128.h"

#include "block_loops.h"
#include "simd128_lanes.h"

namespace habakazu::simd128 {

#include "block_kernels.inc"

}  // namespace habakazu::simd128
