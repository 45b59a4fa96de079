#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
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

std::uint64_t size_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
}

std::int64_t time_value(const FILETIME& t) {
  return static_cast<std::int64_t>(std::uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime);
}

// Which file a handle is open on: the same for every handle of the file, whatever its path.
bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// A read-only view of a file mapping: the pages are the file's, dropped and read again as memory
// runs short. While it is mapped, the file cannot be cut.
class windows_mapping final : public mapped_bytes {
 public:
  windows_mapping(HANDLE mapping, void* view, std::size_t skip)
      : mapping_(mapping), view_(view), skip_(skip) {}
  ~windows_mapping() override {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
  }
  const char* data() const override { return static_cast<const char*>(view_) + skip_; }

 private:
  const HANDLE mapping_;
  void* const view_;
  const std::size_t skip_;  // from the view's start to the bytes asked for
};

// An open handle, closed when the file is dropped. Others may read, write, rename and delete
// the file meanwhile: a manuscript open in an editor can be measured.
class windows_file final : public byte_source {
 public:
  explicit windows_file(const std::string& path) : path_(path) {
    const std::wstring given = wide(path);
    if (names_a_device(full_path(given))) fail_not_a_file(path);
    opened_ = path_to_open(given);
    open_path();
  }
  ~windows_file() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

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

  // The size, the last write time and the change time (in 100-nanosecond units): the change time
  // moves also when the last write time is put back. A path that names no file now was removed,
  // not replaced: what is open is still the file.
  std::optional<source_stamp> stamp() const override {
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO times;
    if (!GetFileInformationByHandle(handle_, &info) ||
        !GetFileInformationByHandleEx(handle_, FileBasicInfo, &times, sizeof times)) {
      return std::nullopt;
    }
    source_stamp stamp{size_of(info), time_value(info.ftLastWriteTime), times.ChangeTime.QuadPart,
                       false};
    const HANDLE at_path = CreateFileW(opened_.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (at_path != INVALID_HANDLE_VALUE) {
      BY_HANDLE_FILE_INFORMATION there;
      stamp.replaced = GetFileInformationByHandle(at_path, &there) && !same_file(there, info);
      CloseHandle(at_path);
    }
    return stamp;
  }

  // The times are in the system clock's units (100 ns) and count from the same start.
  std::optional<std::int64_t> age(const source_stamp& stamp) const override {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (time_value(now) - std::max(stamp.written, stamp.changed)) * 100;
  }

  // Only bytes the file holds now.
  std::unique_ptr<mapped_bytes> map(std::uint64_t offset, std::size_t n) const override {
    BY_HANDLE_FILE_INFORMATION info;
    if (n == 0 || !GetFileInformationByHandle(handle_, &info) || offset + n < offset ||
        offset + n > size_of(info)) {
      return nullptr;
    }
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const std::uint64_t start =
        offset / system.dwAllocationGranularity * system.dwAllocationGranularity;
    const auto skip = static_cast<std::size_t>(offset - start);
    if (n > SIZE_MAX - skip) return nullptr;
    const HANDLE mapping = CreateFileMappingW(handle_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) return nullptr;
    void* const view = MapViewOfFile(mapping, FILE_MAP_READ, static_cast<DWORD>(start >> 32),
                                     static_cast<DWORD>(start), n + skip);
    if (view == nullptr) {
      CloseHandle(mapping);
      return nullptr;
    }
    try {
      return std::make_unique<windows_mapping>(mapping, view, skip);
    } catch (...) {
      UnmapViewOfFile(view);
      CloseHandle(mapping);
      throw;
    }
  }

  void reopen() override {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    open_path();
  }

 private:
  void open_path() {
    handle_ = CreateFileW(opened_.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      throw unreadable_file(path_, file_step::open, open_failure(opened_, error));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle_) != FILE_TYPE_DISK) {
      CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
      fail_not_a_file(path_);
    } else if (!GetFileInformationByHandle(handle_, &info)) {
      const DWORD error = GetLastError();
      CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
      throw unreadable_file(path_, file_step::open, windows_failure(error));
    }
    size_ = size_of(info);
  }

  std::string path_;
  std::wstring opened_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::uint64_t size_ = 0;
};

}  // namespace

std::unique_ptr<byte_source> open_file(const std::string& path) {
  return std::make_unique<windows_file>(path);
}

}  // namespace habakazu
