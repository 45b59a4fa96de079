// Reading a source in chunks of fixed size by one or more threads at once, each chunk looked at by
// the thread that read it while its bytes are still in that processor's cache, in any order; then
// taken in the file's order, one chunk at a time, by whichever thread finds it next in turn. No
// thread waits for its turn: a chunk waits in its slot while its reader reads on. Memory does not
// grow with the file. Used by detection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "byte_source.h"

namespace habakazu {

// slot: where the chunk waits between look() and take() (0 .. chunk_slots(threads) − 1), so that
// what is learnt of a chunk can be kept beside it until it is taken; offset: where the chunk
// starts in the source.
using chunk_use =
    std::function<void(unsigned slot, std::uint64_t offset, const char* chunk, std::size_t n)>;

// How many chunks read_in_chunks holds at once with `threads` threads: enough that readers read on
// while a long take() runs; one where a lone thread takes each chunk as soon as it has looked.
inline unsigned chunk_slots(unsigned threads) { return threads > 1 ? 2 * threads : 1; }

// Reads the whole source in chunks of kReadSize with `threads` threads, the caller's among them
// (fewer when no more can be started). Each chunk goes to look() as soon as it is read, on any
// thread and in any order, then to take() in the file's order, on any thread, one take() at a
// time; a slot is not used for another chunk before its chunk has been taken. The bytes end with
// the first chunk shorter than kReadSize. Rethrows the first exception that reading, look() or
// take() throws, once every thread has stopped.
void read_in_chunks(const byte_source& source, unsigned threads, const chunk_use& look,
                    const chunk_use& take);

}  // namespace habakazu
