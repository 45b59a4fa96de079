// habakazu: prints the encoding of a text file and how many full-width characters and half-width
// bytes its text takes.
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "entry.h"
#include "failure_words.h"
#include "files.h"
#include "load_error.h"
#include "report.h"
#include "text_measuring.h"

namespace {

using habakazu::load_failure;

// Exit statuses; doc/usage.md lists them.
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

void helpmsg() {
  for (const char* line : kHelpLines) habakazu::print_line(line);
}

bool is_help_option(std::string argument) {
  for (char& c : argument) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return argument == "--HELP" || argument == "-H";
}

int fail(const std::string& printable_path, const std::string& words, int status) {
  habakazu::print_error(printable_path, words);
  return status;
}

int fail(const habakazu::load_error& e, int status) {
  return fail(habakazu::printable_path(e.path), habakazu::failure_words(e), status);
}

// Exit status 0 only when every byte of the output reached standard output.
int finish_output() {
  if (const std::optional<habakazu::system_failure> failure = habakazu::output_failure()) {
    return fail("", habakazu::output_failure_words(*failure), kExitOutputFailed);
  }
  return kExitOk;
}

int status_for(load_failure kind) {
  switch (kind) {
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
  std::unique_ptr<habakazu::byte_source> file;
  habakazu::measured_text measured;
  try {
    file = habakazu::open_file(filename);
    measured = habakazu::measure_text(*file);
  } catch (const habakazu::load_error& e) {
    return fail(e, status_for(e.kind));
  }

  for (const std::string& line : habakazu::report_counts(measured.label, measured.weight)) {
    habakazu::print_line(line);
  }
  // The size is asked of the open file once the counts stand; what is printed is the size of the
  // version counted, never that of another file now at the path, nor of a log grown on since.
  if (!file->stamp()) {
    if (const int status = finish_output(); status != kExitOk) return status;
    // The open file gave no answer: there is no cause to name.
    return fail(habakazu::unreadable_file(filename, habakazu::file_step::size, {}),
                kExitSizeUnknown);
  }
  for (const std::string& line : habakazu::report_size(measured.size)) habakazu::print_line(line);
  return finish_output();
}

}  // namespace

namespace habakazu {

int run_program(const std::vector<std::string>& arguments) {
  start_console();
  if (arguments.empty() || is_help_option(arguments[0])) {
    helpmsg();
    return finish_output();
  }
  try {
    return measure(arguments[0]);
  } catch (const std::bad_alloc&) {
    return fail("", cause_words(failure_cause::out_of_memory, 0), kExitOutOfMemory);
  }
}

}  // namespace habakazu
