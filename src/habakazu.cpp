// habakazu: prints the encoding of a text file and how many full-width characters and half-width
// bytes its text takes.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "load_error.h"
#include "output_encoding.h"
#include "report.h"
#include "text_measuring.h"

namespace {

using habakazu::load_failure;

// Exit statuses; the README lists them.
enum exit_status : int {
  kExitOk = 0,
  kExitUnreadable = 1,
  kExitUnsupportedEncoding = 2,
  kExitInvalidBytes = 3,
  kExitSizeUnknown = 4,
  kExitOutputFailed = 5,
  kExitOutOfMemory = 6,
};

constexpr const char* kHelpLines[] = {
    "",
    "テキストファイルに含まれる文字数を表示するプログラムです。",
    "sudo apt install libuchardet0 を実行して、uchardet をインストールしておく",
    "必要があります。",
    "キャリッジ・リターン(CR)とラインフィード(LF)はカウントしません。",
    "したがって、半角バイト数はファイルサイズから CR と LF の数を引いたものに",
    "なります。",
    "",
    "書式",
    "--------------------------------",
    "habakazu ファイル名",
    "",
    "結果として表示する項目は",
    "文字コード",
    "全角文字数",
    "半角バイト数",
    "ファイルサイズ",
    "です",
    "",
    "全角文字数、半角バイト数には CR LF の数は含まれていません。",
    "全角文字数には半角文字も1個とカウントしています。",
};

void print_line(const std::string& line) {
  std::fputs(habakazu::localized(line).c_str(), stdout);
  std::fputc('\n', stdout);
}

void helpmsg() {
  for (const char* line : kHelpLines) print_line(line);
}

bool is_help_option(std::string argument) {
  for (char& c : argument) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return argument == "--HELP" || argument == "-H";
}

// The path, if any, goes out in the bytes the user gave; the words in the locale's encoding.
int fail(const std::string& printable_path, const std::string& words, int status) {
  const std::string where = printable_path.empty() ? "" : printable_path + ": ";
  std::fprintf(stderr, "habakazu: %s%s\n", where.c_str(), habakazu::localized(words).c_str());
  return status;
}

// Exit status 0 only when every byte of the output reached standard output.
int finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return fail("", "標準出力に書き込めません (" + habakazu::system_error_cause(errno) + ")",
                kExitOutputFailed);
  }
  return kExitOk;
}

int status_for(load_failure failure) {
  switch (failure) {
    case load_failure::unreadable:
      return kExitUnreadable;
    case load_failure::unsupported_encoding:
      return kExitUnsupportedEncoding;
    case load_failure::invalid_bytes:
      return kExitInvalidBytes;
  }
  return kExitUnreadable;
}

int measure(const std::string& filename) {
  habakazu::measured_text measured;
  try {
    measured = habakazu::measure_text(filename);
  } catch (const habakazu::load_error& e) {
    return fail(e.path, e.detail, status_for(e.failure));
  }

  for (const std::string& line : habakazu::report_counts(measured.label, measured.text)) {
    print_line(line);
  }
  // The size is the file system's answer now, not the number of bytes decoded.
  struct stat st {};
  if (::stat(filename.c_str(), &st) != 0) {
    const int error = errno;
    if (const int status = finish_output(); status != kExitOk) return status;
    return fail(habakazu::printable_path(filename),
                "ファイルサイズを取得できません (" + habakazu::system_error_cause(error) + ")",
                kExitSizeUnknown);
  }
  for (const std::string& line : habakazu::report_size(static_cast<std::uint64_t>(st.st_size))) {
    print_line(line);
  }
  return finish_output();
}

}  // namespace

int main(int argc, char** argv) {
  habakazu::use_locale_encoding();
  if (argc < 2 || is_help_option(argv[1])) {
    helpmsg();
    return finish_output();
  }
  try {
    return measure(argv[1]);
  } catch (const std::bad_alloc&) {
    return fail("", "メモリが足りません", kExitOutOfMemory);
  }
}
