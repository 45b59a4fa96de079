// The page's entry, called by its worker: measures the Blob in place and answers in the words the
// console program would print.
#include <emscripten.h>

#include <cstdint>
#include <new>
#include <string>

#include "blob_file_browser.h"
#include "load_error.h"
#include "report.h"
#include "text_measuring.h"
#include "width_count.h"

namespace {

std::string answer;

}  // namespace

// Fields on the first line, tab-separated: "report", the label, the full-width and half-width
// counts; then the report as standard output would hold it. Or "error" and the kind of failure
// (unreadable, encoding, bytes or memory: the page says in plain words what a writer can do), then
// its message: what the console program prints after "habakazu: PATH: ". Valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_measure(const char* name) {
  try {
    habakazu::blob_file file(name);
    const habakazu::measured_text measured = habakazu::measure_text(file);
    const habakazu::text_weight& text = measured.weight;
    answer = "report\t" + measured.label + "\t" + std::to_string(habakazu::len_fullwidth(text)) +
             "\t" + std::to_string(habakazu::len_halfwidth(text)) + "\n";
    for (const std::string& line : habakazu::report_counts(measured.label, text)) {
      answer += line + "\n";
    }
    for (const std::string& line : habakazu::report_size(measured.size)) answer += line + "\n";
  } catch (const habakazu::load_error& e) {
    const char* kind = e.failure == habakazu::load_failure::unreadable             ? "unreadable"
                       : e.failure == habakazu::load_failure::unsupported_encoding ? "encoding"
                                                                                   : "bytes";
    answer = std::string("error\t") + kind + "\n" + e.detail;
  } catch (const std::bad_alloc&) {
    answer = "error\tmemory\nメモリが足りません";
  }
  return answer.c_str();
}

// The full-width count that a half-width count makes, as the report computes it: for the total.
extern "C" EMSCRIPTEN_KEEPALIVE double habakazu_fullwidth_of(double halfwidth) {
  return static_cast<double>(habakazu::fullwidth_of(static_cast<std::uint64_t>(halfwidth)));
}
