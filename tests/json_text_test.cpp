/*
 * Checks that json_string wraps text in quotes and escapes quotes, backslashes and control
 * characters, leaving DEL and UTF-8 bytes unchanged.
 */
#include "json_text.h"

#include <gtest/gtest.h>

namespace habakazu {
namespace {

TEST(JsonString, EscapesWhatWouldEndOrBreakTheString) {
  const struct {
    const char* name;
    // A std::string rather than a C string, because one case contains a zero byte.
    std::string text;
    std::string json;
  } cases[] = {
      {"empty", "", R"("")"},
      {"Japanese as it is", "全角文字数: 5", R"("全角文字数: 5")"},
      {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
      {"line feeds", "a\nb\n", R"("a\nb\n")"},
      {"other controls", std::string("\r\t\x01\x1f", 4) + std::string(1, '\0'),
       R"("\u000d\u0009\u0001\u001f\u0000")"},
      {"DEL and high bytes pass", "\x7f\xe3\x81\x82", "\"\x7f\xe3\x81\x82\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(json_string(c.text), c.json);
  }
}

}  // namespace
}  // namespace habakazu
