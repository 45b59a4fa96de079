// How a test failure shows the writers' measures: as the cases write them, not as the struct's
// bytes. Every test file that compares measures includes it, so that gtest prints them one way.
#pragma once

#include <ostream>

#include "writer_measures.h"

namespace habakazu {

inline void PrintTo(const writer_measures& m, std::ostream* out) {
  *out << '{' << m.characters << ", " << m.characters_without_spaces << ", " << m.lines << ", "
       << m.paragraphs << ", " << m.manuscript_rows << ", " << m.manuscript_sheets << ", "
       << m.chosen_rows << ", " << m.chosen_sheets << '}';
}

}  // namespace habakazu
