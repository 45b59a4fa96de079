// The four encodings habakazu measures: their labels, the decoder each names, and the UTF-8
// signature. Spelled here once; detection, read_text, tests and fuzz targets take them from here.
#pragma once

#include <optional>
#include <string_view>

namespace habakazu {

enum class decoder { utf8, utf8_sig, shift_jis, cp932 };

// A label that habakazu measures, and the decoder it names.
struct measured_label {
  std::string_view label;  // as the report prints it
  decoder d;
};

inline constexpr measured_label kMeasuredLabels[] = {
    {"utf-8", decoder::utf8},
    {"utf-8-sig", decoder::utf8_sig},
    {"SHIFT_JIS", decoder::shift_jis},
    {"CP932", decoder::cp932},
};

// Dropped from the start of a file labelled utf-8-sig.
inline constexpr std::string_view kSignature = "\xEF\xBB\xBF";

// The decoder that a label names, compared case-sensitively; nothing for any other label.
std::optional<decoder> decoder_for(std::string_view label);

std::string_view label_of(decoder d);

}  // namespace habakazu
