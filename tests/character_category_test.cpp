#include "character_category.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace habakazu {
namespace {

// Marks and format controls, and neighbours of other categories that the table must not smear
// them over.
TEST(IsMarkOrFormat, FollowsGeneralCategory) {
  for (const char32_t c :
       {0x0300, 0x0301, 0x036F, 0x3099, 0x309A, 0xFE0F, 0xE0100, 0xE01EF,              // Mn
        0x20DD, 0x20E3, 0xA672,                                                        // Me
        0x00AD, 0x0600, 0x200B, 0x200D, 0x2060, 0xFEFF, 0x110BD, 0xE0001, 0xE007F}) {  // Cf
    EXPECT_TRUE(is_mark_or_format(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
  for (const char32_t c :
       {0x0041, 0x02FF, 0x0370, 0x0903,                                    // Mc
        0x309B, 0x1F3FB,                                                   // Sk
        0x3042, 0x3000, 0x2028, 0x00A0, 0x000A, 0xE000, 0xE0002, 0xE01F0,  // unassigned
        0x10FFFF, 0x110000}) {
    EXPECT_FALSE(is_mark_or_format(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
}

}  // namespace
}  // namespace habakazu
