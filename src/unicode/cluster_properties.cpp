/*
 * Places the generated cluster table in the namespace, its block size checked at build.
 */
#include "cluster_properties.h"

namespace habakazu {

#include "cluster_table.inc"

static_assert(kClusterBlockBits == 8, "cluster_entry splits code points at bit 8");

}  // namespace habakazu
