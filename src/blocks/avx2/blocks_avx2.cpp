// The AVX2 block loops: block_loops.h on AVX2's lanes. Built for x86-64 only.
#include "kernels.h"

#if defined(__x86_64__)

// The shared headers outside the AVX2 region: what they define is shared with other files.
#include "sjis_framing.h"
#include "sjis_rows.h"
#include "utf8_rows.h"

// clang-format off
#include "avx2_target_begin.h"
#include "avx2_lanes.h"
#include "block_loops.h"
// clang-format on

namespace habakazu::avx2 {

const kernels kKernels = block_loops::kernels_on<lanes>();

}  // namespace habakazu::avx2

#include "avx2_target_end.h"

#endif
