// Text decoded from its first byte on, or from the start of a line, and counted as it comes, in
// pieces handed over in order through a buffer of fixed size: the two counts' weight and the
// writers' measures, a character that a piece cuts going on in the next. Used by the writers'
// measures of a file and of pasted text (writer_measures_reading.h), and by the page's counting
// workers, each of which counts parts of a file (part_counting.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "encodings.h"
#include "notation_filter.h"
#include "text_weight.h"
#include "writer_measures.h"

namespace habakazu {

struct text_counts {
  text_weight weight;  // the two counts, as read_text gives them
  writer_measures measures;
};

// The counts of what has been measured.
text_counts counts_of(const writer_measuring& measured);

class counting_in_order {
 public:
  // From `from` in the source on: a signature is one only at its start. With
  // `leave_out_notation`, the measures are of the text without ruby and notes (notation_filter.h).
  counting_in_order(decoder d, manuscript_grid chosen, std::uint64_t from = 0,
                    bool leave_out_notation = false);

  // Where the next bytes go (after the unfinished character carried), and how many fit.
  char* space() { return buffer_.get() + carried_; }
  static constexpr std::size_t room() { return kRoom; }
  // Counts the `got` bytes put into space(). False once bytes are rejected.
  bool took(std::size_t got);
  // The bytes have ended: false when they were rejected or leave a last character unfinished.
  bool finish();

  // Where the first bytes rejected are in the source, if any.
  std::optional<std::uint64_t> rejected_at() const { return rejected_; }
  text_counts counts() const { return counts_of(state_); }
  const writer_measuring& measuring() const { return state_; }

 private:
  static constexpr std::size_t kRoom = std::size_t{256} << 10;

  decoder d_;
  writer_measuring state_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<notation_filter> notation_;  // when it is left out
  std::size_t carried_ = 0;
  std::uint64_t begin_ = 0;  // in the source, of the buffer's first byte
  std::optional<std::uint64_t> rejected_;
};

}  // namespace habakazu
