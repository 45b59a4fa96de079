#include "writer_measures.h"

#include "character_category.h"
#include "width_count.h"

namespace habakazu {
namespace {

bool is_space(char32_t c) { return c == U'\t' || c == U' ' || c == U'\u00A0' || c == U'\u3000'; }

// What the measures need of a character, in one byte: its weight in the low two bits (0 for CR
// and LF), then whether it ends a line, is a mark or format control, is a space, hangs at a row's
// end.
constexpr unsigned kLineEnd = 4;
constexpr unsigned kMark = 8;
constexpr unsigned kSpace = 16;
constexpr unsigned kHangs = 32;

unsigned char class_by_lookups(char32_t c) {
  unsigned cls = static_cast<unsigned>(width_weight(c));
  if (c == U'\n' || c == U'\r') cls |= kLineEnd;
  if (is_mark_or_format(c)) cls |= kMark;
  if (is_space(c)) cls |= kSpace;
  if (hangs_at_row_end(c)) cls |= kHangs;
  return static_cast<unsigned char>(cls);
}

// Those lookups cost most of the measuring, so the Basic Multilingual Plane's classes are taken
// once, into a fixed table.
struct bmp_classes {
  unsigned char of[0x10000];
  bmp_classes() {
    for (char32_t c = 0; c < 0x10000; ++c) of[c] = class_by_lookups(c);
  }
};

unsigned char class_of(const bmp_classes& bmp, char32_t c) {
  return c < 0x10000 ? bmp.of[c] : class_by_lookups(c);
}

void begin_row(manuscript_layout& layout) {
  ++layout.rows;
  layout.halves = 0;
}

// A character of `weight` half cells in a row of `row` halves: a full-width one starts at a whole
// cell, so after an odd half-width character it leaves the rest of that cell empty. Without a
// branch on the weight, which text mixes unpredictably.
void place(manuscript_layout& layout, std::uint64_t row, unsigned weight, bool hangs) {
  const std::uint64_t start = layout.halves + (layout.halves & (weight >> 1));
  if (start + weight <= row) {
    layout.halves = start + weight;
  } else if (hangs) {
    layout.halves = row;
  } else {
    begin_row(layout);
    layout.halves = weight;
  }
}

// Characters that only take cells (of weight 1 or 2, and nothing else to know of them): most of
// prose, in runs.
bool is_plain(unsigned cls) { return cls - 1 < 2; }

// k plain characters of one weight at once, where place() would put them one by one.
void place_run(manuscript_layout& layout, std::uint64_t row, unsigned weight, std::uint64_t k) {
  const std::uint64_t start = layout.halves + (layout.halves & (weight >> 1));
  if (start + weight * k <= row) {
    layout.halves = start + weight * k;
    return;
  }
  const std::uint64_t per_row = row / weight;
  const std::uint64_t rest = k - (row - start) / weight;  // after the row they start in
  const std::uint64_t rows = (rest + per_row - 1) / per_row;
  layout.rows += rows;
  layout.halves = weight * (rest - (rows - 1) * per_row);
}

void begin_line(writer_measuring& state) {
  ++state.lines;
  begin_row(state.paper);
  begin_row(state.chosen);
}

std::uint64_t sheets(const manuscript_layout& layout) {
  // Rounds up: with 20 rows a sheet, 21 rows give 2 sheets and 0 rows give 0.
  return (layout.rows + layout.grid.rows - 1) / layout.grid.rows;
}

}  // namespace

bool hangs_at_row_end(char32_t c) {
  return std::u32string_view(U"、。，．」』）〕］｝〉》】’”！？").find(c) !=
         std::u32string_view::npos;
}

writer_measuring start_writer_measures(manuscript_grid chosen) {
  writer_measuring state;
  state.chosen.grid = chosen;
  return state;
}

void measure_characters(writer_measuring& state_out, std::u32string_view piece) {
  static const bmp_classes bmp;
  // A local copy, which the compiler can keep in registers: stores through the reference might
  // alias the text.
  writer_measuring state = state_out;
  const std::uint64_t paper_row = std::uint64_t{2} * state.paper.grid.columns;
  const std::uint64_t chosen_row = std::uint64_t{2} * state.chosen.grid.columns;
  for (std::size_t i = 0; i < piece.size();) {
    const char32_t c = piece[i];
    const unsigned cls = class_of(bmp, c);
    if (state.in_line && is_plain(cls)) {
      std::size_t end = i + 1;
      while (end < piece.size() && class_of(bmp, piece[end]) == cls) ++end;
      const std::uint64_t k = end - i;
      state.halfwidth += cls * k;
      state.characters += k;
      state.characters_without_spaces += k;
      state.paragraphs += !state.line_has_text;
      state.line_has_text = true;
      place_run(state.paper, paper_row, cls, k);
      place_run(state.chosen, chosen_row, cls, k);
      i = end;
      continue;
    }
    ++i;
    if (cls & kLineEnd) {
      if (c == U'\n' && state.after_cr) {
        state.after_cr = false;
        continue;
      }
      state.after_cr = c == U'\r';
      if (!state.in_line) begin_line(state);  // an empty line still takes a row
      state.in_line = state.line_has_text = false;
      continue;
    }
    state.after_cr = false;
    if (!state.in_line) {
      begin_line(state);
      state.in_line = true;
    }
    state.halfwidth += cls & 3;
    if (cls & kMark) continue;
    // Without branches on spaces, which text mixes unpredictably.
    const bool text = !(cls & kSpace);
    ++state.characters;
    state.characters_without_spaces += text;
    state.paragraphs += text & !state.line_has_text;
    state.line_has_text |= text;
    const unsigned weight = cls & 3;
    place(state.paper, paper_row, weight, cls & kHangs);
    place(state.chosen, chosen_row, weight, cls & kHangs);
  }
  state_out = state;
}

writer_measures measures_of(const writer_measuring& state) {
  writer_measures m;
  m.characters = state.characters;
  m.characters_without_spaces = state.characters_without_spaces;
  m.lines = state.lines;
  m.paragraphs = state.paragraphs;
  m.manuscript_rows = state.paper.rows;
  m.manuscript_sheets = sheets(state.paper);
  m.chosen_rows = state.chosen.rows;
  m.chosen_sheets = sheets(state.chosen);
  return m;
}

}  // namespace habakazu
