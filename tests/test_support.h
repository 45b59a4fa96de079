// What the unit tests share: hex dumps, files in the scratch folder, the fixtures, sizes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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

// A file in the test's scratch folder, removed when the test ends.
struct scratch_file {
  explicit scratch_file(const std::string& bytes)
      : path(testing::TempDir() + "habakazu_scratch_" + std::to_string(getpid())) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  scratch_file(const scratch_file&) = delete;
  scratch_file& operator=(const scratch_file&) = delete;
  ~scratch_file() { std::remove(path.c_str()); }
  std::string path;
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

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

}  // namespace habakazu
