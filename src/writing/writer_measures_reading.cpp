/*
 * Turns a source into text counts, either by joining counts that parts took while the label was
 * being detected or by one ordered read from offset 0. Joined parts are tried first, and a wrong
 * guess or a missing part falls back to the ordered read. Known decoders and pasted text go
 * straight to that read.
 */
#include "writer_measures_reading.h"

#include <optional>
#include <utility>

#include "load_error.h"
#include "reading_progress.h"
#include "text_measuring.h"
#include "text_reading.h"

namespace habakazu {
namespace {

// The parts' counts, joined, when the label's decoder is the one they were counted with and none
// rejected a byte. The parts are asked for first, so that no more are cut either way.
std::optional<text_counts> counted_parts(part_counting& parts, decoder guess, decoder labelled,
                                         manuscript_grid chosen) {
  const std::uint64_t cut = parts.parts();
  if (labelled != guess) return std::nullopt;
  writer_measuring text = start_writer_measures(chosen);
  for (std::uint64_t k = 0; k < cut; ++k) {
    // One missing part discards everything joined so far, since a partial total would pass for the
    // whole text.
    const std::optional<writer_measuring> part = parts.part(k, chosen);
    if (!part) return std::nullopt;
    join_after_line_feed(text, *part);
  }
  return counts_of(text);
}

text_counts read_counting(const byte_source& source, decoder d, manuscript_grid chosen,
                          bool leave_out_notation) {
  counting_in_order counting(d, chosen, 0, leave_out_notation);
  for (std::uint64_t at = 0;;) {
    const std::size_t got = source.read_at(counting.space(), counting.room(), at);
    // A short read does not end the loop, only an empty one or a refusal by took(); finish() then
    // tells the two apart.
    if (got == 0 || !counting.took(got)) break;
    at += got;
  }
  if (!counting.finish()) {
    throw invalid_bytes(source.path(), label_of(d), 0, *counting.rejected_at(), "");
  }
  return counting.counts();
}

}  // namespace

text_counts measure_writing(const byte_source& source, decoder d, manuscript_grid chosen,
                            bool leave_out_notation) {
  tell_pass(source, reading_pass::writer_measures);
  return read_counting(source, d, chosen, leave_out_notation);
}

measured_writing measure_file_writing(const byte_source& source, manuscript_grid chosen,
                                      part_counting& parts, bool leave_out_notation) {
  const decoder guess = guess_decoder(source);
  // Must come before measure_label, whose reads feed the parts.
  const bool in_parts = parts.begin(guess);
  std::string label = measure_label(source);
  const decoder d = *decoder_for(label);
  if (in_parts) {
    if (const std::optional<text_counts> counts = counted_parts(parts, guess, d, chosen)) {
      return {std::move(label), *counts, source.size()};
    }
  }
  try {
    // The label is moved out before the read that may throw, so the handler uses d and never
    // label.
    return {std::move(label), measure_writing(source, d, chosen, leave_out_notation),
            source.size()};
  } catch (const load_error& e) {
    if (e.kind == load_failure::invalid_bytes) {
      tell_pass(source, reading_pass::weighing_again);
      // Expected to throw its own error, naming the line; if it returns, the first error is
      // rethrown below.
      read_text(source, d);
    }
    throw;
  }
}

text_counts measure_pasted_text(const byte_source& source, manuscript_grid chosen,
                                bool leave_out_notation) {
  // Skips measure_writing, so no pass is told.
  return read_counting(source, decoder::utf8, chosen, leave_out_notation);
}

}  // namespace habakazu
