// The page's entry, called by its worker: measures the Blob in place and answers in fields, as
// JSON, with the words the console program would print.
#include <emscripten.h>

#include <cstdint>
#include <new>
#include <string>

#include "blob_file_browser.h"
#include "failure_words.h"
#include "json_text.h"
#include "load_error.h"
#include "report.h"
#include "text_measuring.h"
#include "width_count.h"

namespace {

using habakazu::json_string;

std::string answer;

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

// The fields of a failure that only some kinds have: the label, where the rejected bytes are.
std::string fields_of(const habakazu::load_error& e) {
  std::string out;
  if (e.label) out += ",\"label\":" + json_string(*e.label);
  if (e.kind == habakazu::load_failure::invalid_bytes) {
    out += ",\"line\":" + std::to_string(e.line) + ",\"offset\":" + std::to_string(e.offset) +
           ",\"bytes\":" + json_string(habakazu::hex_bytes(e.bytes));
  }
  return out;
}

std::string failure_answer(const std::string& words, const char* kind,
                           habakazu::failure_cause cause, const std::string& more) {
  return "{\"error\":" + json_string(words) + ",\"kind\":" + json_string(kind) +
         ",\"cause\":" + json_string(habakazu::cause_name(cause)) + more + "}";
}

}  // namespace

// {"report", "label", "fullwidth", "halfwidth"}: the report as standard output would hold it, its
// label and counts. Or {"error", "kind", "cause"} and, where they apply, {"label", "line",
// "offset", "bytes"}: the message the console program prints after "habakazu: PATH: "; the kind
// of failure (unreadable, encoding, bytes or memory: the page says in plain words what a writer
// can do); its cause (cause_name in failure_words.h, "" when it has none); the detector's verdict
// (encoding, absent when it reached none) or the label whose decoder rejected the bytes (bytes);
// the line and byte offset of the first rejected bytes, and those bytes in hex ("E3 81"). Valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_measure(const char* name) {
  try {
    const habakazu::blob_file file(name);
    const habakazu::measured_text measured = habakazu::measure_text(file);
    const habakazu::text_weight& text = measured.weight;
    std::string report;
    for (const std::string& line : habakazu::report_counts(measured.label, text)) {
      report += line + "\n";
    }
    for (const std::string& line : habakazu::report_size(file.size())) report += line + "\n";
    answer = "{\"report\":" + json_string(report) + ",\"label\":" + json_string(measured.label) +
             ",\"fullwidth\":" + std::to_string(habakazu::len_fullwidth(text)) +
             ",\"halfwidth\":" + std::to_string(habakazu::len_halfwidth(text)) + "}";
  } catch (const habakazu::load_error& e) {
    answer = failure_answer(habakazu::failure_words(e), kind_name(e.kind), e.cause, fields_of(e));
  } catch (const std::bad_alloc&) {
    const habakazu::failure_cause cause = habakazu::failure_cause::out_of_memory;
    answer = failure_answer(habakazu::cause_words(cause, 0), "memory", cause, "");
  }
  return answer.c_str();
}

// The full-width count that a half-width count makes, as the report computes it: for the total.
extern "C" EMSCRIPTEN_KEEPALIVE double habakazu_fullwidth_of(double halfwidth) {
  return static_cast<double>(habakazu::fullwidth_of(static_cast<std::uint64_t>(halfwidth)));
}
