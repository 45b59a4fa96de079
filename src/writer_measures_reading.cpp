#include "writer_measures_reading.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "decoders.h"
#include "load_error.h"

namespace habakazu {
namespace {

// The longest start of a character that a read can end in.
constexpr std::size_t kLongestUnfinished = 3;

// Decodes the whole source in order, carrying a character that a read cuts over to the next.
void decode_source(const byte_source& source, decoder d,
                   const std::function<void(std::u32string_view)>& take) {
  const std::unique_ptr<char[]> buffer(new char[kLongestUnfinished + kReadSize]);
  std::size_t carried = 0;
  for (std::uint64_t at = 0;;) {
    const std::size_t got = source.read_at(buffer.get() + carried, kReadSize, at);
    const std::uint64_t begin = at - carried;
    const std::string_view bytes(buffer.get(), carried + got);
    // A signature is dropped only at the start of the file.
    const decoder here = begin == 0 || d != decoder::utf8_sig ? d : decoder::utf8;
    const std::optional<invalid_sequence> invalid = decode_in_pieces(here, bytes, take);
    carried = 0;
    if (invalid) {
      if (got == 0 || invalid->offset + invalid->length < bytes.size()) {
        throw invalid_bytes(source.path(), label_of(d), 0, begin + invalid->offset, "");
      }
      carried = invalid->length;
      std::memmove(buffer.get(), bytes.data() + invalid->offset, carried);
    }
    if (got == 0) return;
    at += got;
  }
}

text_counts counts_of(const byte_source& source, decoder d, manuscript_grid chosen) {
  writer_measuring state = start_writer_measures(chosen);
  decode_source(source, d, [&](std::u32string_view piece) { measure_characters(state, piece); });
  return {{state.halfwidth}, measures_of(state)};
}

}  // namespace

text_counts measure_writing(const byte_source& source, decoder d, manuscript_grid chosen) {
  source.begin(reading_pass::writer_measures);
  return counts_of(source, d, chosen);
}

text_counts measure_pasted_text(const byte_source& source, manuscript_grid chosen) {
  return counts_of(source, decoder::utf8, chosen);
}

}  // namespace habakazu
