/*
 * Works on the text of paths and opens nothing. Both rules judge the full path, since a relative
 * path can be short as typed and too long once resolved, and a bare NUL shows its device form only
 * then.
 */
#include "paths_windows.h"

#include <windows.h>

namespace habakazu {
namespace {

bool starts_with(const std::wstring& text, const wchar_t* start) {
  return text.rfind(start, 0) == 0;
}

}  // namespace

std::wstring full_path(const std::wstring& path) {
  // This length counts the closing null, the second call's does not: 5, then 4 for C:\a. A second
  // result not below the first means that the path outgrew the buffer, as when the current folder
  // changes in between.
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (got == 0 || got >= needed) return path;
  full.resize(got);
  return full;
}

std::wstring path_to_open(const std::wstring& path) {
  const std::wstring full = full_path(path);
  // MAX_PATH (260) counts the closing null, so 259 characters still pass as given.
  if (full.size() < MAX_PATH || starts_with(full, L"\\\\?\\") || starts_with(full, L"\\\\.\\")) {
    return path;
  }
  // Tested after the prefixes above, which also start with two backslashes; \\server\share becomes
  // \\?\UNC\server\share.
  if (starts_with(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool names_a_device(const std::wstring& full) {
  if (!starts_with(full, L"\\\\.\\")) return false;
  const std::wstring rest = full.substr(4);
  return rest.find(L'\\') == std::wstring::npos || _wcsnicmp(rest.c_str(), L"pipe\\", 5) == 0;
}

}  // namespace habakazu
