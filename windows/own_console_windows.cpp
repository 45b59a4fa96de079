#include "own_console_windows.h"

#include <windows.h>

#include <string>

namespace habakazu {
namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Whether the console still bears a title Windows gives a console it makes for a program: the
// title its starter asked for, which Windows fills in with the program's path, or, when a
// shortcut started it, that shortcut's path or name (less the folder and ".lnk").
bool has_title_made_for_this_run() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetConsoleTitleW(buffer, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return false;
  const std::wstring title(buffer, length);
  const auto is_title = [&title](const std::wstring& name) {
    return !name.empty() &&
           CompareStringOrdinal(title.data(), static_cast<int>(title.size()), name.data(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
  };
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  std::wstring asked = startup.lpTitle != nullptr ? startup.lpTitle : L"";
  if (is_title(asked)) return true;
  if ((startup.dwFlags & STARTF_TITLEISLINKNAME) != 0) {
    asked.erase(0, asked.find_last_of(L"\\/") + 1);
    if (const std::size_t dot = asked.rfind(L'.'); dot != std::wstring::npos) asked.resize(dot);
    if (is_title(asked)) return true;
  }
  const DWORD path_length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  return path_length < MAX_PATH * 4 && is_title(std::wstring(buffer, path_length));
}

// GetConsoleProcessList cannot tell: a console of Wine's for a Unix terminal also holds this
// process alone. A console made for this run still bears the title it was made with, while a
// shell renames its own console for each command (cmd: "…cmd.exe - habakazu.exe …") or keeps its
// own name (PowerShell); Wine's console for a terminal has none. CREATE_NO_WINDOW makes no
// window: nobody would see the report, nor be there to press a key.
bool console_made_for_this_run() {
  return GetConsoleWindow() != nullptr && has_title_made_for_this_run();
}

bool is_key_press(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return false;  // held with another key, or a lock; not the key the reader chose
    default:
      return true;
  }
}

}  // namespace

bool in_own_console() {
  return is_console(GetStdHandle(STD_INPUT_HANDLE)) &&
         is_console(GetStdHandle(STD_OUTPUT_HANDLE)) &&
         is_console(GetStdHandle(STD_ERROR_HANDLE)) && console_made_for_this_run();
}

void wait_for_key() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // A key pressed while the file was read would close the window before the report is read.
  FlushConsoleInputBuffer(input);
  const std::wstring prompt = L"何かキーを押すと閉じます。";
  DWORD wrote = 0;
  WriteConsoleW(output, prompt.data(), static_cast<DWORD>(prompt.size()), &wrote, nullptr);
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(input, &record, 1, &read) && !(read == 1 && is_key_press(record))) {
  }
}

}  // namespace habakazu
