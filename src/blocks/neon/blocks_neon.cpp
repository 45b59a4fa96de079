// The NEON block loops: block_loops.h on NEON's lanes. Built for ARM only.
#include "kernels.h"

// The shared headers outside the NEON region: what they define is shared with other files.
#include "sjis_framing.h"
#include "sjis_rows.h"
#include "utf8_rows.h"

// clang-format off
#include "neon_target_begin.h"
#include "neon_lanes.h"
#include "block_loops.h"
// clang-format on

namespace habakazu::neon {

const kernels kKernels = block_loops::kernels_on<lanes>();

}  // namespace habakazu::neon

#include "neon_target_end.h"
