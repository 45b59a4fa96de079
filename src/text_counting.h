// Text decoded from its first byte on and counted as it comes, in pieces handed over in order
// through a buffer of fixed size: the two counts' weight and the writers' measures, a character
// that a piece cuts going on in the next. Used by the writers' measures of a file, of pasted text,
// and of the chunks detection reads (writer_measures_reading.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "encodings.h"
#include "text_weight.h"
#include "writer_measures.h"

namespace habakazu {

struct text_counts {
  text_weight weight;  // the two counts, as read_text gives them
  writer_measures measures;
};

class counting_in_order {
 public:
  counting_in_order(decoder d, manuscript_grid chosen);

  // Where the next bytes go (after the unfinished character carried), and how many fit.
  char* space() { return buffer_.get() + carried_; }
  static constexpr std::size_t room() { return kRoom; }
  // Counts the `got` bytes put into space(). False once bytes are rejected.
  bool took(std::size_t got);
  // The same for bytes held elsewhere, copied in.
  bool add(std::string_view bytes);
  // The bytes have ended: false when they were rejected or leave a last character unfinished.
  bool finish();

  // Where the first bytes rejected are in the source, if any.
  std::optional<std::uint64_t> rejected_at() const { return rejected_; }
  text_counts counts() const;

 private:
  static constexpr std::size_t kRoom = std::size_t{256} << 10;

  decoder d_;
  writer_measuring state_;
  std::unique_ptr<char[]> buffer_;
  std::size_t carried_ = 0;
  std::uint64_t begin_ = 0;  // in the source, of the buffer's first byte
  std::optional<std::uint64_t> rejected_;
};

}  // namespace habakazu
