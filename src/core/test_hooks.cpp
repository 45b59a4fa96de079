// The ways into the core that only tests, fuzz targets and benchmarks take and that need nothing
// private to another file: apart, so that the programs link none of them.
#include "test_hooks.h"

#include "cp932_scan.h"
#include "decoder_loops.h"
#include "width_count.h"

namespace habakazu {
namespace {

struct keep_characters {
  static constexpr bool by_blocks = false;
  std::u32string* text;
  void ascii(const unsigned char* p, std::size_t n) { text->append(p, p + n); }
  void character(char32_t c) { text->push_back(c); }
};

}  // namespace

std::optional<invalid_sequence> decode(decoder d, std::string_view bytes, std::u32string& text) {
  keep_characters sink{&text};
  return decoder_loops::decode_with(d, bytes, sink);
}

bool holds_cp932_only_code(std::string_view bytes) {
  cp932_scan scan;
  scan_cp932(scan, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return scan.found;
}

text_weight read_text(const byte_source& source, const std::optional<std::string>& label) {
  const detection_result named{label, label ? decoder_for(*label) : std::nullopt};
  return read_text(source, measurable_decoder(source.path(), named));
}

std::uint64_t len_halfwidth(std::u32string_view text) {
  std::uint64_t sum = 0;
  for (char32_t c : text) sum += width_weight(c);
  return sum;
}

std::uint64_t len_fullwidth(std::u32string_view text) { return fullwidth_of(len_halfwidth(text)); }

}  // namespace habakazu
