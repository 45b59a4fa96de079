// Text as a JSON string: how the page's entry answers its worker in fields the worker reads with
// JSON.parse, not by cutting text apart.
#pragma once

#include <string>
#include <string_view>

namespace habakazu {

// The UTF-8 text between quotes, with the quote, the backslash and every control character
// escaped; other bytes go through as they are.
std::string json_string(std::string_view text);

}  // namespace habakazu
