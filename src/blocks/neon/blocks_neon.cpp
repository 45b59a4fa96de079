// The NEON block loops: block_loops.h on NEON's lanes. Built for ARM only.
#include "blocks_neon.h"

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

#include "block_kernels.inc"

}  // namespace habakazu::neon

#include "neon_target_end.h"
