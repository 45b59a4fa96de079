// measure_text: detection and weighing from one read of the file. While detection reads, the
// bytes are weighed too, with the decoder that the file's first bytes suggest; when the label
// names that decoder and every byte was valid, that weight is the answer, and otherwise
// read_text reads the file again. Used by the entries (console and page).
#pragma once

#include <string>

#include "byte_source.h"
#include "text_weight.h"

namespace habakazu {

struct measured_text {
  std::string label;  // one of the four labels
  text_weight weight;
};

// What check_encoding and then read_text with its label give, or throw, for the source. A source
// whose stamp changes while it is measured is measured again; throws load_error when it changes
// on every try, unless it only grew (a log being written).
measured_text measure_text(const byte_source& source);

}  // namespace habakazu
