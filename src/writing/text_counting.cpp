/*
 * Feeds pieces of bytes through one reused buffer into a running state: the caller fills space(),
 * calls took() with the byte count, repeats, then calls finish() before reading counts().
 */
#include "text_counting.h"

#include <cstring>
#include <string_view>

#include "decode_measuring.h"
#include "decoders.h"

namespace habakazu {
namespace {

// The longest start of a character that a piece can end in.
constexpr std::size_t kLongestUnfinished = 3;

}  // namespace

text_counts counts_of(const writer_measuring& measured) {
  return {{measured.halfwidth}, measures_of(measured)};
}

counting_in_order::counting_in_order(decoder d, manuscript_grid chosen, std::uint64_t from,
                                     bool leave_out_notation)
    : d_(d),
      state_(start_writer_measures(chosen)),
      buffer_(new char[kLongestUnfinished + kRoom]),
      notation_(leave_out_notation ? new notation_filter : nullptr),
      begin_(from) {}

bool counting_in_order::took(std::size_t got) {
  if (rejected_) return false;
  const std::string_view bytes(buffer_.get(), carried_ + got);
  // A signature is dropped only at the start of the file.
  const decoder here = begin_ == 0 || d_ != decoder::utf8_sig ? d_ : decoder::utf8;
  const std::optional<invalid_sequence> invalid =
      decode_measuring(here, bytes, state_, notation_.get());
  carried_ = 0;
  // A sequence that reaches the end of the bytes may only be cut: at offset 998 with length 2 of
  // 1000 it is carried, while one ending earlier is rejected.
  if (invalid && invalid->offset + invalid->length < bytes.size()) {
    rejected_ = begin_ + invalid->offset;
    return false;
  }
  begin_ += bytes.size();
  if (invalid) {
    carried_ = invalid->length;
    begin_ -= carried_;
    // The source lies in this same buffer and can overlap the target.
    std::memmove(buffer_.get(), bytes.data() + invalid->offset, carried_);
  }
  return true;
}

bool counting_in_order::finish() {
  // Carried bytes that no later piece completed are rejected at begin_, which took() moved back to
  // their start.
  if (!rejected_ && carried_ > 0) rejected_ = begin_;
  // Until this runs, a form still held is missing from the measures.
  if (notation_) end_notation(*notation_, state_);
  return !rejected_;
}

}  // namespace habakazu
