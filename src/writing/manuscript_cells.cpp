#include "manuscript_cells.h"

#include <algorithm>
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
  const bool begins = begins_cluster(segmenting_, cluster_break_of(c));
  if (done_) {
    clusters_past_ += begins ? 1 : 0;
    return;
  }
  if (begins) {
    end_cluster();
    ++clusters_;
    before_ = layout();
    characters_before_ = state_.characters;
    held_count_ = cluster_length_ = 0;
  }
  if (held_count_ < held_.size()) held_[held_count_++] = c;
  ++cluster_length_;
  // The measures place it: whatever they make of it is what is drawn.
  measure_characters(state_, std::u32string_view(&c, 1));
  if (layout().rows > last_ * grid_.rows) {
    done_ = true;
    if (ruby_waits_) draw_ruby();  // its base goes on past the last sheet
  }
}

void manuscript_drawing::finish() { end_cluster(); }

// The cluster read is a character when the measures counted one; where they put it is told by how
// far the grid moved: into the same row (by its width, or less when it hung), or a new one.
void manuscript_drawing::end_cluster() {
  place_cluster();
  if (ruby_waits_) draw_ruby();
}

void manuscript_drawing::place_cluster() {
  if (cluster_length_ == 0) return;
  placed& p = placed_[clusters_ % placed_.size()];
  p = placed{clusters_, false};
  if (state_.characters == characters_before_) return;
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
  p = placed{clusters_, true, cell.sheet, cell.row, cell.column, cell.second_half, cell.hangs};
  if (cell.sheet > last_) {
    done_ = true;
  } else if (cell.sheet >= first_) {
    sink_->cell(cell);
  }
}

namespace {

// A reading is not split before these: small kana and the long vowel mark go with the one before.
bool goes_with_the_one_before(char32_t c) {
  constexpr std::u32string_view kSmall = U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶー";
  return kSmall.find(c) != std::u32string_view::npos || (c >= 0x31F0 && c <= 0x31FF);
}

}  // namespace

void manuscript_drawing::ruby(std::u32string_view reading, std::uint32_t base) {
  const std::uint64_t begun = clusters_ + clusters_past_;
  if (base == 0 || begun == 0) return;
  reading_length_ = std::min(reading.size(), reading_.size());
  std::copy_n(reading.begin(), reading_length_, reading_.begin());
  ruby_from_ = begun >= base ? begun - base + 1 : 1;
  ruby_to_ = begun;
  // Its base's last cluster is placed when the next begins (or the text ends).
  ruby_waits_ = true;
  if (done_) draw_ruby();
}

// The reading beside each row's piece of its base: the base's clusters from ruby_from_ that were
// placed (the rest is past the last sheet), a piece a row, each with the reading's clusters in
// proportion to where its own begin.
void manuscript_drawing::draw_ruby() {
  ruby_waits_ = false;
  const std::uint64_t base = ruby_to_ - ruby_from_ + 1;
  // The reading's clusters: where each begins.
  std::array<std::uint16_t, kHeldInRuby + 1> starts{};
  std::size_t count = 0;
  cluster_segmenting segmenting;
  for (std::size_t k = 0; k < reading_length_; ++k) {
    if (begins_cluster(segmenting, cluster_break_of(reading_[k]))) {
      starts[count++] = static_cast<std::uint16_t>(k);
    }
  }
  starts[count] = static_cast<std::uint16_t>(reading_length_);
  // Where the share of the base's clusters from `at` begins.
  const auto share_from = [&](std::uint64_t at) {
    std::size_t r = static_cast<std::size_t>(count * at / base);
    while (r > 0 && r < count && goes_with_the_one_before(reading_[starts[r]])) ++r;
    return starts[r];
  };
  std::uint64_t placed_end = 0;  // of the base, from its first: past the last placed
  for (std::uint64_t k = ruby_from_; k <= ruby_to_; ++k) {
    if (placed_[k % placed_.size()].cluster != k) break;
    placed_end = k - ruby_from_ + 1;
  }
  std::uint64_t k = 0;
  bool first_piece = true;
  while (k < placed_end) {
    const placed& first = placed_[(ruby_from_ + k) % placed_.size()];
    if (!first.character) {
      ++k;
      continue;
    }
    // The piece: the characters of the row from this one; the first has the reading from its
    // start.
    const std::uint64_t piece_from = first_piece ? 0 : k;
    first_piece = false;
    manuscript_ruby r;
    r.sheet = first.sheet;
    r.row = first.row;
    r.column = first.column;
    r.second_half = first.second_half;
    std::uint64_t next = k;
    for (; next < placed_end; ++next) {
      const placed& p = placed_[(ruby_from_ + next) % placed_.size()];
      if (!p.character) continue;
      if (p.sheet != r.sheet || p.row != r.row) break;
      ++r.characters;
      r.last_column = p.column;
      r.last_hangs = p.hangs;
    }
    // The last piece's share ends at the reading's end, or where the base goes past the last
    // sheet.
    const std::size_t from = share_from(piece_from);
    r.text = std::u32string_view(reading_.data() + from, share_from(next) - from);
    if (!r.text.empty() && r.sheet >= first_ && r.sheet <= last_) sink_->ruby(r);
    k = next;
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
  void ruby(std::u32string_view reading, std::uint32_t base) override {
    drawing->ruby(reading, base);
  }
};

struct filtered_drawing_sink {
  static constexpr bool by_blocks = false;
  manuscript_drawing* drawing;
  notation_filter* filter;
  writer_measuring* unused;  // the filter's measures: the drawing measures what it keeps
  // Past the last sheet, unless an open note may yet take the drawing back before it, or a
  // reading may yet come for a base drawn.
  bool done() const { return drawing->far_past() && !filter->in_note; }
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
