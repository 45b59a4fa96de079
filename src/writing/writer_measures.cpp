#include "writer_measures.h"

#include <bit>

#include "cluster_properties.h"
#include "decoders.h"
#include "width_count.h"

namespace habakazu {
namespace {

// A control character (General_Category Cc) that is no tab and ends no line.
bool is_control(char32_t c) {
  return (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') || (c >= 0x7F && c <= 0x9F);
}

// What the measures need of a character, in one byte: its weight in the low two bits (0 for CR and
// LF), then whether it ends a line, is no character alone (a format or control character that is a
// cluster of its own), is a space alone (a tab or a space separator), hangs at a row's end, and
// has a cluster_break other than other (looked up only then). Characters that only take cells are
// of weight 1 or 2 and no more.
constexpr unsigned kLineEnd = 4;
constexpr unsigned kNoCharacterAlone = 8;
constexpr unsigned kSpace = 16;
constexpr unsigned kHangs = 32;
constexpr unsigned kBreakNotOther = 64;

unsigned char class_by_lookups(char32_t c) {
  unsigned cls = static_cast<unsigned>(width_weight(c));
  const unsigned entry = cluster_entry(c);
  if (c == U'\n' || c == U'\r') cls |= kLineEnd;
  if ((entry & kFormatCharacter) || is_control(c)) cls |= kNoCharacterAlone;
  if (c == U'\t' || (entry & kSpaceSeparator)) cls |= kSpace;
  if (hangs_at_row_end(c)) cls |= kHangs;
  if (entry & kClusterBreakBits) cls |= kBreakNotOther;
  return static_cast<unsigned char>(cls);
}

cluster_break break_of(char32_t c, unsigned cls) {
  return cls & kBreakNotOther ? cluster_break_of(c) : cluster_break::other;
}

// Those lookups cost most of the measuring, so the Basic Multilingual Plane's classes are taken
// once, into a fixed table.
struct bmp_classes {
  unsigned char of[0x10000];
  bmp_classes() {
    for (char32_t c = 0; c < 0x10000; ++c) of[c] = class_by_lookups(c);
  }
};

unsigned class_of(const bmp_classes& bmp, char32_t c) {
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
  // Shifts for the divisions by the weight, and no division for a run that ends in the next row:
  // both cost much in WebAssembly, where runs are put on the grid most often.
  const unsigned shift = weight >> 1;
  const std::uint64_t per_row = row >> shift;
  const std::uint64_t rest = k - ((row - start) >> shift);  // after the row they start in
  const std::uint64_t rows = rest <= per_row ? 1 : (rest + per_row - 1) / per_row;
  layout.rows += rows;
  layout.halves = weight * (rest - (rows - 1) * per_row);
}

void begin_line(writer_measuring& state) {
  ++state.lines;
  begin_row(state.paper);
  begin_row(state.chosen);
}

std::uint64_t sheets(const manuscript_layout& layout) {
  return (layout.rows + layout.grid.rows - 1) / layout.grid.rows;
}

const bmp_classes& classes() {
  static const bmp_classes bmp;
  return bmp;
}

// A row of each grid, in half cells. A chosen grid with manuscript paper's rows of 20 cells (the
// page's unless the writer sets another) fills as many rows: they are placed once.
struct row_halves {
  std::uint64_t paper;
  std::uint64_t chosen;
  bool same;
};

row_halves rows_of(const writer_measuring& state) {
  const std::uint32_t paper = state.paper.grid.columns;
  const std::uint32_t chosen = state.chosen.grid.columns;
  return {std::uint64_t{2} * paper, std::uint64_t{2} * chosen, paper == chosen};
}

void follow_paper(writer_measuring& state, const row_halves& row) {
  if (!row.same) return;
  state.chosen.rows = state.paper.rows;
  state.chosen.halves = state.paper.halves;
}

// A code point that goes on with the cluster before it: a format character or a space begun
// alone is now a character with more, which counts as no space. Out of line: inlined into the
// loops over runs, it slowed them by a tenth in WebAssembly.
[[gnu::noinline]] void go_on_cluster(writer_measuring& state, const row_halves& row) {
  if (state.alone == cluster_alone::no) return;
  if (state.alone == cluster_alone::no_character) {
    ++state.characters;
    place(state.paper, row.paper, state.alone_weight, false);
    if (!row.same) place(state.chosen, row.chosen, state.alone_weight, false);
  }
  ++state.characters_without_spaces;
  state.paragraphs += !state.line_has_text;
  state.line_has_text = true;
  state.alone = cluster_alone::no;
}

// k plain characters of one weight: clusters of one code point each, unless the first goes on
// with a prepended character's. Inline, where the runs are taken: a call for each slowed prose by
// a tenth to a fifth.
[[gnu::always_inline]] inline void take_plain(writer_measuring& state, const row_halves& row,
                                              unsigned weight, std::uint64_t k) {
  if (!state.in_line) {
    state.after_cr = false;
    begin_line(state);
    state.in_line = true;
  }
  state.halfwidth += weight * k;
  const bool first_goes_on = state.cluster.before == cluster_break::prepend;
  state.cluster = kAfterOther;
  if (first_goes_on) [[unlikely]] {
    go_on_cluster(state, row);
    if (--k == 0) return;
  }
  state.alone = cluster_alone::no;
  state.characters += k;
  state.characters_without_spaces += k;
  state.paragraphs += !state.line_has_text;
  state.line_has_text = true;
  place_run(state.paper, row.paper, weight, k);
  if (!row.same) place_run(state.chosen, row.chosen, weight, k);
}

// k narrow characters whose spaces are the bits of `spaces` (bit 0 the first, some set):
// take_plain's, but for the spaces, which take a cell each and are no text. Out of line, so that
// the runs of prose, which hold no spaces, keep take_plain inline.
[[gnu::noinline]] void take_spaced_narrow(writer_measuring& state, const row_halves& row,
                                          std::uint64_t k, std::uint64_t spaces) {
  if (!state.in_line) {
    state.after_cr = false;
    begin_line(state);
    state.in_line = true;
  }
  state.halfwidth += k;
  const bool first_goes_on = state.cluster.before == cluster_break::prepend;
  state.cluster = kAfterOther;
  if (first_goes_on) [[unlikely]] {
    go_on_cluster(state, row);
    spaces >>= 1;
    if (--k == 0) return;
  }
  const auto text = k - static_cast<std::uint64_t>(std::popcount(spaces));
  state.alone = spaces >> (k - 1) & 1 ? cluster_alone::space : cluster_alone::no;
  state.characters += k;
  state.characters_without_spaces += text;
  if (text != 0) {
    state.paragraphs += !state.line_has_text;
    state.line_has_text = true;
  }
  place_run(state.paper, row.paper, 1, k);
  if (!row.same) place_run(state.chosen, row.chosen, 1, k);
}

[[gnu::always_inline]] inline void take_character(writer_measuring& state, const row_halves& row,
                                                  char32_t c, unsigned cls) {
  if (cls & kLineEnd) {
    // A line end is a cluster of its own (CR LF one), which nothing goes on with.
    state.cluster = kAfterLineEnd;
    if (c == U'\n' && state.after_cr) {
      state.after_cr = false;
      return;
    }
    state.after_cr = c == U'\r';
    if (!state.in_line) begin_line(state);  // an empty line still takes a row
    state.in_line = state.line_has_text = false;
    return;
  }
  state.after_cr = false;
  if (!state.in_line) {
    begin_line(state);
    state.in_line = true;
  }
  state.halfwidth += cls & 3;
  // After a character of cluster_break other, one of the same begins a cluster with nothing to
  // move: most text.
  if ((cls & (kBreakNotOther | kNoCharacterAlone)) ||
      state.cluster.before != cluster_break::other) {
    if (!begins_cluster(state.cluster, break_of(c, cls))) {
      go_on_cluster(state, row);
      return;
    }
    if (cls & kNoCharacterAlone) {
      state.alone = cluster_alone::no_character;
      state.alone_weight = static_cast<unsigned char>(cls & 3);
      return;
    }
  }
  // Without branches on spaces, which text mixes unpredictably.
  const bool text = !(cls & kSpace);
  state.alone = text ? cluster_alone::no : cluster_alone::space;
  ++state.characters;
  state.characters_without_spaces += text;
  state.paragraphs += text & !state.line_has_text;
  state.line_has_text |= text;
  const unsigned weight = cls & 3;
  place(state.paper, row.paper, weight, cls & kHangs);
  if (!row.same) place(state.chosen, row.chosen, weight, cls & kHangs);
}

// The character that starts at p, in text that the block loops validated.
char32_t utf8_character(const unsigned char* p) {
  if (p[0] < 0x80) return p[0];
  if (p[0] < 0xE0) return (p[0] & 0x1F) << 6 | (p[1] & 0x3F);
  return (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
}

char32_t sjis_character(const unsigned char* p) {
  if (p[0] < 0x80) return p[0];
  if (p[0] >= 0xA1 && p[0] <= 0xDF) return U'\uFF61' + (p[0] - 0xA1);  // half-width katakana
  return common_sjis_code_point(p[0], p[1]);
}

// The characters of a step that the block loops marked, whose wide characters are `wide_length`
// bytes long: runs of plain ones at once, the others decoded one by one. A run that goes on in the
// next step is put in two parts, which gives the same.
template <int wide_length, char32_t (*character_at)(const unsigned char*)>
void take_marked(writer_measuring& state, const row_halves& row, const bmp_classes& bmp,
                 const unsigned char* p, const text_marks& m) {
  // Spaces go with the narrow characters' runs: manual pages and program text hold many.
  const std::uint64_t narrow = m.narrow | m.spaces;
  const std::uint64_t others = m.starts & ~narrow & ~m.wide;
  std::uint64_t wide_bytes = m.wide;
  for (int k = 1; k < wide_length; ++k) wide_bytes |= m.wide << k;
  const std::uint64_t wide_runs = m.wide & ~(wide_bytes << 1);
  const std::uint64_t narrow_runs = narrow & ~(narrow << 1);
  for (std::uint64_t at = others | wide_runs | narrow_runs; at != 0; at &= at - 1) {
    const int x = std::countr_zero(at);
    const std::uint64_t bit = std::uint64_t{1} << x;
    if (others & bit) {
      const char32_t c = character_at(p + x);
      take_character(state, row, c, class_of(bmp, c));
      continue;
    }
    // A run of wide characters is whole but for the last, which the step's end may cut.
    const bool wide = wide_runs & bit;
    const std::uint64_t run_bytes = (wide ? wide_bytes : narrow) >> x;
    const auto length =
        static_cast<std::uint64_t>(~run_bytes == 0 ? 64 : std::countr_zero(~run_bytes));
    if (wide) {
      take_plain(state, row, 2, (length + wide_length - 1) / wide_length);
    } else {
      const std::uint64_t in_run =
          length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
      const std::uint64_t spaces = m.spaces >> x & in_run;
      if (spaces == 0) {
        take_plain(state, row, 1, length);
      } else {
        take_spaced_narrow(state, row, length, spaces);
      }
    }
  }
}

template <int wide_length, char32_t (*character_at)(const unsigned char*)>
void measure_marked(writer_measuring& state_out, const unsigned char* p, const text_marks* marks,
                    std::size_t steps) {
  const bmp_classes& bmp = classes();
  writer_measuring state = state_out;
  const row_halves row = rows_of(state);
  for (std::size_t k = 0; k < steps; ++k) {
    take_marked<wide_length, character_at>(state, row, bmp, p + 64 * k, marks[k]);
  }
  follow_paper(state, row);
  state_out = state;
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
  const bmp_classes& bmp = classes();
  // A local copy, which the compiler can keep in registers: stores through the reference might
  // alias the text.
  writer_measuring state = state_out;
  const row_halves row = rows_of(state);
  for (std::size_t i = 0; i < piece.size();) {
    const char32_t c = piece[i];
    const unsigned cls = class_of(bmp, c);
    if (is_plain(cls)) {
      std::size_t end = i + 1;
      while (end < piece.size() && class_of(bmp, piece[end]) == cls) ++end;
      take_plain(state, row, cls, end - i);
      i = end;
      continue;
    }
    take_character(state, row, c, cls);
    ++i;
  }
  follow_paper(state, row);
  state_out = state;
}

void measure_marked_utf8(writer_measuring& state, const unsigned char* p, const text_marks* marks,
                         std::size_t steps) {
  measure_marked<3, utf8_character>(state, p, marks, steps);
}

void measure_marked_sjis(writer_measuring& state, const unsigned char* p, const text_marks* marks,
                         std::size_t steps) {
  measure_marked<2, sjis_character>(state, p, marks, steps);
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

void join_after_line_feed(writer_measuring& text, const writer_measuring& next) {
  // What comes after a line feed only adds up: where the last row ends and what the last line
  // holds are next's (text's, after its LF, are never read again).
  writer_measuring joined = next;
  joined.halfwidth += text.halfwidth;
  joined.characters += text.characters;
  joined.characters_without_spaces += text.characters_without_spaces;
  joined.lines += text.lines;
  joined.paragraphs += text.paragraphs;
  joined.paper.rows += text.paper.rows;
  joined.chosen.rows += text.chosen.rows;
  text = joined;
}

}  // namespace habakazu
