#include "chunked_reading.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace habakazu {
namespace {

// What the threads share: which chunk is read next and whose turn it is to take one.
class relay {
 public:
  relay(const byte_source& source, const chunk_use& look, const chunk_use& take)
      : source_(source), look_(look), take_(take) {}

  void work(unsigned worker) {
    try {
      const std::unique_ptr<char[]> chunk(new char[kReadSize]);
      for (;;) {
        std::uint64_t k = 0;
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          if (ended_ || failure_) return;
          k = next_++;
        }
        const std::uint64_t offset = k * kReadSize;
        const std::size_t got = source_.read_at(chunk.get(), kReadSize, offset);
        if (got > 0) look_(worker, offset, chunk.get(), got);
        {
          std::unique_lock<std::mutex> lock(mutex_);
          turn_changed_.wait(lock, [&] { return turn_ == k || ended_ || failure_; });
          // A chunk read after a short one may hold bytes the file gained since: the bytes have
          // already ended.
          if (ended_ || failure_) return;
        }
        if (got > 0) take_(worker, offset, chunk.get(), got);
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          ended_ = got < kReadSize;
          turn_ = k + 1;
        }
        turn_changed_.notify_all();
      }
    } catch (...) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      turn_changed_.notify_all();
    }
  }

  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  const byte_source& source_;
  const chunk_use& look_;
  const chunk_use& take_;
  std::mutex mutex_;
  std::condition_variable turn_changed_;
  std::uint64_t next_ = 0;  // the chunk the next free thread reads
  std::uint64_t turn_ = 0;  // the chunk to be taken next
  bool ended_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void read_in_chunks(const byte_source& source, unsigned threads, const chunk_use& look,
                    const chunk_use& take) {
  relay shared(source, look, take);
  std::vector<std::thread> helpers;
  try {
    for (unsigned worker = 1; worker < threads; ++worker) {
      helpers.emplace_back([&shared, worker] { shared.work(worker); });
    }
  } catch (const std::system_error&) {
    // No more threads to be had: those started and the caller's read it all.
  }
  shared.work(0);
  for (std::thread& helper : helpers) helper.join();
  shared.rethrow();
}

}  // namespace habakazu
