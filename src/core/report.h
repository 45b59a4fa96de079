// The report's lines, in UTF-8, as the console program prints them and the page shows them.
// Used by both entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text_weight.h"

namespace habakazu {

// The lines up to the counts: a blank line, the encoding, the full-width and half-width counts.
std::vector<std::string> report_counts(const std::string& label, const text_weight& text);

// The lines from the size on: the size, then the closing notes.
std::vector<std::string> report_size(std::uint64_t size);

}  // namespace habakazu
