// Started under Wine by the end-to-end tests: Explorer starting a program, which gets a console
// of its own. new_console.exe HOW EXE [ARGUMENTS...] starts EXE with a new console, HOW being
// "plain", "shortcut" (as from a shortcut: the title names it) or "redirected" (standard output
// to out.txt); or HOW "shell" starts EXE in a console of this program's, renamed as cmd renames
// its own. Once EXE shows the prompt that it waits for a key, it gets one. Prints what the
// console shows, whether EXE waited and its exit status, in UTF-8; gives up after a minute.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr ULONGLONG kPatience = 60000;  // ms; nothing here takes more than a second or two

// The console's text up to its cursor, line by line, without the blanks that fill each line.
std::wstring screen() {
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  std::wstring text;
  if (output != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(output, &info)) {
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(output, line.data(), static_cast<DWORD>(line.size()), COORD{0, y},
                                  &read);
      const std::wstring shown = line.substr(0, line.find_last_not_of(L' ') + 1);
      // The cursor's line ends the text: a line of its own only once something is on it.
      if (y < info.dwCursorPosition.Y || !shown.empty()) text += shown + L"\n";
    }
  }
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  return text;
}

void press_key() {
  INPUT_RECORD keys[2] = {};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = i == 0;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD wrote = 0;
  WriteConsoleInputW(input, keys, 2, &wrote);
  CloseHandle(input);
}

void print_utf8(const std::wstring& text) {
  std::string bytes(text.size() * 4 + 1, '\0');
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr);
  std::fwrite(bytes.data(), 1, static_cast<std::size_t>(length), stdout);
}

int give_up(const char* why, const PROCESS_INFORMATION& started) {
  std::fprintf(stderr, "new_console: %s\n", why);
  TerminateProcess(started.hProcess, 99);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  _setmode(_fileno(stdout), _O_BINARY);  // LF as it is
  const std::wstring how = argv[1];
  std::wstring command;
  for (int i = 2; i < argc; ++i) command += std::wstring(i > 2 ? L" \"" : L"\"") + argv[i] + L"\"";

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring shortcut = L"Z:\\habakazu の原稿.lnk";
  if (how == L"shortcut") {
    startup.dwFlags |= STARTF_TITLEISLINKNAME;
    startup.lpTitle = shortcut.data();
  }
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE out_file = INVALID_HANDLE_VALUE;
  if (how == L"redirected") {
    out_file = CreateFileW(L"out.txt", GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdOutput = out_file;
  }
  DWORD console = CREATE_NEW_CONSOLE;
  if (how == L"shell") {
    FreeConsole();
    AllocConsole();
    SetConsoleTitleW(L"コマンド プロンプト - habakazu.exe");
    console = 0;
  }
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, out_file != INVALID_HANDLE_VALUE,
                      console, nullptr, nullptr, &startup, &started)) {
    std::fprintf(stderr, "new_console: cannot start the program (%lu)\n", GetLastError());
    return 1;
  }
  if (out_file != INVALID_HANDLE_VALUE) CloseHandle(out_file);
  const ULONGLONG deadline = GetTickCount64() + kPatience;
  // Attached while the program runs, its console outlives it, to be read once it has ended. A
  // program that ends before is read as having shown nothing.
  if (console != 0) {
    FreeConsole();
    while (!AttachConsole(started.dwProcessId) &&
           WaitForSingleObject(started.hProcess, 10) == WAIT_TIMEOUT) {
      if (GetTickCount64() > deadline) return give_up("cannot attach to its console", started);
    }
  }

  const std::wstring prompt = L"何かキーを押すと閉じます。";
  bool waited = false;
  while (WaitForSingleObject(started.hProcess, 20) == WAIT_TIMEOUT) {
    if (GetTickCount64() > deadline) {
      return give_up("the program neither ended nor asked for a key", started);
    }
    if (!waited && screen().find(prompt) != std::wstring::npos) {
      waited = true;
      press_key();
    }
  }
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  print_utf8(screen());
  std::printf("waited for a key: %s\nexit status: %lu\n", waited ? "yes" : "no", status);
  return 0;
}
