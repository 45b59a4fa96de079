// measure_text: detection and weighing from one read of the file. While detection reads, the
// bytes are weighed too, with the decoder that the file's first bytes suggest; when the label
// names that decoder and every byte was valid, that weight is the answer, and otherwise
// read_text reads the file again. Used by the console program; the label alone and the guess, by
// the writers' measures of a file, whose parts are counted while it detects (part_counting.h).
#pragma once

#include <cstdint>
#include <string>

#include "byte_source.h"
#include "detection.h"
#include "encodings.h"
#include "text_weight.h"

namespace habakazu {

struct measured_text {
  std::string label;  // one of the four labels
  text_weight weight;
  // Of the version counted: its size as the file system gave it (not the number of bytes read),
  // or, for a log that grew on while it was counted, the number of its first bytes counted.
  std::uint64_t size = 0;
};

// What check_encoding and then read_text with its label give, or throw, for one version of the
// source, and that version's size. A source whose stamp changes while it is measured is measured
// again, from the file that has taken its path if another has; a measuring again counts only the
// bytes there are when it starts, and takes them if they are the same when it ends (a log being
// written). A source written a short while ago, which a write may still be going on in unseen by
// any stamp, is read once more afterwards and measured again if its bytes differ. Throws
// load_error when the source changes on every try.
measured_text measure_text(byte_source& source);

// The label alone, from one read that weighs nothing: for the writers' measures of a file, whose
// counting weighs every character anyway (writer_measures_reading.h). Throws as measure_text
// does, but for rejected bytes, which only decoding finds.
std::string measure_label(const byte_source& source);

// The decoder that the source's first bytes suggest: utf-8-sig after a signature, utf-8 when they
// are valid UTF-8, Shift_JIS otherwise.
decoder guess_decoder(const byte_source& source);

}  // namespace habakazu
