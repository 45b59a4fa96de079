// Arbitrary bytes as a file through detection and loading, separately and in one read, and their
// first bytes as a detector verdict through the label mapping.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "blocks.h"
#include "cp932_scan.h"
#include "decoders.h"
#include "detection.h"
#include "failure_words.h"
#include "fuzz_checks.h"
#include "load_error.h"
#include "memory_source.h"
#include "test_hooks.h"
#include "text_measuring.h"
#include "text_reading.h"
#include "width_count.h"

namespace habakazu::fuzz {
namespace {

// Treats each input as a whole file: detects its label with each available block code, which must
// agree, and then loads it under that label and under the other labels that are measured.
// check_loading works out the expected weight or failure with weigh and holds read_text to it;
// check_one_read holds measure_text to the same outcome, compared as a string. The start of the
// input also serves as a made-up detector verdict for judged. Only load_error is an acceptable
// failure; other standard exceptions end here and abort.
[[noreturn]] void unexpected(const char* where, const std::exception& e) {
  std::fprintf(stderr, "invariant broken: %s threw: %s\n", where, e.what());
  std::abort();
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds the letters A to Z alone and does not depend on the locale; bytes from 80 up compare
    // as they are.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

void check_label_mapping(std::string_view verdict) {
  for (const bool signature : {false, true}) {
    for (const bool cp932_only : {false, true}) {
      // The verdict is judged under all four combinations of the two flags, since the signature
      // may change only the UTF-8 label and cp932_only only the SHIFT_JIS one.
      const detection_result result = judged(verdict, {signature, cp932_only});
      const std::optional<std::string>& label = result.encoding;
      require(result.named == (label ? decoder_for(*label) : std::nullopt),
              "the decoder is not the one the label names");
      if (verdict.empty()) {
        require(!label, "an empty verdict got a label");
      } else if (equals_ignoring_ascii_case(verdict, "UTF-8")) {
        require(label == (signature ? "utf-8-sig" : "utf-8"), "UTF-8 mapped wrongly");
      } else if (equals_ignoring_ascii_case(verdict, "SHIFT_JIS")) {
        require(label == (cp932_only ? "CP932" : "SHIFT_JIS"), "SHIFT_JIS mapped wrongly");
      } else {
        require(label == verdict, "another verdict did not come back unchanged");
      }
    }
  }
}

// The line of the rejected bytes as the user is told it, counted another way than habakazu
// counts it: every LF ends a line, and so does every CR that no LF follows.
std::size_t line_of(std::string_view before) {
  // For "a", CR, LF, "b", CR, "c" the one LF gives 2, the first CR adds nothing because an LF
  // follows it, and the second makes it 3.
  std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  for (std::size_t cr = before.find('\r'); cr != std::string_view::npos;
       cr = before.find('\r', cr + 1)) {
    // A CR at the very end of before counts too: what comes next is the rejected byte.
    if (cr + 1 == before.size() || before[cr + 1] != '\n') ++line;
  }
  return line;
}

// What measuring ended in: the label and the weight, or the failure and its words.
std::string outcome(const std::string& label, std::uint64_t halfwidth) {
  return label + " " + std::to_string(halfwidth);
}
std::string outcome(const load_error& e) {
  // The kind is part of the string, so two failures with the same words but different kinds still
  // differ.
  return std::to_string(static_cast<int>(e.kind)) + " " + failure_words(e);
}

// read_text either measures the bytes as weigh does or says why not; returns what it ended in.
std::string check_loading(const byte_source& file, std::string_view bytes,
                          const std::optional<std::string>& label) {
  // Empty without a label and also for a label that no decoder handles; read_text must then fail
  // with unsupported_encoding.
  const std::optional<decoder> d = label ? decoder_for(*label) : std::nullopt;
  std::string_view content = bytes;
  std::uint64_t halfwidth = 0;
  std::optional<invalid_sequence> invalid;
  if (d) {
    // The signature is taken off here and the rest weighed as plain UTF-8, so the expected result
    // does not go through the utf8_sig decoder that it checks.
    if (*d == decoder::utf8_sig && content.starts_with(kSignature)) {
      content.remove_prefix(kSignature.size());
    }
    invalid = weigh(*d == decoder::utf8_sig ? decoder::utf8 : *d, content, halfwidth);
  }
  try {
    const text_weight text = read_text(file, label);
    require(d && !invalid, "read_text measured bytes it cannot decode");
    require(len_halfwidth(text) == halfwidth, "read_text and weigh disagree");
    require(len_fullwidth(text) == (halfwidth + 1) / 2, "len_fullwidth is not half, rounded up");
    // d is set only when there is a label, so the label can be dereferenced here.
    return outcome(*label, text.halfwidth);
  } catch (const load_error& e) {
    require(e.kind == (d ? load_failure::invalid_bytes : load_failure::unsupported_encoding),
            "read_text failed for another reason than the label or the bytes");
    require(!d || invalid, "read_text rejected bytes that weigh accepts");
    if (d) {
      // invalid counts from the start of content, load_error from the start of the file. With a
      // signature removed, the difference is 3: a bad byte at 2 in content is at 5 in the file.
      const std::size_t offset = bytes.size() - content.size() + invalid->offset;
      require(e.label == label && e.line == line_of(bytes.substr(0, offset)) &&
                  e.offset == offset &&
                  e.bytes == bytes.substr(offset, std::min<std::size_t>(invalid->length, 4)),
              "read_text describes the rejected bytes otherwise");
    }
    return outcome(e);
  } catch (const std::exception& e) {
    unexpected("read_text", e);
  }
}

// The entries measure in one read: what detection and then read_text ended in.
void check_one_read(byte_source& file, const std::string& loaded) {
  std::string got;
  try {
    const measured_text measured = measure_text(file);
    got = outcome(measured.label, measured.weight.halfwidth);
  } catch (const load_error& e) {
    got = outcome(e);
  } catch (const std::exception& e) {
    unexpected("measure_text", e);
  }
  require(got == loaded, "measure_text and detection then read_text disagree");
}

void check(std::string_view bytes) {
  memory_source file{std::string(bytes)};

  std::optional<std::string> label;
  bool cp932_only = false;
  bool first = true;
  for (const block_code code : available_block_codes()) {
    use_block_code(code);
    try {
      const detection_result result = check_encoding(file);
      // The first block code sets the label that the later ones must repeat; the scan below is
      // compared the same way.
      require(first || result.encoding == label, "the block codes change the detected label");
      label = result.encoding;
    } catch (const std::exception& e) {
      unexpected("check_encoding", e);
    }
    const bool holds = holds_cp932_only_code(bytes);
    require(first || holds == cp932_only, "the block codes change the code page 932 scan");
    cp932_only = holds;
    first = false;
  }
  // Loading below is therefore checked with the fastest block code only.
  use_block_code(fastest_block_code());

  const bool signature = bytes.starts_with(kSignature);
  bool measured = false;
  // Without a label, no comparison matches and measured stays false.
  for (const measured_label& known : kMeasuredLabels) measured |= label == known.label;
  require(!label || !label->empty(), "an empty label");
  require(decoder_for(label.value_or("")).has_value() == measured,
          "decoder_for disagrees with the labels habakazu measures");
  // These checks run one way: a label requires its evidence, but a signature or a code page 932
  // code does not require the label.
  if (label == "utf-8-sig") require(signature, "utf-8-sig without a signature");
  if (label == "utf-8") require(!signature, "utf-8 with a signature");
  if (label == "CP932") require(cp932_only, "CP932 without a code only code page 932 defines");
  if (label == "SHIFT_JIS")
    require(!cp932_only, "SHIFT_JIS with a code only code page 932 defines");

  // check_loading runs first, as the argument, and its outcome is what the single read must
  // reproduce.
  check_one_read(file, check_loading(file, bytes, label));
  for (const measured_label& known : kMeasuredLabels) {
    // Forces the labels that detection did not choose, so the same bytes also meet the other
    // decoders, mostly on their failure paths. The returned outcome is not needed, since
    // check_loading makes its own checks.
    if (label != known.label) check_loading(file, bytes, std::string(known.label));
  }

  const std::string_view head = bytes.substr(0, 16);
  // The verdict is at most 16 bytes and ends before the first NUL; without a NUL, find gives npos
  // and substr keeps them all. An input that starts with a NUL tests the empty verdict.
  check_label_mapping(head.substr(0, head.find('\0')));
}

}  // namespace
}  // namespace habakazu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  habakazu::fuzz::check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
