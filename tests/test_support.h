// What the unit tests share: hex dumps, files in the scratch folder and files changed while they
// are read, the fixtures, sizes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "failure_words.h"
#include "files.h"
#include "load_error.h"

namespace habakazu {

inline std::string hex(const std::string& bytes) {
  std::string out;
  for (const unsigned char b : bytes) {
    out += "0123456789ABCDEF"[b >> 4];
    out += "0123456789ABCDEF"[b & 15];
    out += ' ';
  }
  return out;
}

// Causes by name in test failures.
inline void PrintTo(failure_cause cause, std::ostream* os) { *os << cause_name(cause); }

// A failure's fields, to compare and show.
inline std::string fields(const load_error& e) {
  return "kind=" + std::to_string(static_cast<int>(e.kind)) +
         " step=" + std::to_string(static_cast<int>(e.step)) +
         " cause=" + std::string(cause_name(e.cause)) + " code=" + std::to_string(e.code) +
         " label=" + (e.label ? "[" + *e.label + "]" : "none") + " line=" + std::to_string(e.line) +
         " offset=" + std::to_string(e.offset) + " bytes=" + hex(e.bytes) + " path=" + e.path;
}

// A file of its own in the test's scratch folder, removed when the test ends.
struct scratch_file {
  explicit scratch_file(const std::string& bytes)
      : path(testing::TempDir() + "habakazu_scratch_XXXXXX") {
    const int fd = mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed in " + testing::TempDir());
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) throw std::runtime_error("cannot write " + path);
      done += static_cast<std::size_t>(wrote);
    }
    close(fd);
  }
  scratch_file(const scratch_file&) = delete;
  scratch_file& operator=(const scratch_file&) = delete;
  ~scratch_file() { std::remove(path.c_str()); }
  std::string path;
};

// The file at `path`, opened, whose first read (in whichever thread) is followed by `change` of
// the file: a file cut or grown while it is read. Given an offset, the change comes instead just
// before each read at that offset: a file rewritten while it is read, on every pass.
class changed_while_read : public byte_source {
 public:
  changed_while_read(const std::string& path, std::function<void(const std::string&)> change,
                     std::optional<std::uint64_t> before_read_at = std::nullopt)
      : file_(open_file(path)), change_(std::move(change)), before_read_at_(before_read_at) {}

  const std::string& path() const override { return file_->path(); }
  std::uint64_t size() const override { return file_->size(); }
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    if (before_read_at_) {
      if (offset == *before_read_at_) change_(file_->path());
      return file_->read_at(into, n, offset);
    }
    const std::size_t got = file_->read_at(into, n, offset);
    // Other threads wait here until the change is made: none reads on as if it had not been.
    std::call_once(changed_, change_, file_->path());
    return got;
  }
  std::optional<source_stamp> stamp() const override { return file_->stamp(); }
  std::optional<std::int64_t> age(const source_stamp& stamp) const override {
    return file_->age(stamp);
  }
  void reopen() override { file_->reopen(); }

 private:
  std::unique_ptr<byte_source> file_;
  std::function<void(const std::string&)> change_;
  std::optional<std::uint64_t> before_read_at_;
  mutable std::once_flag changed_;
};

inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies of unit, the last one cut, making exactly size bytes.
inline std::string repeated_to(const std::string& unit, std::size_t size) {
  std::string out;
  while (out.size() + unit.size() <= size) out += unit;
  return out + unit.substr(0, size - out.size());
}

// Whole copies of unit, at least size bytes: text that ends where a copy ends.
inline std::string copies(const std::string& unit, std::size_t size) {
  std::string out;
  while (out.size() < size) out += unit;
  return out;
}

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

}  // namespace habakazu
