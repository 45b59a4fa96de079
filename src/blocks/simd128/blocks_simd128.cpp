// The WebAssembly SIMD128 block loops: block_loops.h on SIMD128's lanes. Built for the page only.
#include "kernels.h"

#include "block_loops.h"
#include "simd128_lanes.h"

namespace habakazu::simd128 {

const kernels kKernels = block_loops::kernels_on<lanes>();

}  // namespace habakazu::simd128
