#include "files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "byte_source.h"
#include "test_support.h"

namespace habakazu {
namespace {

// How long ago a file was written, by the clock that keeps its times: measuring asks it to learn
// whether a write may still be going on.
TEST(OpenFile, AgeOfItsLastWriteOrChange) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  constexpr std::int64_t kHour = 3600 * kSecond;
  const scratch_file file("text\n");
  const std::unique_ptr<byte_source> just_written = open_file(file.path);
  const std::optional<std::int64_t> age = just_written->age(*just_written->stamp());
  ASSERT_TRUE(age.has_value());
  EXPECT_GT(*age, -kSecond);
  EXPECT_LT(*age, 60 * kSecond);
  // A time of writing put back, as copy tools do, leaves the change time (where there is one)
  // saying when it was done.
  std::filesystem::last_write_time(
      file.path, std::filesystem::last_write_time(file.path) - std::chrono::hours(1000));
  const std::unique_ptr<byte_source> put_back = open_file(file.path);
  const source_stamp stamp = *put_back->stamp();
  const std::int64_t then = *put_back->age(stamp);
  EXPECT_LT(then, stamp.changed != 0 ? 60 * kSecond : 1001 * kHour);
  EXPECT_GT(then, stamp.changed != 0 ? -kSecond : 999 * kHour);
}

}  // namespace
}  // namespace habakazu
