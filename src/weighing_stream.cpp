#include "weighing_stream.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "decoders.h"

namespace habakazu {

namespace {

// Weighs bytes[0, n) and settles what comes of a rejection: bytes the end of the read cut short
// wait for the next one, unless there is none.
bool weigh_bytes(weighing_stream& stream, const char* bytes, std::size_t n, bool last) {
  const decoder d = stream.offset == 0 ? stream.first : stream.steady;
  std::uint64_t halfwidth = 0;
  const std::optional<invalid_sequence> invalid = weigh(d, std::string_view(bytes, n), halfwidth);
  stream.halfwidth += halfwidth;  // of the characters before any rejected bytes
  if (!invalid) {
    stream.offset += n;
    return true;
  }
  // A rejected sequence that runs to the end may be a character whose rest comes next; it is
  // shorter than kCarryRoom, since the longest start of a valid sequence is three bytes.
  if (!last && invalid->offset + invalid->length == n) {
    std::memcpy(stream.carried, bytes + invalid->offset, invalid->length);
    stream.carried_length = invalid->length;
    stream.offset += invalid->offset;
    return true;
  }
  rejection& r = stream.rejected.emplace();
  r.offset = stream.offset + invalid->offset;
  r.length = invalid->length;
  std::memcpy(r.bytes, bytes + invalid->offset, std::min(invalid->length, sizeof r.bytes));
  return false;
}

}  // namespace

weighing_stream start_weighing(decoder d, std::uint64_t offset) {
  weighing_stream stream;
  stream.first = d;
  // Past the start of the file, utf-8-sig is UTF-8.
  stream.steady = d == decoder::utf8_sig ? decoder::utf8 : d;
  stream.offset = offset;
  return stream;
}

bool weigh_more(weighing_stream& stream, char* bytes, std::size_t n) {
  if (stream.rejected) return false;
  if (n == 0) return true;
  char* begin = bytes - stream.carried_length;
  std::memcpy(begin, stream.carried, stream.carried_length);
  const std::size_t length = n + stream.carried_length;
  stream.carried_length = 0;
  return weigh_bytes(stream, begin, length, false);
}

bool weigh_end(weighing_stream& stream) {
  if (stream.rejected) return false;
  const std::size_t length = stream.carried_length;
  stream.carried_length = 0;
  return length == 0 || weigh_bytes(stream, stream.carried, length, true);
}

}  // namespace habakazu
