// habakazu: prints the encoding of a text file and how many full-width characters and half-width
// bytes its text takes.
#include <cstddef>
#include <iterator>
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
#include "refusals.h"
#include "report.h"
#include "text_measuring.h"
#include "wording.h"

namespace {

using habakazu::load_failure;
using habakazu::wording;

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

// On Windows the detector is inside habakazu.exe: nothing to install, in the same two lines.
constexpr const char* kWindowsDetectorLines[] = {
    "uchardet は habakazu.exe に組み込まれているので、インストールしておく",
    "必要はありません。",
};

// After the help screen in a console that Explorer made, whose reader cannot type a command; a
// line of 80 columns, which a console shows whole.
constexpr const char* kHowToGiveAFile =
    "テキストファイルを habakazu.exe のアイコンにドロップするか、「送る」で送ります。";

void helpmsg(wording w) {
  for (std::size_t i = 0; i < std::size(kHelpLines); ++i) {
    const bool detector_line = i == 2 || i == 3;
    habakazu::print_line(w == wording::windows && detector_line ? kWindowsDetectorLines[i - 2]
                                                                : kHelpLines[i]);
  }
}

bool is_help_option(std::string argument) {
  for (char& c : argument) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return argument == "--HELP" || argument == "-H";
}

int fail(const std::string& printable_path, const std::string& words, int status,
         const std::vector<std::string>& advice = {}) {
  habakazu::print_error(printable_path, words, advice);
  return status;
}

// What to do with a file refused for its bytes, told from its first bytes; nothing when they can
// no longer be read.
std::vector<std::string> advice_for(const habakazu::load_error& e,
                                    const habakazu::byte_source* file, wording w) {
  if (e.kind == load_failure::unreadable || file == nullptr) return {};
  std::string head(habakazu::kRefusalHeadSize, '\0');
  try {
    head.resize(file->read_at(head.data(), head.size(), 0));
  } catch (const habakazu::load_error&) {
    return {};
  }
  const bool whole = head.size() < habakazu::kRefusalHeadSize;
  return habakazu::refusal_advice(habakazu::refusal_of(e, head, whole), e, w);
}

int fail(const habakazu::load_error& e, int status, wording w,
         const habakazu::byte_source* file = nullptr) {
  return fail(habakazu::printable_path(e.path), habakazu::failure_words(e, w), status,
              advice_for(e, file, w));
}

// Exit status 0 only when every byte of the output reached standard output.
int finish_output(wording w) {
  if (const std::optional<habakazu::system_failure> failure = habakazu::output_failure()) {
    return fail("", habakazu::output_failure_words(*failure, w), kExitOutputFailed);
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

int measure(const std::string& filename, wording w) {
  std::unique_ptr<habakazu::byte_source> file;
  habakazu::measured_text measured;
  try {
    file = habakazu::open_file(filename);
    measured = habakazu::measure_text(*file);
  } catch (const habakazu::load_error& e) {
    return fail(e, status_for(e.kind), w, file.get());
  }

  for (const std::string& line : habakazu::report_counts(measured.label, measured.weight)) {
    habakazu::print_line(line);
  }
  // The size is asked of the open file once the counts stand; what is printed is the size of the
  // version counted, never that of another file now at the path, nor of a log grown on since.
  if (!file->stamp()) {
    if (const int status = finish_output(w); status != kExitOk) return status;
    // The open file gave no answer: there is no cause to name.
    return fail(habakazu::unreadable_file(filename, habakazu::file_step::size, {}),
                kExitSizeUnknown, w);
  }
  for (const std::string& line : habakazu::report_size(measured.size)) habakazu::print_line(line);
  return finish_output(w);
}

int measure_in_memory(const std::string& filename, wording w) {
  try {
    return measure(filename, w);
  } catch (const std::bad_alloc&) {
    return fail("", habakazu::cause_words(habakazu::failure_cause::out_of_memory, 0, w),
                kExitOutOfMemory);
  }
}

}  // namespace

namespace habakazu {

int run_program(const std::vector<std::string>& arguments, const run_setting& setting) {
  start_console();
  if (arguments.empty() || is_help_option(arguments[0])) {
    helpmsg(setting.words);
    if (setting.own_console) {
      print_line(kHowToGiveAFile);
      print_line("");
    }
    return finish_output(setting.words);
  }
  // Typed, scripted or piped: the first argument alone, as everywhere.
  if (!setting.own_console) return measure_in_memory(arguments[0], setting.words);
  // Explorer passes every file dropped or sent: each is measured under its name, and the
  // reader, who has only this window, sees each one end with an empty line.
  int status = kExitOk;
  for (const std::string& filename : arguments) {
    print_line("ファイル: " + printable_path(filename));
    const int measured = measure_in_memory(filename, setting.words);
    if (measured != kExitOk) print_line("");
    if (status == kExitOk) status = measured;
  }
  return status;
}

}  // namespace habakazu
