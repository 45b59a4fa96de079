// How a path the user gives becomes what CreateFileW opens. Used by the Windows files
// (files_windows.cpp); a header so that the tests check the rules under Wine, which, setting no
// 260-character limit, cannot show them failing.
#pragma once

#include <string>

namespace habakazu {

// The path whole, by Windows' own rules (the current folder, . and .., / as \); as given where
// that fails.
std::wstring full_path(const std::wstring& path);

// What CreateFileW is given: past MAX_PATH characters the whole path behind \\?\ (\\?\UNC\ for a
// network path), which Windows takes as it is, however long; a shorter one as given.
std::wstring path_to_open(const std::wstring& path);

// Whether the whole path is \\.\NAME, a device (GetFullPathNameW makes CON, NUL or COM1 so), or
// \\.\pipe\…: refused before it is opened, so that nothing waits on one. \\.\C:\… is a file.
bool names_a_device(const std::wstring& full);

}  // namespace habakazu
