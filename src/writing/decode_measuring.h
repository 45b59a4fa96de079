// The strict decoders of decoders.h, adding the characters to the writers' measures instead of
// weighing them, or through a notation filter that leaves ruby and notes out of them. Used by the
// counting of text (text_counting.cpp), and by the tests, fuzz targets and benchmark that check and
// time it.
#pragma once

#include <optional>
#include <string_view>

#include "decoders.h"
#include "encodings.h"
#include "writer_measures.h"

namespace habakazu {

struct notation_filter;

// Decodes the bytes as weigh() does, adding the characters to `state` (through `notation` when it
// is given); returns the first sequence the decoder rejects, if any, with the characters before it
// added.
std::optional<invalid_sequence> decode_measuring(decoder d, std::string_view bytes,
                                                 writer_measuring& state,
                                                 notation_filter* notation = nullptr);

}  // namespace habakazu
