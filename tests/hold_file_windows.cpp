// Started under Wine by the end-to-end tests: another Windows program holding a file open, as an
// editor holds the manuscript it shows. hold_file.exe SHARING FILE SIGNAL opens FILE for reading
// and writing, letting others read it (SHARING "read", as editors do) or not at all ("none");
// then creates SIGNAL, and keeps the file open until SIGNAL is removed.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const DWORD sharing = std::wcscmp(argv[1], L"none") == 0 ? 0 : FILE_SHARE_READ;
  const HANDLE file = CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE, sharing, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const HANDLE signal =
      CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (signal == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(signal);
  while (GetFileAttributesW(argv[3]) != INVALID_FILE_ATTRIBUTES) Sleep(10);
  CloseHandle(file);
  return 0;
}
