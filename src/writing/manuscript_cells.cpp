#include "manuscript_cells.h"

#include <memory>
#include <optional>

#include "cluster_properties.h"
#include "decode_measuring.h"
#include "decoder_loops.h"
#include "notation_filter.h"
#include "sliced_decoding.h"
#include "width_count.h"

namespace habakazu {

manuscript_drawing::manuscript_drawing(manuscript_grid grid, std::uint64_t first_sheet,
                                       std::uint64_t last_sheet, cell_sink& sink)
    : grid_(grid),
      first_(first_sheet),
      last_(last_sheet),
      sink_(&sink),
      state_(start_writer_measures(grid)) {}

void manuscript_drawing::take(char32_t c) {
  if (done_) return;
  if (begins_cluster(segmenting_, cluster_break_of(c))) {
    end_cluster();
    before_ = layout();
    characters_before_ = state_.characters;
    held_count_ = cluster_length_ = 0;
  }
  if (held_count_ < held_.size()) held_[held_count_++] = c;
  ++cluster_length_;
  // The measures place it: whatever they make of it is what is drawn.
  measure_characters(state_, std::u32string_view(&c, 1));
  if (layout().rows > last_ * grid_.rows) done_ = true;
}

void manuscript_drawing::finish() { end_cluster(); }

// The cluster read is a character when the measures counted one; where they put it is told by how
// far the grid moved: into the same row (by its width, or less when it hung), or a new one.
void manuscript_drawing::end_cluster() {
  if (cluster_length_ == 0 || state_.characters == characters_before_) return;
  const manuscript_layout& after = layout();
  const auto weight = static_cast<std::uint64_t>(width_weight(held_[0]));
  const std::uint64_t row_halves = std::uint64_t{2} * grid_.columns;
  manuscript_cell cell;
  cell.hangs = after.rows == before_.rows && after.halves - before_.halves < weight;
  const std::uint64_t start = cell.hangs ? row_halves - 2 : after.halves - weight;
  const std::uint64_t row = after.rows - 1;  // from 0, over all sheets
  cell.sheet = row / grid_.rows + 1;
  cell.row = static_cast<std::uint32_t>(row % grid_.rows + 1);
  cell.column = static_cast<std::uint32_t>(start / 2 + 1);
  cell.half_width = weight == 1;
  cell.second_half = (start & 1) != 0;
  cell.text = std::u32string_view(held_.data(), held_count_);
  cluster_length_ = 0;
  if (cell.sheet > last_) {
    done_ = true;
  } else if (cell.sheet >= first_) {
    sink_->cell(cell);
  }
}

namespace {

struct drawing_sink {
  static constexpr bool by_blocks = false;
  manuscript_drawing* drawing;
  void ascii(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n && !drawing->done(); ++i) drawing->take(p[i]);
  }
  void character(char32_t c) { drawing->take(c); }
};

// What the notation filter keeps is drawn; an open note is drawn from a copy of the drawing taken
// at its ［, which the drawing goes back to at its ］.
struct kept_drawing final : notation_taker {
  manuscript_drawing* drawing;
  cell_sink* sink;
  std::optional<manuscript_drawing> before_note;
  kept_drawing(manuscript_drawing& d, cell_sink& s) : drawing(&d), sink(&s) {}
  void take(std::u32string_view kept) override {
    for (const char32_t c : kept) drawing->take(c);
  }
  void note_opens() override {
    before_note = *drawing;
    sink->mark();
  }
  void note_closes() override {
    *drawing = *before_note;
    sink->back_to_mark();
  }
};

struct filtered_drawing_sink {
  static constexpr bool by_blocks = false;
  manuscript_drawing* drawing;
  notation_filter* filter;
  writer_measuring* unused;  // the filter's measures: the drawing measures what it keeps
  // Past the last sheet, unless an open note may yet take the drawing back before it.
  bool done() const { return drawing->done() && !filter->in_note; }
  void ascii(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n && !done(); ++i) character(p[i]);
  }
  void character(char32_t c) { filter_notation(*filter, *unused, std::u32string_view(&c, 1)); }
};

}  // namespace

bool draw_manuscript(decoder d, const byte_source& text, manuscript_grid grid,
                     std::uint64_t first_sheet, std::uint64_t last_sheet, cell_sink& sink,
                     bool leave_out_notation) {
  manuscript_drawing drawing(grid, first_sheet, last_sheet, sink);
  if (!leave_out_notation) {
    drawing_sink into{&drawing};
    const std::optional<std::uint64_t> invalid = decode_in_slices(
        d, text,
        [&](decoder here, std::string_view bytes) {
          return decoder_loops::decode_with(here, bytes, into);
        },
        [&] { return drawing.done(); });
    drawing.finish();
    return !invalid;
  }
  kept_drawing taker(drawing, sink);
  const auto filter = std::make_unique<notation_filter>();
  filter->taker = &taker;
  writer_measuring unused = start_writer_measures(grid);
  filtered_drawing_sink into{&drawing, filter.get(), &unused};
  const std::optional<std::uint64_t> invalid = decode_in_slices(
      d, text,
      [&](decoder here, std::string_view bytes) {
        return decoder_loops::decode_with(here, bytes, into);
      },
      [&] { return into.done(); });
  end_notation(*filter, unused);
  drawing.finish();
  return !invalid;
}

std::optional<std::uint64_t> sheets_of_text(decoder d, const byte_source& text,
                                            manuscript_grid grid, bool leave_out_notation) {
  writer_measuring whole = start_writer_measures(grid);
  const std::unique_ptr<notation_filter> filter =
      leave_out_notation ? std::make_unique<notation_filter>() : nullptr;
  const auto measure = [&](decoder here, std::string_view bytes) {
    return decode_measuring(here, bytes, whole, filter.get());
  };
  if (decode_in_slices(d, text, measure)) return std::nullopt;
  if (filter) end_notation(*filter, whole);
  return measures_of(whole).chosen_sheets;
}

}  // namespace habakazu
