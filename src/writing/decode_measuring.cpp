#include "decode_measuring.h"

#include <array>
#include <cstddef>

#include "blocks.h"
#include "decoder_loops.h"
#include "notation_filter.h"

namespace habakazu {
namespace {

// Hands the characters to the writers' measures a buffer at a time, so that they need not be
// called for each one, and the common blocks whole when there are block loops (without, the
// characters that are no ASCII need not pay for asking them).
template <bool blocks_run>
struct measure_characters_sink {
  static constexpr bool by_blocks = blocks_run;
  measure_characters_sink(writer_measuring& measuring, notation_filter* notation)
      : state(&measuring), notation(notation) {}
  writer_measuring* state;
  notation_filter* notation;
  std::array<char32_t, 1024> buffer;
  std::size_t held = 0;
  void ascii(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) character(p[i]);
  }
  void character(char32_t c) {
    if (held == buffer.size()) flush();
    buffer[held++] = c;
  }
  void flush() {
    const std::u32string_view piece(buffer.data(), held);
    if (held > 0 && notation) filter_notation(*notation, *state, piece);
    if (held > 0 && !notation) measure_characters(*state, piece);
    held = 0;
  }
  std::size_t utf8_blocks(const unsigned char* p, std::size_t n) {
    return blocks<mark_utf8_blocks, measure_marked_utf8>(p, n);
  }
  std::size_t sjis_blocks(const unsigned char* p, std::size_t n) {
    return blocks<mark_sjis_blocks, measure_marked_sjis>(p, n);
  }
  // The characters held go first, once the blocks take any. Called directly, not through pointers:
  // the page's Asyncify would take an indirect call for one that may wait for bytes.
  template <marked_steps (*mark)(const unsigned char*, std::size_t, text_marks*, std::size_t),
            void (*measure)(writer_measuring&, const unsigned char*, const text_marks*,
                            std::size_t)>
  std::size_t blocks(const unsigned char* p, std::size_t n) {
    constexpr std::size_t kSteps = 64;
    std::array<text_marks, kSteps> marks;
    std::size_t taken = 0;
    for (;;) {
      const marked_steps got = mark(p + taken, n - taken, marks.data(), kSteps);
      if (got.steps == 0) break;
      flush();
      measure(*state, p + taken, marks.data(), got.steps);
      taken += got.taken;
      if (got.steps < kSteps) break;
    }
    return taken;
  }
};

template <bool blocks_run>
std::optional<invalid_sequence> measure_with(decoder d, std::string_view bytes,
                                             writer_measuring& state, notation_filter* notation) {
  measure_characters_sink<blocks_run> sink(state, notation);
  const auto invalid = decoder_loops::decode_with(d, bytes, sink);
  sink.flush();
  return invalid;
}

}  // namespace

std::optional<invalid_sequence> decode_measuring(decoder d, std::string_view bytes,
                                                 writer_measuring& state,
                                                 notation_filter* notation) {
  // The blocks' runs would pass the filter by: it reads every character.
  return block_code_runs() && !notation ? measure_with<true>(d, bytes, state, nullptr)
                                        : measure_with<false>(d, bytes, state, notation);
}

}  // namespace habakazu
