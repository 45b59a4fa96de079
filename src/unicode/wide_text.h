// UTF-16, as Windows gives the command line and takes file names and console text, to and from
// the UTF-8 the core works in, and code points written as UTF-8. Used by the Windows platform
// files, and by the tests, benchmark and fuzz targets that build UTF-8 text; it calls nothing of
// any platform, so the tests check it everywhere.
#pragma once

#include <string>
#include <string_view>

namespace habakazu {

// The code point's UTF-8 bytes, added to out; a surrogate's three-byte form as it stands.
void append_utf8(std::string& out, char32_t c);

// A lone surrogate (a Windows file name may hold one) becomes its three-byte form, as WTF-8 keeps
// it, so that the name opens again once turned back.
std::string utf8_from_utf16(std::u16string_view utf16);

// The inverse of utf8_from_utf16; each byte of anything else that is not UTF-8 becomes U+FFFD.
std::u16string utf16_from_utf8(std::string_view utf8);

}  // namespace habakazu
