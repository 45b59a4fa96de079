// The writers' measures of a whole source, with the two counts' weight taken from the same
// characters: of a file whose label is known, read once from start to end with the decoder it
// names; of the chunks detection reads, with a decoder guessed before the label is known; and of
// pasted text, which is Unicode already and so is read as UTF-8 with no detection. Used by the
// page's entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "byte_source.h"
#include "detection.h"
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

// Counts the chunks that detection hands over in order with the decoder guessed: when the label
// names it, the file need not be read again. Any rejected byte gives up.
class counting_by_guess final : public chunk_listener {
 public:
  counting_by_guess(decoder guess, manuscript_grid chosen) : counting_(guess, chosen) {}

  void begin(unsigned) override {}
  void look(unsigned, std::uint64_t, const char*, std::size_t) override {}
  void take(unsigned, std::uint64_t offset, const char* chunk, std::size_t n) override;

  // After the last chunk: the counts, if every byte was valid to the guess.
  std::optional<text_counts> counts();

 private:
  counting_in_order counting_;
  std::uint64_t next_ = 0;  // where the next chunk must start
  bool given_up_ = false;
};

}  // namespace habakazu
