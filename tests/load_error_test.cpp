/*
 * Checks that printable_path spells control bytes out in hex and keeps everything else, Japanese
 * included.
 */
#include "load_error.h"

#include <gtest/gtest.h>

#include <string>

namespace habakazu {
namespace {

TEST(PrintablePath, EscapesControlBytesOnly) {
  EXPECT_EQ(printable_path("a/b c.txt"), "a/b c.txt");
  EXPECT_EQ(printable_path("原稿.txt"), "原稿.txt");
  // Only the ESC byte of the colour sequence changes; its printable rest stays.
  EXPECT_EQ(printable_path("a\nb\x1b[31m\x7F"), "a\\x0Ab\\x1B[31m\\x7F");
}

}  // namespace
}  // namespace habakazu
