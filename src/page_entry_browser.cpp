// The page's entry, called by its worker: measures the Blob in place and answers with the report
// the console program would print, or the failure's fields and words.
#include <emscripten.h>

#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "blob_file_browser.h"
#include "failure_words.h"
#include "load_error.h"
#include "report.h"
#include "text_measuring.h"
#include "width_count.h"

namespace {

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

// "error", the failure's fields, each after a tab, then its words on a line of their own.
std::string failure_answer(std::initializer_list<std::string_view> fields,
                           const std::string& words) {
  std::string out = "error";
  for (const std::string_view field : fields) (out += '\t') += field;
  return out + "\n" + words;
}

}  // namespace

// Fields on the first line, tab-separated: "report", the label, the full-width and half-width
// counts; then the report as standard output would hold it. Or "error", the kind of failure
// (unreadable, encoding, bytes or memory), its cause (cause_name: not_found, shrunk_while_read,
// ...), the label (the detector's verdict for encoding, the label for bytes; control bytes as
// printable_path shows them), the line, the byte offset and the rejected bytes in hex (for
// bytes); a field that does not apply is empty. Then its message: what the console program prints
// after "habakazu: PATH: ". Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_measure(const char* name) {
  try {
    const habakazu::blob_file file(name);
    const habakazu::measured_text measured = habakazu::measure_text(file);
    const habakazu::text_weight& text = measured.weight;
    answer = "report\t" + measured.label + "\t" + std::to_string(habakazu::len_fullwidth(text)) +
             "\t" + std::to_string(habakazu::len_halfwidth(text)) + "\n";
    for (const std::string& line : habakazu::report_counts(measured.label, text)) {
      answer += line + "\n";
    }
    for (const std::string& line : habakazu::report_size(file.size())) answer += line + "\n";
  } catch (const habakazu::load_error& e) {
    using habakazu::load_failure;
    const bool bytes = e.kind == load_failure::invalid_bytes;
    answer = failure_answer(
        {kind_name(e.kind), habakazu::cause_name(e.cause),
         habakazu::printable_path(e.label.value_or("")), bytes ? std::to_string(e.line) : "",
         bytes ? std::to_string(e.offset) : "", habakazu::hex_bytes(e.bytes)},
        habakazu::failure_words(e));
  } catch (const std::bad_alloc&) {
    const habakazu::failure_cause cause = habakazu::failure_cause::out_of_memory;
    answer = failure_answer({"memory", habakazu::cause_name(cause), "", "", "", ""},
                            habakazu::cause_words(cause, 0));
  }
  return answer.c_str();
}

// The full-width count that a half-width count makes, as the report computes it: for the total.
extern "C" EMSCRIPTEN_KEEPALIVE double habakazu_fullwidth_of(double halfwidth) {
  return static_cast<double>(habakazu::fullwidth_of(static_cast<std::uint64_t>(halfwidth)));
}
