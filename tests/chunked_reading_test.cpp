#include "chunked_reading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "load_error.h"
#include "memory_source.h"
#include "test_support.h"

namespace habakazu {
namespace {

// Numbered bytes, so that a chunk out of place shows.
std::string numbered(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// What the calls saw: look in any order, take in order.
struct seen {
  std::mutex mutex;
  std::set<std::uint64_t> looked;
  std::string taken;
  std::uint64_t next_take = 0;
  bool in_order = true;

  chunk_use look() {
    return [this](unsigned, std::uint64_t offset, const char*, std::size_t) {
      const std::lock_guard<std::mutex> lock(mutex);
      looked.insert(offset);
    };
  }
  chunk_use take() {
    return [this](unsigned, std::uint64_t offset, const char* chunk, std::size_t n) {
      in_order = in_order && offset == next_take;
      next_take = offset + n;
      taken.append(chunk, n);
    };
  }
};

TEST(ReadInChunks, TakesEveryChunkInTheSourcesOrder) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5}, kReadSize,
                                 2 * kReadSize + 1, 3 * kReadSize + 5}) {
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(threads) + " threads");
      const std::string bytes = numbered(size);
      seen s;
      read_in_chunks(memory_source(bytes), threads, s.look(), s.take());
      EXPECT_TRUE(s.in_order);
      EXPECT_TRUE(s.taken == bytes);
      EXPECT_EQ(s.looked.size(), (size + kReadSize - 1) / kReadSize);
    }
  }
}

// What look() learns of a chunk waits in its slot until take(): a slot holds one chunk at a time,
// also when a slow take() lets the readers fill every slot, and one take() runs at a time.
TEST(ReadInChunks, KeepsEachChunkInItsSlotUntilTaken) {
  const std::string bytes = numbered(40 * kReadSize + 3);
  for (const unsigned threads : {2u, 3u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::atomic<std::uint64_t>> in_slot(chunk_slots(threads));
    for (auto& held : in_slot) held = UINT64_MAX;
    std::atomic<bool> overwritten{false};
    std::atomic<int> taking{0};
    bool alone = true;
    seen s;
    const chunk_use look = [&](unsigned slot, std::uint64_t offset, const char*, std::size_t) {
      ASSERT_LT(slot, in_slot.size());
      if (in_slot[slot].exchange(offset) != UINT64_MAX) overwritten = true;
    };
    const chunk_use take = [&](unsigned slot, std::uint64_t offset, const char* chunk,
                               std::size_t n) {
      alone = alone && taking.fetch_add(1) == 0;
      // Long enough for every slot to fill behind it.
      if (offset == 2 * kReadSize) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_EQ(in_slot[slot].exchange(UINT64_MAX), offset);
      s.take()(slot, offset, chunk, n);
      taking.fetch_sub(1);
    };
    read_in_chunks(memory_source(bytes), threads, look, take);
    EXPECT_FALSE(overwritten);
    EXPECT_TRUE(alone);
    EXPECT_TRUE(s.in_order);
    EXPECT_TRUE(s.taken == bytes);
  }
}

// A source whose third chunk comes up short, as at the end of a file, and which holds more bytes
// after it, as a file that grew while it was read.
class short_third_chunk : public memory_source {
 public:
  using memory_source::memory_source;
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    const std::size_t got = memory_source::read_at(into, n, offset);
    return offset == 2 * kReadSize ? got / 2 : got;
  }
};

TEST(ReadInChunks, TheBytesEndWithTheFirstShortChunk) {
  const std::string bytes = numbered(6 * kReadSize);
  for (const unsigned threads : {1u, 2u, 8u}) {
    seen s;
    read_in_chunks(short_third_chunk(bytes), threads, s.look(), s.take());
    EXPECT_TRUE(s.taken == bytes.substr(0, 2 * kReadSize + kReadSize / 2));
  }
}

// A source that fails to read its fourth chunk.
class failing_fourth_chunk : public memory_source {
 public:
  using memory_source::memory_source;
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    if (offset == 3 * kReadSize) {
      throw unreadable_file(path(), file_step::read, {failure_cause::io_error});
    }
    return memory_source::read_at(into, n, offset);
  }
};

TEST(ReadInChunks, RethrowsWhatStoppedAThread) {
  const std::string bytes = numbered(8 * kReadSize);
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    seen s;
    EXPECT_THROW(read_in_chunks(failing_fourth_chunk(bytes), threads, s.look(), s.take()),
                 load_error);
    EXPECT_TRUE(s.in_order);
    EXPECT_LE(s.taken.size(), 3 * kReadSize);
    // And what look or take throw, wherever they are.
    const auto fails_at = [](std::uint64_t at) {
      return [at](unsigned, std::uint64_t offset, const char*, std::size_t) {
        if (offset == at) throw std::runtime_error("stop");
      };
    };
    EXPECT_THROW(read_in_chunks(memory_source(bytes), threads, fails_at(kReadSize), s.take()),
                 std::runtime_error);
    EXPECT_THROW(read_in_chunks(memory_source(bytes), threads, s.look(), fails_at(5 * kReadSize)),
                 std::runtime_error);
  }
}

}  // namespace
}  // namespace habakazu
