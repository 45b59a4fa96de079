#include <cwchar>
#include <string>
#include <vector>

#include "entry.h"
#include "own_console_windows.h"
#include "wide_text.h"

// The command line in UTF-16 (linked with -municode): every file name, whatever the code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(
        habakazu::utf8_from_utf16(std::u16string(argv[i], argv[i] + std::wcslen(argv[i]))));
  }
  // Windows programs are asked for help with /?; no file name can hold a "?".
  if (!arguments.empty() && arguments[0] == "/?") arguments[0] = "--help";
  // Asked before anything is written: the console's title is what tells.
  const bool own_console = habakazu::in_own_console();
  const int status = habakazu::run_program(arguments, {habakazu::wording::windows, own_console});
  if (own_console) habakazu::wait_for_key();
  return status;
}
