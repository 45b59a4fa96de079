#include "weighed_span.h"

#include <algorithm>

#include "decoders.h"

namespace habakazu {
namespace {

decoder at_offset(decoder d, std::uint64_t offset) {
  return offset == 0 || d != decoder::utf8_sig ? d : decoder::utf8;
}

rejection rejected_at(std::uint64_t offset, std::string_view bytes) {
  rejection r;
  r.offset = offset;
  r.length = bytes.size();
  bytes.copy(r.bytes, std::min(bytes.size(), sizeof r.bytes));
  return r;
}

// How many bytes the character that `lead` starts takes, as far as its first byte tells.
std::size_t character_length(decoder d, unsigned char lead) {
  if (d == decoder::shift_jis || d == decoder::cp932) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

}  // namespace

weighed_span weigh_span(decoder d, std::uint64_t begin, std::string_view bytes, std::size_t head) {
  weighed_span span;
  span.begin = begin;
  span.end = begin + bytes.size();
  head = std::min(head, bytes.size());
  span.head = bytes.substr(0, head);
  const std::string_view body = bytes.substr(head);
  const std::uint64_t body_begin = begin + head;
  const std::optional<invalid_sequence> invalid =
      weigh(at_offset(d, body_begin), body, span.halfwidth);
  if (!invalid) return span;
  const std::string_view rejected = body.substr(invalid->offset, invalid->length);
  // Bytes rejected only because the span ends may be a character whose rest comes next; the
  // longest start of a valid sequence is three bytes.
  if (invalid->offset + invalid->length == body.size()) {
    span.tail = rejected;
  } else {
    span.rejected = rejected_at(body_begin + invalid->offset, rejected);
  }
  return span;
}

std::size_t head_after(decoder d, const weighed_span& before) {
  if (before.tail.empty()) return 0;
  const std::size_t length = character_length(d, static_cast<unsigned char>(before.tail[0]));
  return length > before.tail.size() ? length - before.tail.size() : 0;
}

std::optional<std::size_t> head_apart(decoder d, std::string_view bytes) {
  const std::optional<std::size_t> boundary =
      first_sure_boundary(d, reinterpret_cast<const unsigned char*>(bytes.data()),
                          std::min(bytes.size(), kBoundaryWindow));
  if (!boundary && bytes.size() <= kBoundaryWindow) return bytes.size();
  return boundary;
}

void join(decoder d, weighed_span& whole, const weighed_span& next) {
  if (whole.rejected) return;
  const std::uint64_t seam_begin = whole.end - whole.tail.size();
  const weighed_span seam = weigh_span(d, seam_begin, whole.tail + next.head, 0);
  whole.halfwidth += seam.halfwidth;
  whole.end = next.end;
  whole.tail.clear();
  if (seam.rejected) {
    whole.rejected = seam.rejected;
    return;
  }
  if (!seam.tail.empty()) {
    if (seam.end == next.end) {  // next was all head: the character may still be finished later
      whole.tail = seam.tail;
    } else {  // next's first whole character cuts it short
      whole.rejected = rejected_at(seam.end - seam.tail.size(), seam.tail);
    }
    return;
  }
  whole.halfwidth += next.halfwidth;
  whole.tail = next.tail;
  whole.rejected = next.rejected;
}

void finish(weighed_span& whole) {
  if (whole.rejected || whole.tail.empty()) return;
  whole.rejected = rejected_at(whole.end - whole.tail.size(), whole.tail);
  whole.tail.clear();
}

}  // namespace habakazu
