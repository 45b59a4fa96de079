/*
 * Pulls a source through one counter chunk by chunk, throwing on rejected bytes, or is handed
 * detection's chunks in turn, where a rejection or a gap only means no counts.
 */
#include "writer_measures_reading.h"

#include <string_view>

#include "load_error.h"

namespace habakazu {
namespace {

text_counts counts_of(const byte_source& source, decoder d, manuscript_grid chosen) {
  counting_in_order counting(d, chosen);
  for (std::uint64_t at = 0;;) {
    const std::size_t got = source.read_at(counting.space(), counting.room(), at);
    if (got == 0 || !counting.took(got)) break;
    at += got;
  }
  // Reached both at the source's end and after a chunk is refused, so one throw serves both.
  if (!counting.finish()) {
    throw invalid_bytes(source.path(), label_of(d), 0, *counting.rejected_at(), "");
  }
  return counting.counts();
}

}  // namespace

text_counts measure_writing(const byte_source& source, decoder d, manuscript_grid chosen) {
  source.begin(reading_pass::writer_measures);
  return counts_of(source, d, chosen);
}

text_counts measure_pasted_text(const byte_source& source, manuscript_grid chosen) {
  return counts_of(source, decoder::utf8, chosen);
}

void counting_by_guess::take(unsigned, std::uint64_t offset, const char* chunk, std::size_t n) {
  // Once given up, add() is not called again. After 10 bytes at offset 0, only a chunk at offset
  // 10 goes on.
  given_up_ = given_up_ || offset != next_ || !counting_.add(std::string_view(chunk, n));
  next_ = offset + n;
}

std::optional<text_counts> counting_by_guess::counts() {
  if (given_up_ || !counting_.finish()) return std::nullopt;
  return counting_.counts();
}

}  // namespace habakazu
