#include <windows.h>

#include <string>
#include <vector>

#include "console.h"
#include "error_causes_windows.h"
#include "wide_text.h"

namespace habakazu {
namespace {

// Standard output or error: a console takes UTF-16 whatever its code page; anything else
// (a file, a pipe) takes bytes.
struct stream {
  HANDLE handle = nullptr;
  bool console = false;
};

stream standard_output, standard_error;
UINT code_page = CP_UTF8;
DWORD output_error = ERROR_SUCCESS;  // the first failure to write standard output
// Redirected standard output, held until output_failure() writes it: one encoding for all of a
// run's output, chosen with all of it at hand (a few lines: a report or the help screen).
std::string held_output;

stream stream_of(DWORD which) {
  stream s;
  s.handle = GetStdHandle(which);
  DWORD mode = 0;
  s.console = s.handle != nullptr && s.handle != INVALID_HANDLE_VALUE &&
              GetConsoleMode(s.handle, &mode) != 0;
  return s;
}

// The program's own UTF-8 text in the code page; UTF-8 as it is, all of it, wherever the code
// page cannot hold every character (Latin code pages hold no Japanese, Korean's lacks 数, 932
// lacks 𠮷): nothing is lost, a reader there can most likely still decode UTF-8, and a log never
// mixes the two within a run's text.
std::string in_code_page(std::string_view utf8) {
  if (code_page == CP_UTF8 || utf8.empty()) return std::string(utf8);
  const std::u16string text = utf16_from_utf8(utf8);
  const std::wstring wide(text.begin(), text.end());
  const int length = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  const int needed = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                         nullptr, 0, nullptr, &lost);
  if (needed <= 0 || lost) return std::string(utf8);
  std::string out(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), length, out.data(), needed,
                          nullptr, &lost) != needed ||
      lost) {
    return std::string(utf8);
  }
  return out;
}

// Writes all of the text; false, with the cause in GetLastError(), when it cannot.
bool write_text(const stream& s, std::string_view utf8) {
  if (s.handle == nullptr || s.handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (s.console) {
    const std::u16string text = utf16_from_utf8(utf8);
    const std::wstring wide(text.begin(), text.end());
    for (std::size_t done = 0; done < wide.size();) {
      DWORD wrote = 0;
      if (!WriteConsoleW(s.handle, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                         &wrote, nullptr)) {
        return false;
      }
      done += wrote;
    }
    return true;
  }
  const std::string bytes = in_code_page(utf8);
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD wrote = 0;
    if (!WriteFile(s.handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote,
                   nullptr)) {
      return false;
    }
    done += wrote;
  }
  return true;
}

}  // namespace

// Redirected output is in the console's output code page (932 on a Japanese system, 65001 where
// the user chose UTF-8) or, with no console at all, the ANSI code page: what Windows' own tools
// write and what the reader's programs expect.
void start_console() {
  standard_output = stream_of(STD_OUTPUT_HANDLE);
  standard_error = stream_of(STD_ERROR_HANDLE);
  code_page = GetConsoleOutputCP();
  if (code_page == 0) code_page = GetACP();
}

// Lines end with LF alone, as on Linux: scripts compare outputs across systems.
void print_line(std::string_view utf8) {
  if (!standard_output.console) {
    held_output.append(utf8).push_back('\n');
  } else if (!write_text(standard_output, std::string(utf8) + "\n") &&
             output_error == ERROR_SUCCESS) {
    output_error = GetLastError();
  }
}

// The path is text on Windows (UTF-16 on the command line), so it is converted with the words and
// the advice: the message is one text in one encoding, and a run from a shell has one message at
// most.
void print_error(std::string_view printable_path, std::string_view utf8,
                 const std::vector<std::string>& advice) {
  const std::string where = printable_path.empty() ? "" : std::string(printable_path) + ": ";
  std::string text = "habakazu: " + where + std::string(utf8) + "\n";
  for (const std::string& line : advice) text += line + "\n";
  write_text(standard_error, text);
}

std::optional<system_failure> output_failure() {
  if (!held_output.empty()) {
    if (!write_text(standard_output, held_output) && output_error == ERROR_SUCCESS) {
      output_error = GetLastError();
    }
    held_output.clear();
  }
  if (output_error == ERROR_SUCCESS) return std::nullopt;
  return windows_failure(output_error);
}

}  // namespace habakazu
