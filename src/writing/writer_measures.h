// The numbers a writer is asked for besides the two counts: characters, characters without
// spaces, lines, paragraphs, and the rows and sheets the text fills on manuscript paper (20 × 20)
// and on a grid the writer sets. Taken from the decoded text piece by piece, in fixed memory, so
// that a text of any length and cut anywhere gives the same numbers; runs of common characters
// straight from the bytes that the block loops marked. Used by the decoders (decode_measuring.h),
// for the page's entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "blocks.h"
#include "grapheme_clusters.h"

namespace habakazu {

struct manuscript_grid {
  std::uint32_t columns = 20;  // cells in a row; at least 1
  std::uint32_t rows = 20;     // rows on a sheet; at least 1
};

// 400字詰め原稿用紙.
inline constexpr manuscript_grid kManuscriptPaper{20, 20};

// Where the text has reached on a grid.
struct manuscript_layout {
  manuscript_grid grid;
  std::uint64_t rows = 0;    // rows begun
  std::uint64_t halves = 0;  // half cells taken on the last of them
};

// Whether the cluster begun last is one code point so far that counts, alone, as no character (a
// format or control character) or as a space: a code point that goes on with it makes it a
// character of text.
enum class cluster_alone : unsigned char { no, no_character, space };

// What the characters so far have made; carried from one piece of text to the next.
struct writer_measuring {
  std::uint64_t halfwidth = 0;  // of every character, marks too: the counts' weight
  std::uint64_t characters = 0;
  std::uint64_t characters_without_spaces = 0;
  std::uint64_t lines = 0;
  std::uint64_t paragraphs = 0;
  manuscript_layout paper{kManuscriptPaper};
  manuscript_layout chosen;
  bool after_cr = false;       // an LF now ends no line: CR LF is one line end
  bool in_line = false;        // something follows the last line end
  bool line_has_text = false;  // and it holds a character that is no space
  cluster_segmenting cluster;
  cluster_alone alone = cluster_alone::no;
  unsigned char alone_weight = 0;  // of the no character's code point, when it becomes one
};

struct writer_measures {
  std::uint64_t characters = 0;
  std::uint64_t characters_without_spaces = 0;
  std::uint64_t lines = 0;
  std::uint64_t paragraphs = 0;
  std::uint64_t manuscript_rows = 0;    // of 20 cells
  std::uint64_t manuscript_sheets = 0;  // of 20 rows
  std::uint64_t chosen_rows = 0;        // of the grid the writer set
  std::uint64_t chosen_sheets = 0;
  bool operator==(const writer_measures&) const = default;
};

// Nothing measured yet, with the writer's grid beside manuscript paper.
writer_measuring start_writer_measures(manuscript_grid chosen);

// Adds the next code points of the text.
void measure_characters(writer_measuring& state, std::u32string_view piece);

// Adds the characters of `steps` steps of UTF-8 that mark_utf8_blocks marked at p, and of the
// character that runs past the last step's end.
void measure_marked_utf8(writer_measuring& state, const unsigned char* p, const text_marks* marks,
                         std::size_t steps);

// The same for Shift_JIS or code page 932 that mark_sjis_blocks marked.
void measure_marked_sjis(writer_measuring& state, const unsigned char* p, const text_marks* marks,
                         std::size_t steps);

// The measures of the text so far, as if it ended here.
writer_measures measures_of(const writer_measuring& state);

// Takes into `text`, which ends in LF, the text that follows it, measured from the start (with the
// same grids): the same as measuring on from `text`. After a LF a text is measured as if it began
// there (a new line, a new row on each grid), so the page can measure a file in parts on several
// workers at once.
void join_after_line_feed(writer_measuring& text, const writer_measuring& next);

// Whether the character stays at the end of a full row instead of starting the next (ぶら下げ):
// the closing punctuation 、。，．」』）〕］｝〉》】’”！？.
bool hangs_at_row_end(char32_t c);

}  // namespace habakazu
