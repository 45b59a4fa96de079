// Reading a file in one thread while another uses what was read: detection on large files reads
// (and scans) in a second thread while the caller's thread splits and feeds. A few chunks of fixed
// size travel between the two, so memory does not grow with the file. Used by detection.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "byte_source.h"

namespace habakazu {

// Large enough that a read costs little per byte, small enough to stay in cache while scanned.
inline constexpr std::size_t kChunkSize = std::size_t{256} << 10;

using chunk_use = std::function<void(const char* chunk, std::size_t n)>;

class read_ahead {
 public:
  // Starts the reading thread, which calls on_read for every chunk it has read, before it hands
  // the chunk over. Throws std::system_error when no thread can be started.
  read_ahead(const byte_source& source, chunk_use on_read);
  read_ahead(const read_ahead&) = delete;
  read_ahead& operator=(const read_ahead&) = delete;
  // Stops the reading thread, wherever it is.
  ~read_ahead();

  // Calls take for every chunk of the source in order; rethrows what stopped the reading thread.
  void for_each_chunk(const chunk_use& take);

 private:
  static constexpr std::size_t kChunks = 4;

  void read_all(const byte_source& source, const chunk_use& on_read);
  char* chunk(std::size_t slot) { return storage_.get() + slot * kChunkSize; }

  std::unique_ptr<char[]> storage_{new char[kChunks * kChunkSize]};
  std::array<std::size_t, kChunks> sizes_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t filled_ = 0;  // chunks read, ever
  std::size_t taken_ = 0;   // chunks used, ever
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread reader_;  // last, so that it starts when the rest is ready
};

}  // namespace habakazu
