#include "notation_filter.h"

#include <algorithm>
#include <cstring>

#include "width_count.h"

namespace habakazu {
namespace {

constexpr char32_t kBar = U'｜';
constexpr char32_t kAsciiBar = U'|';
constexpr char32_t kOpen = U'《';
constexpr char32_t kClose = U'》';
constexpr char32_t kBracket = U'［';
constexpr char32_t kSharp = U'＃';
constexpr char32_t kBracketClose = U'］';
constexpr std::uint32_t kBaseMost = kRubyBaseMost;
constexpr std::uint32_t kReadingMost = kRubyReadingMost;  // and an emphasis's text

bool is_line_end(char32_t c) { return c == U'\n' || c == U'\r'; }

// The characters taken, measured and weighed; those left out are weighed as they go (drop).
void measure_taken(notation_filter& f, writer_measuring& state) {
  if (f.taken_count == 0) return;
  const std::u32string_view kept(f.taken.data(), f.taken_count);
  if (f.taker) {
    f.taker->take(kept);
  } else {
    measure_characters(state, kept);
  }
  f.taken_count = 0;
}

void take(notation_filter& f, writer_measuring& state, char32_t c) {
  if (f.taken_count == f.taken.size()) measure_taken(f, state);
  f.taken[f.taken_count++] = c;
}

// Most text, printable ASCII, kana and the common kanji, is of cluster_break other: no lookup.
cluster_break break_of(char32_t c) {
  const bool other = (c >= 0x20 && c < 0x7F) || (c >= 0x3041 && c <= 0x3096) ||
                     (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x4E00 && c <= 0x9FFF);
  return other ? cluster_break::other : cluster_break_of(c);
}

// The text is read past c.
[[gnu::always_inline]] inline void pass(notation_filter& f, char32_t c) {
  if (begins_cluster(f.text, break_of(c)))
    f.kanji_run = is_ruby_base_kanji(c) ? f.kanji_run + 1 : 0;
}

// Past c, which is left out of the measures but weighs in the counts.
void drop(notation_filter& f, writer_measuring& state, char32_t c) {
  pass(f, c);
  state.halfwidth += static_cast<std::uint64_t>(width_weight(c));
}

// The measures go back to before the note; what it held still weighs.
void close_note(notation_filter& f, writer_measuring& state) {
  std::uint64_t weight = state.halfwidth;
  for (std::size_t k = 0; k < f.taken_count; ++k) {
    weight += static_cast<std::uint64_t>(width_weight(f.taken[k]));
  }
  state = f.before_note;
  state.halfwidth = weight;
  f.taken_count = 0;
  f.in_note = false;
  if (f.taker) f.taker->note_closes();
}

// The form that c opens where no form is held.
notation_form opened_by(const notation_filter& f, char32_t c) {
  if (c == kBracket && !f.in_note) return notation_form::bracket;
  if (c == kBar || c == kAsciiBar) return notation_form::base;
  if (c == kOpen) return notation_form::opened;
  return notation_form::none;
}

// c, read where no form is held: true when it opens one, which then holds it.
bool read_outside(notation_filter& f, writer_measuring& state, char32_t c) {
  if (f.in_note && c == kBracketClose) {
    close_note(f, state);
    drop(f, state, c);
    return false;
  }
  if (is_line_end(c)) f.in_note = false;
  const notation_form form = opened_by(f, c);
  if (form != notation_form::none) {
    f.form = form;
    f.characters = 0;
    f.part = cluster_segmenting{};
    return true;
  }
  pass(f, c);
  take(f, state, c);
  return false;
}

// Whether c may open a form, close a note or end a line: else, where nothing is held, it is text.
bool may_matter(char32_t c) {
  return c == kBar || c == kAsciiBar || c == kOpen || c == kBracket || c == kBracketClose ||
         is_line_end(c);
}

enum class step { on, done, failed };

// One more character of the base, reading or text, within `most`.
step count(notation_filter& f, char32_t c, std::uint32_t most) {
  f.characters += begins_cluster(f.part, break_of(c));
  return f.characters > most ? step::failed : step::on;
}

// c, the newest code point held.
step read_held(notation_filter& f, char32_t c) {
  if (is_line_end(c)) return step::failed;
  switch (f.form) {
    case notation_form::bracket:
      return c == kSharp ? step::done : step::failed;
    case notation_form::base:
      if (c == kOpen) {
        if (f.characters == 0) return step::failed;
        f.form = notation_form::reading;
        f.base_end = f.held - 1;
        f.base = f.characters;
        f.characters = 0;
        f.part = cluster_segmenting{};
        return step::on;
      }
      if (c == kBar || c == kAsciiBar || c == kClose) return step::failed;
      return count(f, c, kBaseMost);
    case notation_form::opened:
      if (c == kOpen) {
        f.form = notation_form::emphasis;
        return step::on;
      }
      if (f.kanji_run == 0) return step::failed;
      f.form = notation_form::reading;
      f.base_end = 0;  // the kanji before are the base, outside the form
      f.base = static_cast<std::uint32_t>(std::min<std::uint64_t>(f.kanji_run, kBaseMost));
      return read_held(f, c);
    case notation_form::reading:
      if (c == kClose) return f.characters > 0 ? step::done : step::failed;
      if (c == kOpen) return step::failed;
      return count(f, c, kReadingMost);
    case notation_form::emphasis:
      if (c == kClose) {
        f.form = notation_form::emphasis_closing;
        return step::on;
      }
      if (c == kOpen) return step::failed;
      return count(f, c, kReadingMost);
    case notation_form::emphasis_closing:
      if (c == kClose) return f.characters > 0 ? step::done : step::failed;
      // The 》 before was text.
      f.form = notation_form::emphasis;
      if (count(f, kClose, kReadingMost) == step::failed) return step::failed;
      return read_held(f, c);
    case notation_form::none:
      break;
  }
  return step::failed;
}

// The held form is known: what of it is text is taken, and it leaves the window.
void end_form(notation_filter& f, writer_measuring& state, bool done) {
  const char32_t* held = f.window.data() + f.begin;
  if (!done) {
    // Its first code point is text; the rest is read again after it.
    pass(f, held[0]);
    take(f, state, held[0]);
    ++f.begin;
  } else if (f.form == notation_form::bracket) {
    // A note opens: measured as text from here until it closes, or the line ends.
    measure_taken(f, state);
    f.before_note = state;
    f.in_note = true;
    if (f.taker) f.taker->note_opens();
    for (std::size_t k = 0; k < f.held; ++k) {
      pass(f, held[k]);
      take(f, state, held[k]);
    }
    f.begin += f.held;
  } else {
    const bool emphasis = f.form == notation_form::emphasis_closing;
    const std::size_t from = emphasis ? 2 : 1;
    const std::size_t to = emphasis ? f.held - 2 : f.base_end;
    for (std::size_t k = 0; k < f.held; ++k) {
      if (k >= from && k < to) {
        pass(f, held[k]);
        take(f, state, held[k]);
      } else {
        if (k == f.base_end && f.taker && !emphasis) {
          // The reading follows the last of its base.
          measure_taken(f, state);
          f.taker->ruby(std::u32string_view(held + k + 1, f.held - k - 2), f.base);
        }
        drop(f, state, held[k]);
      }
    }
    f.begin += f.held;
  }
  f.held = 0;
  f.form = notation_form::none;
}

// Reads what waits in the window after the form held, if any.
void read_window(notation_filter& f, writer_measuring& state) {
  while (f.begin + f.held < f.end) {
    const char32_t c = f.window[f.begin + f.held];
    if (f.held == 0) {
      if (read_outside(f, state, c)) {
        f.held = 1;
      } else {
        ++f.begin;
      }
      continue;
    }
    ++f.held;
    if (f.in_note && c == kBracketClose) {
      // The form began inside the note, which this closes: all of it counts nothing.
      for (std::size_t k = 0; k < f.held; ++k) drop(f, state, f.window[f.begin + k]);
      f.begin += f.held;
      f.held = 0;
      f.form = notation_form::none;
      close_note(f, state);
      continue;
    }
    const step s = read_held(f, c);
    if (s == step::done) {
      end_form(f, state, true);
    } else if (s == step::failed || f.held == kHeldMost) {
      end_form(f, state, false);
    }
  }
  if (f.begin == f.end) f.begin = f.end = 0;
}

void hold(notation_filter& f, char32_t c) {
  if (f.end == f.window.size()) {
    std::memmove(f.window.data(), f.window.data() + f.begin, (f.end - f.begin) * sizeof(char32_t));
    f.end -= f.begin;
    f.begin = 0;
  }
  f.window[f.end++] = c;
}

}  // namespace

bool is_ruby_base_kanji(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F) || c == U'々' ||
         c == U'〆' || c == U'〇' || c == U'ヶ' || c == U'ヵ';
}

void filter_notation(notation_filter& f, writer_measuring& state, std::u32string_view piece) {
  for (const char32_t c : piece) {
    if (f.end == 0 && !may_matter(c)) {  // most text
      pass(f, c);
      take(f, state, c);
      continue;
    }
    if (f.end == 0) {
      if (read_outside(f, state, c)) {
        f.window[0] = c;
        f.end = f.held = 1;
      }
      continue;
    }
    hold(f, c);
    read_window(f, state);
  }
  measure_taken(f, state);
}

void end_notation(notation_filter& f, writer_measuring& state) {
  while (f.held > 0) {
    end_form(f, state, false);
    read_window(f, state);
  }
  f.begin = f.end = 0;
  f.in_note = false;  // unclosed: text
  measure_taken(f, state);
}

}  // namespace habakazu
