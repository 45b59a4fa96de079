// Where each character of a text lands on a grid (sheet, row, cell, which half, whether it hangs),
// for the page's manuscript view and its print: taken by the writers' measures themselves, one
// character (a cluster a reader sees as one) at a time, so that the rows drawn are the rows
// counted. Only the sheets asked for are handed out, a cell at a time: memory stays fixed, and the
// text past the last sheet is not read. Used by the page's entry and by the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "byte_source.h"
#include "encodings.h"
#include "grapheme_clusters.h"
#include "writer_measures.h"

namespace habakazu {

struct manuscript_cell {
  std::uint64_t sheet = 0;   // from 1
  std::uint32_t row = 0;     // on the sheet, from 1
  std::uint32_t column = 0;  // cell in the row, from 1; a hanging character's is the row's last
  bool half_width = false;   // takes half a cell (two share one, set upright side by side)
  bool second_half = false;  // a half-width character in the second half of a cell
  bool hangs = false;        // stays below (beside) the row's last cell
  std::u32string_view text;  // the cluster's code points (its first kHeldInCell at most)
};

// The cells drawn go here. With ruby and notes left out, a note is drawn as text as it comes:
// at mark() it opens, and the cells since are withdrawn at back_to_mark(), when it closes.
class cell_sink {
 public:
  virtual ~cell_sink() = default;
  virtual void cell(const manuscript_cell& c) = 0;
  virtual void mark() = 0;
  virtual void back_to_mark() = 0;
};

// A cluster longer than this (a stack of marks) is drawn with its first ones only.
inline constexpr std::size_t kHeldInCell = 32;

// The sheets first_sheet..last_sheet (from 1) of the text on `grid`.
class manuscript_drawing {
 public:
  manuscript_drawing(manuscript_grid grid, std::uint64_t first_sheet, std::uint64_t last_sheet,
                     cell_sink& sink);
  // The next code point of the text.
  void take(char32_t c);
  // The text has ended.
  void finish();
  // Whether the text has gone past the last sheet asked for: the rest changes nothing drawn.
  bool done() const { return done_; }
  // The text's measures so far, on `grid` as the chosen grid.
  const writer_measuring& measuring() const { return state_; }

 private:
  const manuscript_layout& layout() const { return state_.chosen; }
  void end_cluster();

  manuscript_grid grid_;
  std::uint64_t first_;
  std::uint64_t last_;
  cell_sink* sink_;
  writer_measuring state_;
  cluster_segmenting segmenting_;
  // The cluster being read: the grid and the characters before it, its code points.
  manuscript_layout before_;
  std::uint64_t characters_before_ = 0;
  std::array<char32_t, kHeldInCell> held_{};
  std::size_t held_count_ = 0;
  std::size_t cluster_length_ = 0;
  bool done_ = false;
};

// Decodes the text (read from its start, a slice at a time, no further than the slice where the
// layout passes the last sheet) with `d` and draws its sheets
// first_sheet..last_sheet on `grid` into `sink`; with `leave_out_notation`, the text that the
// notation filter keeps (notation_filter.h), as the measures count it. False when the decoder
// rejects a byte.
bool draw_manuscript(decoder d, const byte_source& text, manuscript_grid grid,
                     std::uint64_t first_sheet, std::uint64_t last_sheet, cell_sink& sink,
                     bool leave_out_notation = false);

// The sheets the whole text fills on `grid`, as the drawing lays it out (with
// `leave_out_notation`, without ruby and notes), measured at the writers' measures' full speed;
// nothing when the decoder rejects a byte.
std::optional<std::uint64_t> sheets_of_text(decoder d, const byte_source& text,
                                            manuscript_grid grid, bool leave_out_notation = false);

}  // namespace habakazu
