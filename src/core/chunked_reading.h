// Reading a source in chunks of fixed size by one or more threads at once, each chunk handled by
// the thread that read it while its bytes are still in that processor's cache: first in any
// order, then in the file's order, one chunk at a time. Memory does not grow with the file.
// Used by detection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "byte_source.h"

namespace habakazu {

// worker: which of the threads (0 .. threads − 1) read the chunk, so that each can keep what it
// learns of its chunk apart from the others'; offset: where the chunk starts in the source.
using chunk_use =
    std::function<void(unsigned worker, std::uint64_t offset, const char* chunk, std::size_t n)>;

// Reads the whole source in chunks of kReadSize with `threads` threads, the caller's among them
// (fewer when no more can be started). Each chunk goes to look() as soon as it is read, on any
// thread and in any order, then to take() in the file's order; both before its thread reads
// another. The bytes end with the first chunk shorter than kReadSize. Rethrows the first
// exception that reading, look() or take() throws, once every thread has stopped.
void read_in_chunks(const byte_source& source, unsigned threads, const chunk_use& look,
                    const chunk_use& take);

}  // namespace habakazu
