// The writers' measures of a whole source, read once from start to end through a buffer of fixed
// size: of a file already measured, with the decoder its label names, and of pasted text, which is
// Unicode already and so is read as UTF-8 with no detection. Used by the page's entries.
#pragma once

#include "byte_source.h"
#include "encodings.h"
#include "text_weight.h"
#include "writer_measures.h"

namespace habakazu {

// The measures of the source's text. Throws load_error when the source cannot be read or holds
// bytes the decoder rejects.
writer_measures measure_writing(const byte_source& source, decoder d, manuscript_grid chosen);

struct pasted_text_counts {
  text_weight weight;  // the two counts, as for a file of the text in UTF-8 with a signature
  writer_measures measures;
};

// The counts and measures of UTF-8 text; a leading U+FEFF is a character of the text, as it is
// after the signature of such a file. Throws as measure_writing does.
pasted_text_counts measure_pasted_text(const byte_source& source, manuscript_grid chosen);

}  // namespace habakazu
