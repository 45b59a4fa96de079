/*
 * Walks decoded text one code point at a time and keeps all progress in writer_measuring, so a
 * later piece goes on where the last one stopped. A line and its row are opened by what comes on
 * the line, not by the line end before it, so a final line end adds no empty line. Each counted
 * character is placed on both grids.
 */
#include "writer_measures.h"

#include "character_category.h"
#include "width_count.h"

namespace habakazu {
namespace {

bool is_space(char32_t c) { return c == U'\t' || c == U' ' || c == U'\u00A0' || c == U'\u3000'; }

void begin_row(manuscript_layout& layout) {
  ++layout.rows;
  layout.halves = 0;
}

// A character of `weight` half cells: a full-width one starts at a whole cell, so after an odd
// half-width character it leaves the rest of that cell empty.
void place(manuscript_layout& layout, char32_t c, int weight) {
  const std::uint64_t row = std::uint64_t{2} * layout.grid.columns;
  // Rounds up to an even half cell: after 3 halves a full-width character runs from 4 to 6.
  const std::uint64_t start = weight == 2 ? layout.halves + (layout.halves & 1) : layout.halves;
  if (start + weight <= row) {
    layout.halves = start + weight;
  } else if (hangs_at_row_end(c)) {
    // The row is now full, so a second closing mark hangs too and any other character begins a
    // row.
    layout.halves = row;
  } else {
    begin_row(layout);
    layout.halves = weight;
  }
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

void measure_characters(writer_measuring& state, std::u32string_view piece) {
  for (const char32_t c : piece) {
    // The CR has already ended this line, perhaps in an earlier piece.
    if (c == U'\n' && state.after_cr) {
      state.after_cr = false;
      continue;
    }
    state.after_cr = c == U'\r';
    if (c == U'\n' || c == U'\r') {
      if (!state.in_line) begin_line(state);  // an empty line still takes a row
      state.in_line = state.line_has_text = false;
      continue;
    }
    if (!state.in_line) {
      begin_line(state);
      state.in_line = true;
    }
    // Skipped only after the line is opened, so a line of marks alone still takes a row.
    if (is_mark_or_format(c)) continue;
    ++state.characters;
    if (!is_space(c)) {
      ++state.characters_without_spaces;
      if (!state.line_has_text) ++state.paragraphs;
      state.line_has_text = true;
    }
    const int weight = width_weight(c);
    place(state.paper, c, weight);
    place(state.chosen, c, weight);
  }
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
