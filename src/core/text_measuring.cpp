#include "text_measuring.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "chunked_reading.h"
#include "decoders.h"
#include "detection.h"
#include "load_error.h"
#include "processors.h"
#include "reading_progress.h"
#include "text_reading.h"
#include "weighed_span.h"

namespace habakazu {
namespace {

// Enough bytes to tell UTF-8 text from Shift_JIS text, few enough to read twice.
constexpr std::size_t kGuessBytes = std::size_t{64} << 10;

// How many bytes were read from a source's start, and a hash of them, as taken in chunks of
// kReadSize in order.
struct bytes_sum {
  std::uint64_t size = 0;
  std::size_t hash = 0;
  bool operator==(const bytes_sum&) const = default;
};

// A chunk's hash is taken by the thread that read it; the hashes are joined in order. Eight
// lanes, each a multiply, an add and a rotation a word, that do not wait for each other:
// std::hash goes through one chain a word at a time, at about half the speed, and was a third of
// the processor time spent on a file just written. No hash library is among the dependencies,
// and one loop does not warrant one on every platform.
std::size_t hash_of(const char* chunk, std::size_t n) {
  using word = std::size_t;
  constexpr int kBits = std::numeric_limits<word>::digits;
  constexpr auto kOdd = static_cast<word>(0x9E3779B97F4A7C15u);  // 2^64 / golden ratio; odd
  constexpr int kLanes = 8;
  constexpr std::size_t kStep = kLanes * sizeof(word);
  const auto rotated = [](word x, int r) { return static_cast<word>(x << r | x >> (kBits - r)); };
  word lanes[kLanes] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    for (int k = 0; k < kLanes; ++k) {
      word w = 0;
      std::memcpy(&w, chunk + i + static_cast<std::size_t>(k) * sizeof(word), sizeof(word));
      lanes[k] = rotated(lanes[k] * kOdd + w, 29);
    }
  }
  word hash = static_cast<word>(n);
  for (const word lane : lanes) hash = rotated((hash ^ lane) * kOdd, 31);
  for (; i < n; ++i) hash = rotated((hash ^ static_cast<unsigned char>(chunk[i])) * kOdd, 31);
  return hash;
}

void add(bytes_sum& sum, std::size_t chunk_hash, std::size_t n) {
  sum.hash ^= chunk_hash + 0x9E3779B97F4A7C15u + (sum.hash << 6) + (sum.hash >> 2);
  sum.size += n;
}

// Weighs each chunk apart, from where a character can be seen to start, on the thread that read
// it; then joins them in order, summing them too when asked. Any rejected byte gives up: read_text
// then finds it and says where it is.
class weighing_by_guess final : public chunk_listener {
 public:
  weighing_by_guess(decoder guess, bool summing) : guess_(guess), summing_(summing) {}

  void begin(unsigned slots) override {
    chunks_.resize(slots);
    hashes_.resize(slots);
  }

  void look(unsigned slot, std::uint64_t offset, const char* chunk, std::size_t n) override {
    if (summing_) hashes_[slot] = hash_of(chunk, n);
    std::optional<weighed_span>& span = chunks_[slot];
    span.reset();
    if (given_up_.load(std::memory_order_relaxed)) return;
    const std::string_view bytes(chunk, n);
    const std::optional<std::size_t> head = offset == 0 ? 0 : head_apart(guess_, bytes);
    if (head) span = weigh_span(guess_, offset, bytes, *head);
  }

  // Valid Shift_JIS holds no code that only code page 932 defines, and the chunk was weighed from
  // where detection would start looking for one.
  bool rules_out_cp932_only_codes(unsigned slot) const override {
    const std::optional<weighed_span>& span = chunks_[slot];
    return guess_ == decoder::shift_jis && span && !span->rejected;
  }

  void take(unsigned slot, std::uint64_t, const char*, std::size_t n) override {
    if (summing_) add(sum_, hashes_[slot], n);
    if (given_up_.load(std::memory_order_relaxed)) return;
    const std::optional<weighed_span>& span = chunks_[slot];
    if (!span) return give_up();
    join(guess_, whole_, *span);
    if (whole_.rejected) give_up();
  }

  // After the last chunk: the weight of the whole text, if every byte was valid.
  std::optional<std::uint64_t> halfwidth() {
    if (given_up_.load(std::memory_order_relaxed)) return std::nullopt;
    finish(whole_);
    if (whole_.rejected) return std::nullopt;
    return whole_.halfwidth;
  }

  // Of the chunks taken, if summing.
  const bytes_sum& sum() const { return sum_; }

 private:
  void give_up() { given_up_.store(true, std::memory_order_relaxed); }

  const decoder guess_;
  const bool summing_;
  bytes_sum sum_;
  std::vector<std::optional<weighed_span>> chunks_;  // per slot
  std::vector<std::size_t> hashes_;                  // per slot, if summing
  weighed_span whole_;
  std::atomic<bool> given_up_{false};
};

}  // namespace

decoder guess_decoder(const byte_source& source) {
  const std::unique_ptr<char[]> head(new char[kGuessBytes]);
  const std::size_t got = source.read_at(head.get(), kGuessBytes, 0);
  const std::string_view bytes(head.get(), got);
  if (bytes.starts_with(kSignature)) return decoder::utf8_sig;
  std::uint64_t unused = 0;
  const std::optional<invalid_sequence> invalid = weigh(decoder::utf8, bytes, unused);
  // A character cut by the end of what was read is no sign either way.
  if (!invalid || (got == kGuessBytes && invalid->offset + invalid->length == got)) {
    return decoder::utf8;
  }
  return decoder::shift_jis;
}

namespace {

// The first `size` bytes of a source: a measuring again reads them a second time, and sums them
// again afterwards.
class first_bytes final : public byte_source {
 public:
  first_bytes(const byte_source& whole, std::uint64_t size) : whole_(whole), size_(size) {}

  const std::string& path() const override { return whole_.path(); }
  // The size at open, as far as it goes: procfs gives 0 for files that hold text.
  std::uint64_t size() const override { return std::min(whole_.size(), size_); }
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    if (offset >= size_) return 0;
    return whole_.read_at(
        into, static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset)), offset);
  }
  std::optional<source_stamp> stamp() const override { return whole_.stamp(); }
  std::optional<std::int64_t> age(const source_stamp& stamp) const override {
    return whole_.age(stamp);
  }

 private:
  const byte_source& whole_;
  const std::uint64_t size_;
};

// What one read of the source in chunks gives: the detector's verdict and, when every byte was
// valid, the weight by the decoder guessed; with the sum of the bytes when asked.
struct chunked_reading {
  detection_result detected;
  std::optional<std::uint64_t> halfwidth;
  bytes_sum sum;
};

chunked_reading detect_and_weigh(const byte_source& source, decoder guess, bool summing) {
  weighing_by_guess weighing(guess, summing);
  detection_result detected = check_encoding(source, weighing);
  return {std::move(detected), weighing.halfwidth(), weighing.sum()};
}

// With `summed`, also the sum of the bytes that the label and the weight are of, when they were
// read once (or twice, the same): what a measuring again checks the file against afterwards.
measured_text measure_once(const byte_source& source, std::optional<bytes_sum>* summed) {
  tell_pass(source, reading_pass::detecting);
  const decoder guess = guess_decoder(source);
  const chunked_reading read = detect_and_weigh(source, guess, summed != nullptr);
  const decoder d = measurable_decoder(source.path(), read.detected);
  const std::string label(label_of(d));
  if (read.halfwidth && d == guess) {
    if (summed) *summed = read.sum;
    return {label, {*read.halfwidth}};
  }
  tell_pass(source, reading_pass::weighing_again);
  if (summed) {
    // Read again as detection reads, as far as it read, so that both reads are summed alike.
    const chunked_reading again = detect_and_weigh(first_bytes(source, read.sum.size), d, true);
    if (again.halfwidth && again.detected.encoding == read.detected.encoding &&
        again.sum == read.sum) {
      *summed = read.sum;
      return {label, {*again.halfwidth}};
    }
  }
  return {label, read_text(source, d)};
}

// Whether a write that began before the stamp may still be going on: one write call moves the
// times once, as it begins, and the bytes it writes reach the file while it goes on. A write in
// place, to the same size, takes longest when it goes at the pace of a slow disk (an SD card or
// a USB stick; the kernel holds a writer back to the pace of its disk once too much waits to be
// written there): 1 MB a second is half what the slowest SD cards promise, and 2 seconds the
// coarsest clock that keeps file times (FAT's). A time ahead of the clock is no sign that the
// write has ended.
constexpr std::int64_t kClockTickSeconds = 2;
constexpr std::int64_t kSlowDiskBytesPerSecond = std::int64_t{1000} * 1000;

bool may_be_written_now(const byte_source& source, const source_stamp& stamp) {
  constexpr std::int64_t kSecond = std::int64_t{1000} * 1000 * 1000;  // nanoseconds
  const std::optional<std::int64_t> age = source.age(stamp);
  if (!age) return false;
  const std::int64_t after_tick = *age - kClockTickSeconds * kSecond;
  return after_tick < 0 ||
         static_cast<std::uint64_t>(after_tick / (kSecond / kSlowDiskBytesPerSecond)) < stamp.size;
}

bool same_failure(const load_error& a, const load_error& b) {
  return a.kind == b.kind && a.label == b.label && a.line == b.line && a.offset == b.offset &&
         a.bytes == b.bytes;
}

// The sum of the source's first bytes now, as many as `of` was taken of, read as detection reads
// them, by as many threads as detection reads with.
bytes_sum sum_now(const byte_source& source, const bytes_sum& of) {
  const first_bytes first(source, of.size);
  const unsigned threads = threads_for(of.size, 8);
  std::vector<std::size_t> hashes(chunk_slots(threads));
  bytes_sum sum;
  read_in_chunks(
      first, threads,
      [&](unsigned slot, std::uint64_t, const char* chunk, std::size_t n) {
        hashes[slot] = hash_of(chunk, n);
      },
      [&](unsigned slot, std::uint64_t, const char*, std::size_t n) { add(sum, hashes[slot], n); });
  return sum;
}

}  // namespace

std::string measure_label(const byte_source& source) {
  tell_pass(source, reading_pass::detecting);
  return std::string(label_of(measurable_decoder(source.path(), check_encoding(source))));
}

measured_text measure_text(byte_source& source) {
  // A file written while it is read would be reported as a mix of its versions: a measuring that
  // ends with another stamp than it started with is done again. A stamp cannot tell a log that
  // grew from a file written over anew: a measuring again sums the bytes it measures, and takes
  // them if the file's first bytes are still those, as a log's are while it is written. Nor can
  // it see a write still going on: while one may be, the bytes measured are summed and taken only
  // if the file still holds them afterwards.
  constexpr int kTries = 3;
  std::optional<load_error> failed;  // by the try before
  for (int tries = 1;; ++tries) {
    const std::optional<source_stamp> before = source.stamp();
    const bool writing = before && may_be_written_now(source, *before);
    std::optional<bytes_sum> summed;
    std::optional<measured_text> measured;
    try {
      measured = measure_once(source, tries > 1 || writing ? &summed : nullptr);
    } catch (const load_error& e) {
      // Bytes rejected, or a verdict, may be of no version either; a cut is a cut. While a write
      // may go on, the same failure twice in a row is the file's own.
      if (e.kind == load_failure::unreadable) throw;
      if (source.stamp() == before && (!writing || (failed && same_failure(*failed, e)))) throw;
      failed = e;
    }
    if (measured) failed.reset();
    const std::optional<source_stamp> after = source.stamp();
    if (!after || after->size < source.size()) fail_shrunk(source);
    if (measured && !after->replaced) {
      const bool same_stamp = !before || after == before;
      if (same_stamp && !writing) {
        measured->size = after->size;
        return *measured;
      }
      if ((same_stamp || tries > 1) && summed && sum_now(source, *summed) == *summed) {
        measured->size = same_stamp ? after->size : summed->size;
        return *measured;
      }
    }
    if (tries == kTries) {
      throw unreadable_file(source.path(), file_step::read, {failure_cause::rewritten_while_read});
    }
    if (after->replaced) source.reopen();
  }
}

}  // namespace habakazu
