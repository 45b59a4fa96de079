// The writers' measures of a whole source, with the two counts' weight taken from the same
// characters: of a file whose label is known, read once from start to end with the decoder it
// names, and of pasted text, which is Unicode already and so is read as UTF-8 with no detection.
// Used by the page's entries.
#pragma once

#include "byte_source.h"
#include "encodings.h"
#include "text_counting.h"
#include "writer_measures.h"

namespace habakazu {

// The counts and measures of the source's text. Throws load_error when the source cannot be read
// or holds bytes the decoder rejects (where, read_text says by line).
text_counts measure_writing(const byte_source& source, decoder d, manuscript_grid chosen);

// The counts and measures of UTF-8 text: the counts as for a file of the text in UTF-8 with a
// signature; a leading U+FEFF is a character of the text, as it is after the signature of such a
// file. Throws as measure_writing does.
text_counts measure_pasted_text(const byte_source& source, manuscript_grid chosen);

}  // namespace habakazu
