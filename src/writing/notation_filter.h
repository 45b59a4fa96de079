// Ruby and notes as web-novel sites and 青空文庫 files write them, left out of the writers'
// measures when the writer asks: within a line, read from the left,
//   ［＃…］ (up to the first ］) counts nothing;
//   《《text》》 (1 to 50 characters, no 《) counts the text;
//   ｜base《reading》 or |base《reading》 (a base of 1 to 20 characters, no ｜|》; a reading of 1
//   to 50, no 《) counts the base; 《reading》 right after a kanji (the same reading) counts
//   nothing, the kanji before it stay; anything else, an unclosed or too long form included, is
//   text.
// Characters are those a reader sees (grapheme_clusters.h). A form is held until it is known, so
// memory is fixed: a form is also text once it holds more than kHeldMost code points. A note is
// measured as text as it comes, from a copy of the measures taken before it, which it goes back to
// when it closes. The two counts' weight is of every character. A ruby's base is the kanji run
// before its 《 (its last kRubyBaseMost characters when longer). Used by text_counting.h and, with
// a taker, by the manuscript view (manuscript_cells.h), which draws each reading beside its base.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "grapheme_clusters.h"
#include "writer_measures.h"

namespace habakazu {

inline constexpr std::size_t kHeldMost = 4096;
// A ruby's base and its reading, in characters, at most.
inline constexpr std::uint32_t kRubyBaseMost = 20;
inline constexpr std::uint32_t kRubyReadingMost = 50;

// Where the form being read has reached.
enum class notation_form : unsigned char {
  none,
  bracket,          // ［, a note if ＃ follows
  base,             // after ｜ or |
  reading,          // after a base's 《
  opened,           // after 《: 《《 or, after a kanji, a reading
  emphasis,         // after 《《
  emphasis_closing  // after 《《 and text, at 》
};

// Where the filter hands what it keeps, instead of the measures: the manuscript view, which lays
// out exactly the text counted. A note is handed as text as it comes; at its ］ the taker goes
// back to where it was at note_opens. A ruby's reading comes right after the last of its base:
// the base is the last `base` characters taken.
class notation_taker {
 public:
  virtual ~notation_taker() = default;
  virtual void take(std::u32string_view kept) = 0;
  virtual void note_opens() = 0;
  virtual void note_closes() = 0;
  virtual void ruby(std::u32string_view reading, std::uint32_t base) = 0;
};

struct notation_filter {
  // The code points read but not yet taken: the form's held ones first, then those to read again
  // after a form failed; [begin, end) of the window, twice the most that a form holds, so that
  // what is read again always fits.
  std::array<char32_t, 2 * kHeldMost + 2> window;
  std::size_t begin = 0;
  std::size_t held = 0;  // from begin
  std::size_t end = 0;
  notation_form form = notation_form::none;
  std::uint32_t characters = 0;  // in the base, reading or text so far
  cluster_segmenting part;       // of those characters
  std::size_t base_end = 0;      // from begin: the base's 《
  std::uint32_t base = 0;        // the base's characters, once its 《 is read
  // The text as read, outside forms held: how many of its last characters in a row begin with a
  // kanji.
  cluster_segmenting text;
  std::uint64_t kanji_run = 0;
  // A note is open: the measures before its ［, which it goes back to at ］.
  bool in_note = false;
  writer_measuring before_note;
  // The characters taken as text, measured a buffer at a time.
  std::array<char32_t, 256> taken;
  std::size_t taken_count = 0;
  // When set, what is kept goes here and the measures are left alone.
  notation_taker* taker = nullptr;
};

// Adds the next code points of the text: their weight, and the measures of what is text.
void filter_notation(notation_filter& filter, writer_measuring& state, std::u32string_view piece);

// The text has ended: what is held is text.
void end_notation(notation_filter& filter, writer_measuring& state);

// Whether the character is a kanji that a reading may follow: U+3400..4DBF, U+4E00..9FFF,
// U+F900..FAFF, U+20000..3134F and 々〆〇ヶヵ.
bool is_ruby_base_kanji(char32_t c);

}  // namespace habakazu
