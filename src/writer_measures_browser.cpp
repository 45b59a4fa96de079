// The page's entries for the writers' measures, called by its worker: of pasted text, which the
// page hands over as a Blob of its UTF-8 (no detection: it is Unicode already), and of a file
// that habakazu_measure has measured, read once more with the decoder its label names. Each
// answers in JSON, valid until the next call.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "blob_file_browser.h"
#include "encodings.h"
#include "load_error.h"
#include "width_count.h"
#include "writer_measures_reading.h"

namespace {

std::string answer;

// The grid the writer set; the page keeps its numbers at least 1, and anything less is taken as 1.
habakazu::manuscript_grid grid_of(double columns, double rows) {
  return {static_cast<std::uint32_t>(std::max(1.0, columns)),
          static_cast<std::uint32_t>(std::max(1.0, rows))};
}

std::string measures_json(const habakazu::writer_measures& m) {
  const auto field = [](const char* name, std::uint64_t value) {
    return std::string("\"") + name + "\":" + std::to_string(value);
  };
  return "{" + field("characters", m.characters) + "," +
         field("charactersWithoutSpaces", m.characters_without_spaces) + "," +
         field("lines", m.lines) + "," + field("paragraphs", m.paragraphs) + "," +
         field("manuscriptRows", m.manuscript_rows) + "," +
         field("manuscriptSheets", m.manuscript_sheets) + "," + field("chosenRows", m.chosen_rows) +
         "," + field("chosenSheets", m.chosen_sheets) + "}";
}

// The kind of failure, as habakazu_measure names it; the page says in its own words what
// happened.
std::string error_json(const char* kind) { return std::string("{\"error\":\"") + kind + "\"}"; }

}  // namespace

// {"fullwidth", "halfwidth", "measures"}: the two counts of the text, as the console program
// counts it saved as UTF-8 with a signature, and its measures ({"characters",
// "charactersWithoutSpaces", "lines", "paragraphs", "manuscriptRows", "manuscriptSheets" (20 ×
// 20), "chosenRows", "chosenSheets" (columns × rows)}). Or {"error"}: "unreadable" or "memory".
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_measure_pasted(const char* name,
                                                                    double columns, double rows) {
  try {
    const habakazu::blob_file text(name);
    const habakazu::pasted_text_counts counts =
        habakazu::measure_pasted_text(text, grid_of(columns, rows));
    answer = "{\"fullwidth\":" + std::to_string(habakazu::len_fullwidth(counts.weight)) +
             ",\"halfwidth\":" + std::to_string(habakazu::len_halfwidth(counts.weight)) +
             ",\"measures\":" + measures_json(counts.measures) + "}";
  } catch (const habakazu::load_error&) {
    answer = error_json("unreadable");
  } catch (const std::bad_alloc&) {
    answer = error_json("memory");
  }
  return answer.c_str();
}

// {"measures"} of the file that habakazu_measure reported with `label`, as above. Or {"error"}:
// "unreadable", "encoding" (no label of the four), "bytes" (the Blob no longer holds what was
// measured) or "memory".
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_writer_measures(const char* name,
                                                                     const char* label,
                                                                     double columns, double rows) {
  try {
    const habakazu::blob_file file(name);
    const std::optional<habakazu::decoder> d = habakazu::decoder_for(label);
    if (!d) return (answer = error_json("encoding")).c_str();
    answer = "{\"measures\":" +
             measures_json(habakazu::measure_writing(file, *d, grid_of(columns, rows))) + "}";
  } catch (const habakazu::load_error& e) {
    answer = error_json(e.failure == habakazu::load_failure::unreadable ? "unreadable" : "bytes");
  } catch (const std::bad_alloc&) {
    answer = error_json("memory");
  }
  return answer.c_str();
}
