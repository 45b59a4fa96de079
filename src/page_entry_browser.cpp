// The page's entry, called by its worker: measures the Blob in place and answers in fields, as
// JSON, with the words the console program would print.
#include <emscripten.h>

#include <cstdint>
#include <new>
#include <string>

#include "blob_file_browser.h"
#include "json_text.h"
#include "load_error.h"
#include "report.h"
#include "text_measuring.h"
#include "width_count.h"

namespace {

std::string answer;

}  // namespace

// {"report", "label", "fullwidth", "halfwidth"}: the report as standard output would hold it, its
// label and counts. Or {"error", "kind"}: the message the console program prints after
// "habakazu: PATH: ", and the kind of failure (unreadable, encoding, bytes or memory: the page
// says in plain words what a writer can do). Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_measure(const char* name) {
  using habakazu::json_string;
  try {
    habakazu::blob_file file(name);
    const habakazu::measured_text measured = habakazu::measure_text(file);
    const habakazu::text_weight& text = measured.weight;
    std::string report;
    for (const std::string& line : habakazu::report_counts(measured.label, text)) {
      report += line + "\n";
    }
    for (const std::string& line : habakazu::report_size(measured.size)) report += line + "\n";
    answer = "{\"report\":" + json_string(report) + ",\"label\":" + json_string(measured.label) +
             ",\"fullwidth\":" + std::to_string(habakazu::len_fullwidth(text)) +
             ",\"halfwidth\":" + std::to_string(habakazu::len_halfwidth(text)) + "}";
  } catch (const habakazu::load_error& e) {
    const char* kind = e.failure == habakazu::load_failure::unreadable             ? "unreadable"
                       : e.failure == habakazu::load_failure::unsupported_encoding ? "encoding"
                                                                                   : "bytes";
    answer = "{\"error\":" + json_string(e.detail) + ",\"kind\":" + json_string(kind) + "}";
  } catch (const std::bad_alloc&) {
    answer = "{\"error\":" + json_string("メモリが足りません") + ",\"kind\":\"memory\"}";
  }
  return answer.c_str();
}

// The full-width count that a half-width count makes, as the report computes it: for the total.
extern "C" EMSCRIPTEN_KEEPALIVE double habakazu_fullwidth_of(double halfwidth) {
  return static_cast<double>(habakazu::fullwidth_of(static_cast<std::uint64_t>(halfwidth)));
}
