#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "error_causes_posix.h"

namespace habakazu {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t converter = kNoConverter;  // none: the text stays UTF-8

// The program's own UTF-8 text in the locale's encoding. It stays UTF-8 under a UTF-8 locale, and
// wherever the encoding cannot hold all of it, as under C or POSIX, whose ASCII has no Japanese:
// UTF-8 is what a terminal there most likely shows, and nothing is lost.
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

}  // namespace

void start_console() {
  // The encoding needs only the character type: loading the other categories would cost a small
  // file's run a tenth of a millisecond. A locale that is not installed leaves C in place.
  if (std::setlocale(LC_CTYPE, "") == nullptr) return;
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0) return;
  converter = iconv_open(codeset, "UTF-8");
}

void print_line(std::string_view utf8) {
  std::fputs(localized(utf8).c_str(), stdout);
  std::fputc('\n', stdout);
}

void print_error(std::string_view printable_path, std::string_view utf8,
                 const std::vector<std::string>& advice) {
  const std::string where = printable_path.empty() ? "" : std::string(printable_path) + ": ";
  // The words and the advice in one encoding, converted as one text.
  std::string words = std::string(utf8) + "\n";
  for (const std::string& line : advice) words += line + "\n";
  std::fprintf(stderr, "habakazu: %s%s", where.c_str(), localized(words).c_str());
}

std::optional<system_failure> output_failure() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return std::nullopt;
  return errno_failure(errno);
}

}  // namespace habakazu
