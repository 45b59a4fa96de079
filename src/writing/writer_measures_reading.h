// The writers' measures of a whole source, with the two counts' weight taken from the same
// characters: of a file, detected and counted in as few reads as it can be; of a file whose label
// is known, read once from start to end with the decoder it names; and of pasted text, which is
// Unicode already and so is read as UTF-8 with no detection. Used by the page's entries.
#pragma once

#include <cstdint>
#include <string>

#include "byte_source.h"
#include "encodings.h"
#include "part_counting.h"
#include "text_counting.h"
#include "writer_measures.h"

namespace habakazu {

struct measured_writing {
  std::string label;  // one of the four labels
  text_counts counts;
  std::uint64_t size = 0;  // as the source gave it at open
};

// The label, the counts and the measures of a source whose bytes do not change while it is read
// (the page's Blob: measure_text's checks between reads have nothing to find). The counting parts
// take the measures with the decoder the first bytes suggest while detection reads: when the label
// names that decoder, the file is read once. Otherwise it is read once more with the label's
// decoder, and rejected bytes once more by read_text, which says on which line they are. With
// `leave_out_notation`, the measures are of the text without ruby and notes (notation_filter.h;
// the parts must have been counted so too). Throws load_error as measure_text does.
measured_writing measure_file_writing(const byte_source& source, manuscript_grid chosen,
                                      part_counting& parts, bool leave_out_notation = false);

// The counts and measures of the source's text; with `leave_out_notation`, the measures of the
// text without ruby and notes. Throws load_error when the source cannot be read or holds bytes the
// decoder rejects (where, read_text says by line).
text_counts measure_writing(const byte_source& source, decoder d, manuscript_grid chosen,
                            bool leave_out_notation = false);

// The counts and measures of UTF-8 text: the counts as for a file of the text in UTF-8 with a
// signature; a leading U+FEFF is a character of the text, as it is after the signature of such a
// file. Throws as measure_writing does.
text_counts measure_pasted_text(const byte_source& source, manuscript_grid chosen,
                                bool leave_out_notation = false);

}  // namespace habakazu
