// The page's file counted in parts on several workers while its own worker detects the encoding:
// the read is the page's floor, and one thread cannot both detect and count as fast as a browser
// reads. Each part but the first starts just after a line feed (a LF is never part of a
// two-byte character), where the text is measured as if it began, so the parts' measures join
// (join_after_line_feed). page/part_dealer.js cuts the parts and hands them over; this is the
// core's side, both the detecting worker's and the counting workers' (their entries). Used by
// page_entry_browser.cpp.
#pragma once

#include <optional>

#include "encodings.h"
#include "text_counting.h"
#include "writer_measures.h"

namespace habakazu {

// The grid the writer set, as the page passes it: at least 1 × 1.
manuscript_grid grid_of(double columns, double rows);

// Has the page's counting workers count the file that detection is about to read, with the
// decoder guessed. False when the page has none.
bool count_in_parts(decoder guess);

// Once detection has read the whole file, and no more parts are to be cut: its counts, the parts'
// joined, when the label's decoder is the one guessed and it rejected no byte; nothing otherwise.
std::optional<text_counts> counted_parts(decoder guess, decoder labelled, manuscript_grid chosen);

}  // namespace habakazu
