/*
 * Scans kMeasuredLabels in either direction, label to decoder or back; a decoder value not listed
 * gives an empty view.
 */
#include "encodings.h"

namespace habakazu {

std::optional<decoder> decoder_for(std::string_view label) {
  for (const measured_label& e : kMeasuredLabels) {
    if (e.label == label) return e.d;
  }
  return std::nullopt;
}

std::string_view label_of(decoder d) {
  for (const measured_label& e : kMeasuredLabels) {
    if (e.d == d) return e.label;
  }
  return {};
}

}  // namespace habakazu
