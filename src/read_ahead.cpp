/*
 * A reading thread fills a ring of kChunks slots, and for_each_chunk empties it in order. The
 * mutex guards the two counters, the stop flag and the failure; chunk bytes are touched unlocked,
 * since a slot belongs to one side until a counter moves.
 */
#include "read_ahead.h"

#include <cstdint>

namespace habakazu {

read_ahead::read_ahead(const byte_source& source, chunk_use on_read)
    : reader_([this, &source, on_read = std::move(on_read)] { read_all(source, on_read); }) {}

read_ahead::~read_ahead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void read_ahead::for_each_chunk(const chunk_use& take) {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return filled_ > taken_ || failure_; });
    // Chunks read before a failure are still delivered; it is rethrown only once they are used up.
    if (filled_ == taken_) std::rethrow_exception(failure_);
    const std::size_t slot = taken_ % kChunks;
    lock.unlock();
    if (sizes_[slot] == 0) return;  // the end of the file
    take(chunk(slot), sizes_[slot]);
    lock.lock();
    // Only now may the reader overwrite the slot.
    ++taken_;
    lock.unlock();
    changed_.notify_all();
  }
}

void read_ahead::read_all(const byte_source& source, const chunk_use& on_read) {
  try {
    std::uint64_t offset = 0;
    // Starting at 1 lets the first read happen; a read of 0 bytes is still published, as the end
    // mark.
    for (std::size_t got = 1; got > 0; offset += got) {
      std::unique_lock<std::mutex> lock(mutex_);
      // With filled_ 6 and taken_ 2 all four slots are in use, so the reader waits.
      changed_.wait(lock, [this] { return filled_ - taken_ < kChunks || stopping_; });
      if (stopping_) return;
      const std::size_t slot = filled_ % kChunks;
      lock.unlock();
      got = source.read_at(chunk(slot), kChunkSize, offset);
      on_read(chunk(slot), got);
      sizes_[slot] = got;
      lock.lock();
      ++filled_;
      lock.unlock();
      changed_.notify_all();
    }
  } catch (...) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

}  // namespace habakazu
