// The page's entry, called by its worker: measures the Blob in place and answers in fields, as
// JSON, with the words the console program would print and the writers' measures.
#include <emscripten.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "blob_file_browser.h"
#include "encodings.h"
#include "failure_words.h"
#include "json_text.h"
#include "load_error.h"
#include "page_memory_browser.h"
#include "part_counting_browser.h"
#include "refusals.h"
#include "report.h"
#include "width_count.h"
#include "writer_measures_reading.h"

namespace {

std::string answer;

std::string field(const char* name, std::uint64_t value) {
  return std::string("\"") + name + "\":" + std::to_string(value);
}

std::string counts_json(const habakazu::text_weight& text) {
  return field("fullwidth", habakazu::len_fullwidth(text)) + "," +
         field("halfwidth", habakazu::len_halfwidth(text));
}

std::string measures_json(const habakazu::writer_measures& m) {
  return ",\"measures\":{" + field("characters", m.characters) + "," +
         field("charactersWithoutSpaces", m.characters_without_spaces) + "," +
         field("lines", m.lines) + "," + field("paragraphs", m.paragraphs) + "," +
         field("manuscriptRows", m.manuscript_rows) + "," +
         field("manuscriptSheets", m.manuscript_sheets) + "," + field("chosenRows", m.chosen_rows) +
         "," + field("chosenSheets", m.chosen_sheets) + "}";
}

// The kinds as the page names them: it says in plain words what a writer can do about each.
const char* kind_name(habakazu::load_failure kind) {
  switch (kind) {
    case habakazu::load_failure::unreadable:
      return "unreadable";
    case habakazu::load_failure::unsupported_encoding:
      return "encoding";
    case habakazu::load_failure::invalid_bytes:
      return "bytes";
  }
  return "unreadable";
}

std::string failure_json(const std::string& words, const char* kind, habakazu::failure_cause cause,
                         const std::string& more) {
  using habakazu::json_string;
  return "{\"error\":" + json_string(words) + ",\"kind\":" + json_string(kind) +
         ",\"cause\":" + json_string(habakazu::cause_name(cause)) + more + "}";
}

// With the fields that only some kinds have: the label, where the rejected bytes are.
std::string error_json(const habakazu::load_error& e) {
  using habakazu::json_string;
  std::string more;
  if (e.label) more += ",\"label\":" + json_string(*e.label);
  if (e.kind == habakazu::load_failure::invalid_bytes) {
    more += "," + field("line", e.line) + "," + field("offset", e.offset) +
            ",\"bytes\":" + json_string(habakazu::hex_bytes(e.bytes));
  }
  return failure_json(habakazu::failure_words(e), kind_name(e.kind), e.cause, more);
}

// No "error": the console program reads such a line (from a mapping of the file).
std::string long_line_json() {
  return "{\"kind\":\"long-line\"," + field("longest", habakazu::kLongestHeldLine) + "}";
}

std::string memory_error_json() {
  const habakazu::failure_cause cause = habakazu::failure_cause::out_of_memory;
  return failure_json(habakazu::cause_words(cause, 0), "memory", cause, "");
}

}  // namespace

// {"report", "label", "fullwidth", "halfwidth", "measures"}: the report as standard output would
// hold it, its label and counts, and the writers' measures of the text on manuscript paper and on
// the grid the writer set (columns × rows, each at least 1) ({"characters",
// "charactersWithoutSpaces", "lines", "paragraphs", "manuscriptRows", "manuscriptSheets"
// (20 × 20), "chosenRows", "chosenSheets" (columns × rows)}), taken in the read that weighs the
// text; of the text without ruby and notes when `notation` is 1 (notation_filter.h; the counting
// workers must be told the same, habakazu_part_begin). An int, not a double: a caller that passes
// no `notation` passes 0. Or {"error", "kind", "cause"} and, where they apply, {"label", "line",
// "offset", "bytes"}: the message the console program prints after "habakazu: PATH: "; the kind of
// failure (unreadable, encoding, bytes or memory: the page says in plain words what a writer can
// do); its cause (cause_name in failure_words.h, "" when it has none); the detector's verdict
// (encoding, absent when it reached none) or the label whose decoder rejected the bytes (bytes);
// the line and byte offset of the first rejected bytes, and those bytes in hex ("E3 81"). Or
// {"kind": "long-line", "longest"} when a line is longer than the page holds for the detector
// (page_memory_browser.h), in bytes. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_measure(const char* name, double columns,
                                                             double rows, int notation) {
  using habakazu::json_string;
  try {
    habakazu::blob_file file(name);
    habakazu::worker_part_counting parts;
    const habakazu::measured_writing measured = habakazu::measure_file_writing(
        file, habakazu::grid_of(columns, rows), parts, notation != 0);
    std::string report;
    for (const std::string& line :
         habakazu::report_counts(measured.label, measured.counts.weight)) {
      report += line + "\n";
    }
    for (const std::string& line : habakazu::report_size(measured.size)) report += line + "\n";
    answer = "{\"report\":" + json_string(report) + ",\"label\":" + json_string(measured.label) +
             "," + counts_json(measured.counts.weight) + measures_json(measured.counts.measures) +
             "}";
  } catch (const habakazu::load_error& e) {
    answer = error_json(e);
  } catch (const habakazu::line_too_long&) {
    answer = long_line_json();
  } catch (const std::bad_alloc&) {
    answer = memory_error_json();
  }
  return answer.c_str();
}

// Pasted text, which the page hands over as a Blob of its UTF-8: Unicode already, so read with no
// detection. {"fullwidth", "halfwidth", "measures"}: its counts as the console program counts the
// text saved as UTF-8 with a signature, and its measures as above (`notation` too). Or {"error",
// "kind"} as above (unreadable or memory).
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_measure_pasted(const char* name,
                                                                    double columns, double rows,
                                                                    int notation) {
  try {
    const habakazu::blob_file text(name);
    const habakazu::text_counts counts =
        habakazu::measure_pasted_text(text, habakazu::grid_of(columns, rows), notation != 0);
    answer = "{" + counts_json(counts.weight) + measures_json(counts.measures) + "}";
  } catch (const habakazu::load_error& e) {
    answer = error_json(e);
  } catch (const std::bad_alloc&) {
    answer = memory_error_json();
  }
  return answer.c_str();
}

// A file refused for its encoding, counted as the text the writer says it is: `label` utf-8 or
// SHIFT_JIS, decoded strictly. {"label", "fullwidth", "halfwidth", "measures"} as above, with no
// report (the console program would refuse the file); or {"error", "kind", ...} as above, kind
// bytes when the file is not that text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_measure_as(const char* name, const char* label,
                                                                double columns, double rows,
                                                                int notation) {
  using habakazu::json_string;
  try {
    const habakazu::blob_file file(name);
    const std::string as(label);
    const std::optional<habakazu::decoder> d = habakazu::decoder_for(as);
    if (!d || (as != "utf-8" && as != "SHIFT_JIS")) {
      answer = failure_json("", "unreadable", habakazu::failure_cause::none, "");
      return answer.c_str();
    }
    const habakazu::text_counts counts =
        habakazu::measure_writing(file, *d, habakazu::grid_of(columns, rows), notation != 0);
    answer = "{\"label\":" + json_string(as) + "," + counts_json(counts.weight) +
             measures_json(counts.measures) + "}";
  } catch (const habakazu::load_error& e) {
    answer = error_json(e);
  } catch (const std::bad_alloc&) {
    answer = memory_error_json();
  }
  return answer.c_str();
}

namespace {

// The refusals as the page names them: it says in plain words what each is and what to do.
const char* refusal_name(habakazu::refusal r) {
  switch (r) {
    case habakazu::refusal::utf16:
      return "utf16";
    case habakazu::refusal::word_document:
      return "word-document";
    case habakazu::refusal::old_word_document:
      return "old-word-document";
    case habakazu::refusal::open_document:
      return "open-document";
    case habakazu::refusal::rich_text:
      return "rich-text";
    case habakazu::refusal::pdf:
      return "pdf";
    case habakazu::refusal::too_short:
      return "too-short";
    case habakazu::refusal::none:
    case habakazu::refusal::empty:
    case habakazu::refusal::ascii_only:
    case habakazu::refusal::other_encoding:
      break;
  }
  return "";
}

}  // namespace

// What a file refused for its encoding most likely is, told from its first bytes as the console
// program tells it (refusals.h); `verdict` the detector's, none when `has_verdict` is 0.
// {"refusal": a name, "" when the file's words need nothing more}, or {"error", ...} as above.
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_refusal(const char* name, const char* verdict,
                                                             int has_verdict) {
  try {
    const habakazu::blob_file file(name);
    std::string head(habakazu::kRefusalHeadSize, '\0');
    head.resize(file.read_at(head.data(), head.size(), 0));
    const bool whole = head.size() < habakazu::kRefusalHeadSize;
    const habakazu::load_error e = habakazu::unsupported_encoding(
        name, has_verdict != 0 ? std::optional<std::string>(verdict) : std::nullopt);
    answer = "{\"refusal\":" +
             habakazu::json_string(refusal_name(habakazu::refusal_of(e, head, whole))) + "}";
  } catch (const habakazu::load_error& e) {
    answer = error_json(e);
  } catch (const std::bad_alloc&) {
    answer = memory_error_json();
  }
  return answer.c_str();
}
