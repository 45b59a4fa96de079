// Standard output and standard error in the character encoding of the user's locale. Used by
// the entry, the only writer of output.
#pragma once

#include <string>
#include <string_view>

namespace habakazu {

// Takes the locale that the environment names (LC_ALL, LC_CTYPE, LANG) and with it the encoding
// that localized() writes. Call once, before any output.
void use_locale_encoding();

// The program's own UTF-8 text in the locale's encoding. It stays UTF-8 under a UTF-8 locale, and
// wherever the encoding cannot hold all of it, as under C or POSIX, whose ASCII has no Japanese:
// UTF-8 is what a terminal there most likely shows, and nothing is lost.
std::string localized(std::string_view utf8);

}  // namespace habakazu
