/*
 * Places the generated mark table in the namespace, its block size checked at build.
 */
#include "character_category.h"

namespace habakazu {

#include "category_table.inc"

static_assert(kMarkOrFormatBlockBits == 8, "is_mark_or_format splits code points at bit 8");

}  // namespace habakazu
