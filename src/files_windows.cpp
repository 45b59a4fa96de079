#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "error_causes_windows.h"
#include "files.h"
#include "load_error.h"
#include "paths_windows.h"
#include "wide_text.h"

namespace habakazu {
namespace {

std::wstring wide(std::string_view utf8) {
  const std::u16string text = utf16_from_utf8(utf8);
  return std::wstring(text.begin(), text.end());
}

bool is_directory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether a folder on the way to the path is a file: what Windows reports as a path not found.
bool file_on_the_way(const std::wstring& path) {
  for (std::size_t end = path.find_last_of(L"\\/"); end != std::wstring::npos && end > 0;
       end = path.find_last_of(L"\\/", end - 1)) {
    const DWORD attributes = GetFileAttributesW(path.substr(0, end).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
  return false;
}

// The causes Linux gives for the same cases: a folder is "a directory", a file on the way to
// the path is "not a directory".
system_failure open_failure(const std::wstring& path, DWORD error) {
  if (error == ERROR_ACCESS_DENIED && is_directory(path)) {
    return {failure_cause::is_a_directory, error};
  }
  if (error == ERROR_PATH_NOT_FOUND && file_on_the_way(path)) {
    return {failure_cause::not_a_directory_on_path, error};
  }
  return windows_failure(error);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The size, and the last write time in 100-nanosecond units: a rewrite of the same size shows
// only there.
source_stamp stamp_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return {std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
          static_cast<std::int64_t>(std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                    info.ftLastWriteTime.dwLowDateTime)};
}

// An open handle, closed when the file is dropped. Others may read, write, rename and delete
// the file meanwhile: a manuscript open in an editor can be measured.
class windows_file final : public byte_source {
 public:
  explicit windows_file(const std::string& path) : path_(path) {
    const std::wstring given = wide(path);
    if (names_a_device(full_path(given))) fail_not_a_file(path);
    const std::wstring opened = path_to_open(given);
    handle_ = CreateFileW(opened.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      throw unreadable_file(path, file_step::open, open_failure(opened, error));
    }
    if (GetFileType(handle_) != FILE_TYPE_DISK) {
      CloseHandle(handle_);
      fail_not_a_file(path);
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_, &info)) {
      const DWORD error = GetLastError();
      CloseHandle(handle_);
      throw unreadable_file(path, file_step::open, windows_failure(error));
    }
    size_ = stamp_of(info).size;
  }
  ~windows_file() override { CloseHandle(handle_); }

  const std::string& path() const override { return path_; }
  std::uint64_t size() const override { return size_; }

  // Each read names its offset, so threads never share a file position.
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    std::size_t done = 0;
    while (done < n) {
      const std::uint64_t at = offset + done;
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(n - done, DWORD{1} << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, into + done, wanted, &got, &where)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        throw unreadable_file(path_, file_step::read, windows_failure(error));
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  std::optional<source_stamp> stamp() const override {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_, &info)) return std::nullopt;
    return stamp_of(info);
  }

 private:
  std::string path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::uint64_t size_ = 0;
};

}  // namespace

std::unique_ptr<byte_source> open_file(const std::string& path) {
  return std::make_unique<windows_file>(path);
}

std::uint64_t file_size(const std::string& path) {
  const std::wstring opened = path_to_open(wide(path));
  const HANDLE handle = CreateFileW(opened.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  LARGE_INTEGER size{};
  const bool known = handle != INVALID_HANDLE_VALUE && GetFileSizeEx(handle, &size);
  const DWORD error = GetLastError();
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!known) throw unreadable_file(path, file_step::size, windows_failure(error));
  return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace habakazu
