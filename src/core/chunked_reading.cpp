#include "chunked_reading.h"

#include <algorithm>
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

// A chunk read and looked at, waiting for its turn.
struct slot {
  std::unique_ptr<char[]> bytes{new char[kReadSize]};
  std::size_t got = 0;
  bool looked = false;  // and not yet taken
};

// What the threads share: which chunk is read next, which is taken next, and whether a thread is
// taking. A thread that has looked at a chunk takes it, and the chunks after it that are ready,
// unless another thread is taking already: the chunks are taken in a row without a thread ever
// waking another to hand over the turn.
class relay {
 public:
  relay(const byte_source& source, unsigned slots, const chunk_use& look, const chunk_use& take)
      : source_(source), look_(look), take_(take), slots_(slots) {}

  void work() {
    try {
      for (;;) {
        std::uint64_t k = 0;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          ++waiting_;
          slot_freed_.wait(lock, [&] { return stopped() || next_ - taken_ < slots_.size(); });
          --waiting_;
          if (stopped() || next_ > last_) return;
          k = next_++;
        }
        const auto at = static_cast<unsigned>(k % slots_.size());
        slot& s = slots_[at];
        const std::uint64_t offset = k * kReadSize;
        s.got = source_.read_at(s.bytes.get(), kReadSize, offset);
        if (s.got > 0) look_(at, offset, s.bytes.get(), s.got);
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          s.looked = true;
          // Chunks after a short one need not be read: the bytes have ended.
          if (s.got < kReadSize) last_ = std::min(last_, k);
          if (taking_) continue;
          taking_ = true;
        }
        take_in_turn();
      }
    } catch (...) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      slot_freed_.notify_all();
    }
  }

  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  bool stopped() const { return ended_ || failure_; }

  // Takes the chunks that are ready, in order, until the next one is not. Threads waiting for a
  // slot are woken once half the slots are free, not at each chunk: the take goes on meanwhile
  // from the chunks still waiting, without stopping to wake each.
  void take_in_turn() {
    std::uint64_t k = 0;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      k = taken_;
      if (stopped() || !slots_[k % slots_.size()].looked) {
        taking_ = false;
        return;
      }
    }
    for (;;) {
      const auto at = static_cast<unsigned>(k % slots_.size());
      slot& s = slots_[at];
      if (s.got > 0) take_(at, k * kReadSize, s.bytes.get(), s.got);
      bool wake = false;
      bool more = false;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        s.looked = false;
        // A chunk read after a short one may hold bytes the file gained since: the bytes have
        // already ended.
        ended_ = s.got < kReadSize;
        taken_ = k = k + 1;
        const std::uint64_t free = slots_.size() - (next_ - taken_);
        wake = waiting_ > 0 && (ended_ || 2 * free >= slots_.size());
        more = !stopped() && slots_[k % slots_.size()].looked;
        taking_ = more;
      }
      if (wake) slot_freed_.notify_all();
      if (!more) return;
    }
  }

  const byte_source& source_;
  const chunk_use& look_;
  const chunk_use& take_;
  std::vector<slot> slots_;  // chunk k waits in slot k % size
  std::mutex mutex_;
  std::condition_variable slot_freed_;
  unsigned waiting_ = 0;             // threads waiting for a slot
  std::uint64_t next_ = 0;           // the chunk the next free thread reads
  std::uint64_t taken_ = 0;          // the chunk to be taken next
  std::uint64_t last_ = UINT64_MAX;  // the first short chunk read, if any
  bool taking_ = false;
  bool ended_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void read_in_chunks(const byte_source& source, unsigned threads, const chunk_use& look,
                    const chunk_use& take) {
  relay shared(source, chunk_slots(threads), look, take);
  std::vector<std::thread> helpers;
  try {
    for (unsigned worker = 1; worker < threads; ++worker) {
      helpers.emplace_back([&shared] { shared.work(); });
    }
  } catch (const std::system_error&) {
    // No more threads to be had: those started and the caller's read it all.
  }
  shared.work();
  for (std::thread& helper : helpers) helper.join();
  shared.rethrow();
}

}  // namespace habakazu
