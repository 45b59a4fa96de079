#include "paths_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace habakazu {
namespace {

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A path of `length` characters under C:\ (ASCII: its narrowing shows it in messages).
std::wstring long_path(const wchar_t* start, std::size_t length) {
  std::wstring path = start;
  while (path.size() < length) path += L"\\folder";
  return path + L"\\file.txt";
}

// Past 260 characters Windows opens a path only behind \\?\, whole, with backslashes; a network
// path behind \\?\UNC\. Shorter ones stay as given, so that device names keep their meaning.
TEST(PathToOpen, LongPathsGoBehindTheLongPathPrefix) {
  const std::wstring local = long_path(L"C:\\texts", 300);
  const std::wstring network = long_path(L"\\\\server\\share", 300);
  const struct {
    const char* name;
    std::wstring given;
    std::wstring opened;
  } cases[] = {
      {"short", L"C:\\texts\\file.txt", L"C:\\texts\\file.txt"},
      {"short and relative", L"file.txt", L"file.txt"},
      {"a device name", L"CON", L"CON"},
      {"long", local, L"\\\\?\\" + local},
      {"long with slashes and dots", L"C:/texts/./" + local.substr(9), L"\\\\?\\" + local},
      {"long, on the network", network, L"\\\\?\\UNC\\" + network.substr(2)},
      {"long, prefixed already", L"\\\\?\\" + local, L"\\\\?\\" + local},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(narrow(path_to_open(c.given)), narrow(c.opened));
  }
}

// A long relative path is made whole from the current folder.
TEST(PathToOpen, ALongRelativePathIsMadeWhole) {
  const std::wstring relative = long_path(L"texts", 300);
  wchar_t folder[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, folder), 0u);
  std::wstring whole = folder;
  if (whole.back() != L'\\') whole += L'\\';
  EXPECT_EQ(narrow(path_to_open(relative)), narrow(L"\\\\?\\" + whole + relative));
}

TEST(NamesADevice, DevicesAndPipesButNotFiles) {
  const struct {
    const wchar_t* path;
    bool device;
  } cases[] = {
      {L"CON", true},
      {L"con", true},
      {L"NUL", true},
      {L"COM1", true},
      {L"LPT1", true},
      {L"\\\\.\\NUL", true},
      {L"\\\\.\\pipe\\x", true},
      {L"\\\\.\\PIPE\\x", true},
      {L"\\\\.\\C:\\a.txt", false},
      {L"a.txt", false},
      {L"C:\\CON\\a.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_a_device(full_path(c.path)), c.device) << narrow(c.path);
  }
}

}  // namespace
}  // namespace habakazu
