#include "output_encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace habakazu {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t converter = kNoConverter;  // none: the text stays UTF-8

}  // namespace

void use_locale_encoding() {
  // One category naming a locale that is not installed fails them all; the encoding needs only
  // the character type. A locale that is not installed at all leaves C in place.
  if (std::setlocale(LC_ALL, "") == nullptr && std::setlocale(LC_CTYPE, "") == nullptr) return;
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0) return;
  converter = iconv_open(codeset, "UTF-8");
}

std::string localized(std::string_view utf8) {
  if (converter == kNoConverter) return std::string(utf8);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  std::size_t written = 0;
  for (;;) {
    // Once the input is used up, a call without input returns a stateful encoding to its
    // initial shift state.
    const bool flushing = in_left == 0;
    char* to = out.data() + written;
    std::size_t out_left = out.size() - written;
    const std::size_t result = flushing ? iconv(converter, nullptr, nullptr, &to, &out_left)
                                        : iconv(converter, &in, &in_left, &to, &out_left);
    written = out.size() - out_left;
    if (result == static_cast<std::size_t>(-1)) {
      if (errno != E2BIG) return std::string(utf8);  // a character the encoding lacks
      out.resize(out.size() * 2);
    } else if (result > 0) {
      return std::string(utf8);  // characters were replaced by look-alikes
    } else if (flushing) {
      break;
    }
  }
  out.resize(written);
  return out;
}

}  // namespace habakazu
