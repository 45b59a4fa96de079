#include "writer_measures_reading.h"

#include "load_error.h"

namespace habakazu {
namespace {

text_counts read_counting(const byte_source& source, decoder d, manuscript_grid chosen) {
  counting_in_order counting(d, chosen);
  for (std::uint64_t at = 0;;) {
    const std::size_t got = source.read_at(counting.space(), counting.room(), at);
    if (got == 0 || !counting.took(got)) break;
    at += got;
  }
  if (!counting.finish()) {
    throw invalid_bytes(source.path(), label_of(d), 0, *counting.rejected_at(), "");
  }
  return counting.counts();
}

}  // namespace

text_counts measure_writing(const byte_source& source, decoder d, manuscript_grid chosen) {
  source.begin(reading_pass::writer_measures);
  return read_counting(source, d, chosen);
}

text_counts measure_pasted_text(const byte_source& source, manuscript_grid chosen) {
  return read_counting(source, decoder::utf8, chosen);
}

}  // namespace habakazu
