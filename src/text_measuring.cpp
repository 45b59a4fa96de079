#include "text_measuring.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "decoders.h"
#include "detection.h"
#include "load_error.h"
#include "test_hooks.h"
#include "text_reading.h"
#include "weighed_span.h"

namespace habakazu {
namespace {

// Enough bytes to tell UTF-8 text from Shift_JIS text, few enough to read twice.
constexpr std::size_t kGuessBytes = std::size_t{64} << 10;

// Weighs each chunk apart, from where a character can be seen to start, on the thread that read
// it; then joins them in order. Any rejected byte gives up: read_text then finds it and says where
// it is.
class weighing_by_guess final : public chunk_listener {
 public:
  explicit weighing_by_guess(decoder guess) : guess_(guess) {}

  void begin(unsigned workers) override { chunks_.resize(workers); }

  void look(unsigned worker, std::uint64_t offset, const char* chunk, std::size_t n) override {
    std::optional<weighed_span>& span = chunks_[worker];
    span.reset();
    if (given_up_.load(std::memory_order_relaxed)) return;
    const std::string_view bytes(chunk, n);
    const std::optional<std::size_t> head = offset == 0 ? 0 : head_apart(guess_, bytes);
    if (head) span = weigh_span(guess_, offset, bytes, *head);
  }

  // Valid Shift_JIS holds no code that only code page 932 defines, and the chunk was weighed from
  // where detection would start looking for one.
  bool rules_out_cp932_only_codes(unsigned worker) const override {
    const std::optional<weighed_span>& span = chunks_[worker];
    return guess_ == decoder::shift_jis && span && !span->rejected;
  }

  void take(unsigned worker, std::uint64_t, const char*, std::size_t) override {
    if (given_up_.load(std::memory_order_relaxed)) return;
    const std::optional<weighed_span>& span = chunks_[worker];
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

 private:
  void give_up() { given_up_.store(true, std::memory_order_relaxed); }

  const decoder guess_;
  std::vector<std::optional<weighed_span>> chunks_;  // per worker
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

measured_text measure_once(const byte_source& source) {
  source.begin(reading_pass::detecting);
  const decoder guess = guess_decoder(source);
  weighing_by_guess weighing(guess);
  const std::optional<std::string> label = check_encoding(source, weighing).encoding;
  const decoder d = measurable_decoder(source.path(), label);
  if (const std::optional<std::uint64_t> halfwidth = weighing.halfwidth();
      halfwidth && d == guess) {
    return {*label, {*halfwidth}};
  }
  source.begin(reading_pass::weighing_again);
  return {*label, read_text(source, label)};
}

}  // namespace

measured_text measure_text(const byte_source& source) {
  // A file written while it is read would be reported as a mix of its versions: a measuring that
  // ends with another stamp than it started with is done again. A file that grew while measured
  // again is taken, as a log being written is: what was read is the file as it was when the
  // reading reached its end.
  constexpr int kTries = 3;
  std::optional<source_stamp> before = source.stamp();
  for (int tries = 1;; ++tries) {
    std::optional<measured_text> measured;
    try {
      measured = measure_once(source);
    } catch (const load_error& e) {
      // Bytes rejected, or a verdict, may be of no version either; a cut is a cut.
      if (e.failure == load_failure::unreadable || source.stamp() == before) throw;
    }
    const std::optional<source_stamp> after = source.stamp();
    if (!after || after->size < source.size()) fail_shrunk(source);
    if (measured && (!before || after == before)) return *measured;
    if (measured && tries > 1 && after->size > before->size) return *measured;
    if (tries == kTries) {
      throw load_error(load_failure::unreadable, source.path(),
                       "読み込みの途中でファイルが書き換えられ続けています");
    }
    before = after;
  }
}

}  // namespace habakazu
