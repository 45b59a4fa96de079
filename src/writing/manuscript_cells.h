// Where each character of a text lands on a grid (sheet, row, cell, which half, whether it hangs),
// for the page's manuscript view and its print: taken by the writers' measures themselves, one
// character (a cluster a reader sees as one) at a time, so that the rows drawn are the rows
// counted. Only the sheets asked for are handed out, a cell at a time: memory stays fixed, and the
// text past the last sheet is not read. With ruby and notes left out, each ruby's reading is drawn
// beside its base as a record of its own after the base's cells: one for each row the base is
// on, with the share of the reading that falls to that row's characters of the base (split in
// proportion, never before a small kana or ー), so that a base that wraps onto the next row or
// sheet has its reading beside each piece. Used by the page's entry and by the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "byte_source.h"
#include "encodings.h"
#include "grapheme_clusters.h"
#include "notation_filter.h"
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

// A reading beside the characters of its base on one row, drawn after their cells.
struct manuscript_ruby {
  std::uint64_t sheet = 0;
  std::uint32_t row = 0;
  std::uint32_t column = 0;  // the first character's cell
  bool second_half = false;  // and whether it is in that cell's second half
  std::uint32_t last_column = 0;
  bool last_hangs = false;       // the last character hangs, past last_column
  std::uint32_t characters = 0;  // of the base on the row: as many cells drawn, from the first
  std::u32string_view text;      // the reading's share (its first kHeldInRuby code points)
};

// The cells drawn go here. With ruby and notes left out, a note is drawn as text as it comes:
// at mark() it opens, and the cells since are withdrawn at back_to_mark(), when it closes.
class cell_sink {
 public:
  virtual ~cell_sink() = default;
  virtual void cell(const manuscript_cell& c) = 0;
  virtual void mark() = 0;
  virtual void back_to_mark() = 0;
  virtual void ruby(const manuscript_ruby&) {}
};

// A cluster longer than this (a stack of marks) is drawn with its first ones only.
inline constexpr std::size_t kHeldInCell = 32;
// A reading of kRubyReadingMost characters holding more code points is drawn with its first ones.
inline constexpr std::size_t kHeldInRuby = 256;

// The sheets first_sheet..last_sheet (from 1) of the text on `grid`.
class manuscript_drawing {
 public:
  manuscript_drawing(manuscript_grid grid, std::uint64_t first_sheet, std::uint64_t last_sheet,
                     cell_sink& sink);
  // The next code point of the text.
  void take(char32_t c);
  // The last `base` characters taken are a ruby's base, of this reading.
  void ruby(std::u32string_view reading, std::uint32_t base);
  // The text has ended.
  void finish();
  // Whether the text has gone past the last sheet asked for: the rest changes nothing drawn.
  bool done() const { return done_; }
  // Whether the text has gone so far past it that no reading can come for a base drawn.
  bool far_past() const { return done_ && clusters_past_ > kRubyBaseMost; }
  // The text's measures so far, on `grid` as the chosen grid.
  const writer_measuring& measuring() const { return state_; }

 private:
  const manuscript_layout& layout() const { return state_.chosen; }
  void end_cluster();
  void place_cluster();
  void draw_ruby();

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
  // Clusters begun, the last ones placed (where, if a character) and those begun once done: a
  // ruby's base is of the last ones.
  struct placed {
    std::uint64_t cluster = 0;
    bool character = false;
    std::uint64_t sheet = 0;
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    bool second_half = false;
    bool hangs = false;
  };
  std::uint64_t clusters_ = 0;
  std::uint64_t clusters_past_ = 0;
  std::array<placed, kRubyBaseMost> placed_{};
  // The reading last taken, of the base of clusters ruby_from_..ruby_to_, and whether it waits for
  // the last of them to be placed.
  std::array<char32_t, kHeldInRuby> reading_{};
  std::size_t reading_length_ = 0;
  std::uint64_t ruby_from_ = 0;
  std::uint64_t ruby_to_ = 0;
  bool ruby_waits_ = false;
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
