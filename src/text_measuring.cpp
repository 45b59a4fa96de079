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
#include "text_reading.h"

namespace habakazu {
namespace {

// Enough bytes to tell UTF-8 text from Shift_JIS text, few enough to read twice.
constexpr std::size_t kGuessBytes = std::size_t{64} << 10;

// Where a character starts near the beginning of a chunk, whatever came before it (valid text),
// or the end of a short last chunk that holds no such place. Beyond kLookFor bytes the text is
// invalid or too odd to split: nullopt.
std::optional<std::size_t> first_boundary(decoder d, const char* chunk, std::size_t n) {
  constexpr std::size_t kLookFor = 64;
  const std::optional<std::size_t> boundary =
      first_sure_boundary(d, reinterpret_cast<const unsigned char*>(chunk), std::min(n, kLookFor));
  if (!boundary && n <= kLookFor) return n;
  return boundary;
}

// Weighs each chunk apart, from its first character boundary, on the thread that read it; then,
// in order, the seams between chunks: the character the previous chunk left unfinished and the
// bytes before this chunk's first boundary. Any rejected byte gives up: read_text then finds it
// and says where it is.
class weighing_by_guess final : public chunk_listener {
 public:
  explicit weighing_by_guess(decoder guess) : guess_(guess) {}

  void begin(unsigned workers) override { chunks_.resize(workers); }

  void look(unsigned worker, std::uint64_t offset, const char* chunk, std::size_t n) override {
    chunk_weighing& c = chunks_[worker];
    c = {};
    if (given_up_.load(std::memory_order_relaxed)) return;
    // At the start of the file, utf-8-sig drops a signature; later it is UTF-8.
    const decoder d = offset == 0 ? guess_ : steady();
    const std::optional<std::size_t> boundary =
        offset == 0 ? std::optional<std::size_t>(0) : first_boundary(d, chunk, n);
    if (!boundary) return;
    const std::optional<invalid_sequence> invalid =
        weigh(d, std::string_view(chunk + *boundary, n - *boundary), c.halfwidth);
    // Bytes rejected only because the chunk ends in the middle of a character go to the seam.
    if (invalid && invalid->offset + invalid->length != n - *boundary) return;
    c.head_end = *boundary;
    c.tail_begin = invalid ? *boundary + invalid->offset : n;
    c.weighed = true;
  }

  // Valid Shift_JIS holds no code that only code page 932 defines, and the chunk was weighed from
  // where detection would start looking for one.
  bool rules_out_cp932_only_codes(unsigned worker) const override {
    return guess_ == decoder::shift_jis && chunks_[worker].weighed;
  }

  void take(unsigned worker, std::uint64_t, const char* chunk, std::size_t n) override {
    if (given_up_.load(std::memory_order_relaxed)) return;
    const chunk_weighing& c = chunks_[worker];
    if (!c.weighed) return give_up();
    seam_.append(chunk, c.head_end);
    if (!seam_.empty()) {
      std::uint64_t seam_weight = 0;
      if (weigh(steady(), seam_, seam_weight)) return give_up();
      halfwidth_ += seam_weight;
    }
    halfwidth_ += c.halfwidth;
    seam_.assign(chunk + c.tail_begin, n - c.tail_begin);
  }

  // After the last chunk: the weight of the whole text, if every byte was valid.
  std::optional<std::uint64_t> halfwidth() const {
    if (given_up_.load(std::memory_order_relaxed) || !seam_.empty()) return std::nullopt;
    return halfwidth_;
  }

 private:
  struct chunk_weighing {
    bool weighed = false;
    std::size_t head_end = 0;    // the chunk's first character boundary
    std::size_t tail_begin = 0;  // where its unfinished last character begins, or its end
    std::uint64_t halfwidth = 0;
  };

  decoder steady() const { return guess_ == decoder::utf8_sig ? decoder::utf8 : guess_; }
  void give_up() { given_up_.store(true, std::memory_order_relaxed); }

  const decoder guess_;
  std::vector<chunk_weighing> chunks_;  // per worker
  std::string seam_;
  std::uint64_t halfwidth_ = 0;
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

measured_text measure_text(const byte_source& source) {
  const decoder guess = guess_decoder(source);
  weighing_by_guess weighing(guess);
  const std::optional<std::string> label = check_encoding(source, weighing).encoding;
  const decoder d = measurable_decoder(source.path(), label);
  if (const std::optional<std::uint64_t> halfwidth = weighing.halfwidth();
      halfwidth && d == guess) {
    return {*label, {d, *halfwidth}};
  }
  return {*label, read_text(source, label)};
}

}  // namespace habakazu
