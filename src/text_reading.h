// read_text: a file weighed with the decoder its label names, read through buffers of fixed size,
// in parts on several processors when it is long. Memory does not grow with the file. Used by
// measure_text when the weighing done during detection cannot serve.
#pragma once

#include <optional>
#include <string>

#include "byte_source.h"
#include "encodings.h"
#include "text_weight.h"

namespace habakazu {

// The source weighed with the decoder that the label names, as far as it can be read. Throws
// load_error when the label has no decoder, the source cannot be read, is smaller at the end of
// reading than it was at open, or holds bytes the decoder rejects.
text_weight read_text(const byte_source& source, const std::optional<std::string>& label);

// The decoder the label names; throws load_error, naming the path, when there is none.
decoder measurable_decoder(const std::string& path, const std::optional<std::string>& label);

}  // namespace habakazu
