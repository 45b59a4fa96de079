#include "text_measuring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "chunked_reading.h"
#include "decoders.h"
#include "detection.h"
#include "emulation.h"
#include "encodings.h"
#include "load_error.h"
#include "memory_source.h"
#include "test_hooks.h"
#include "test_support.h"
#include "text_reading.h"

namespace habakazu {
namespace {

// Bytes in memory that count how many of them were read.
class counted_source : public memory_source {
 public:
  using memory_source::memory_source;
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    const std::size_t got = memory_source::read_at(into, n, offset);
    bytes_read += got;
    return got;
  }
  mutable std::atomic<std::uint64_t> bytes_read{0};
};

// A label and a weight, or the failure and message that stopped the measuring.
struct outcome {
  std::string label;
  std::uint64_t halfwidth = 0;
  std::string failure;

  bool operator==(const outcome&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const outcome& o) {
    return out << "{" << o.label << ", " << o.halfwidth << ", " << o.failure << "}";
  }
};

outcome failed(const load_error& e) {
  return {"", 0, std::to_string(static_cast<int>(e.failure)) + " " + e.path + ": " + e.detail};
}

outcome detected_then_read(const byte_source& source) {
  try {
    const std::optional<std::string> label = check_encoding(source).encoding;
    const text_weight text = read_text(source, label);  // throws without a label
    return {label.value_or(""), text.halfwidth, ""};
  } catch (const load_error& e) {
    return failed(e);
  }
}

outcome measured(const byte_source& source) {
  try {
    const measured_text m = measure_text(source);
    return {m.label, m.weight.halfwidth, ""};
  } catch (const load_error& e) {
    return failed(e);
  }
}

// The text with `width` bytes of ASCII put in front, so that the multi-byte character found
// nearest before `edge` in the text starts at `edge` − 1 and runs across it.
std::string across(const std::string& text, std::size_t edge, bool (*leads)(unsigned char)) {
  std::size_t at = edge - 1;
  while (!leads(static_cast<unsigned char>(text[at]))) --at;
  const std::size_t width = edge - 1 - at;
  return (width == 0 ? "" : std::string(width - 1, 'x') + "\n") + text;
}

bool leads_utf8(unsigned char b) { return b >= 0xC2 && b <= 0xF4; }

// One read gives what detection and then decoding give, down to the message of a failure; and
// valid text whose first bytes point to its decoder is read only once.
TEST(MeasureText, AsDetectionThenReading) {
  const std::string novel = fixture("utf8_novel.txt");
  const std::string kana = fixture("sjis_crlf_kana.txt");
  const std::string symbols = fixture("sjis_symbols.txt");  // codes weighed 1 in Shift_JIS
  const std::size_t chunk = kReadSize;
  const std::string utf8 = across(copies(novel, 1 * kMiB), chunk, leads_utf8);
  const std::string sjis = across(copies(kana + symbols, 1 * kMiB), chunk, is_sjis_lead_value);
  std::string to_edge = copies(kana, chunk - 1 - kana.size());  // whole characters, then ASCII
  to_edge += std::string(chunk - 1 - to_edge.size(), 'a');
  const struct {
    const char* name;
    std::string bytes;
    bool once;   // read only once
    bool large;  // two reading threads: too slow for the detector under an emulator
  } cases[] = {
      {"UTF-8, a character across a chunk's edge", utf8, true, false},
      {"utf-8-sig", std::string(kSignature) + utf8, true, false},
      {"a last chunk of a character's last bytes", utf8.substr(0, chunk + 2), true, false},
      {"Shift_JIS, a code across a chunk's edge", sjis, true, false},
      {"UTF-8, two threads", copies(novel, 17 * kMiB), true, true},
      {"Shift_JIS, two threads", copies(kana, 17 * kMiB), true, true},
      {"CP932 code last", sjis + "\x87\x40", false, false},
      {"CP932 code across a chunk's edge", to_edge + "\x87\x40" + sjis, false, false},
      {"UTF-8 broken in the third chunk", utf8.substr(0, 600 * kKiB) + "\xFF" + utf8, false, false},
      {"a stray continuation byte opening a chunk", repeated_to("abc\n", chunk) + "\x81" + utf8,
       false, false},
      {"Shift_JIS cut after a lead byte", sjis + "\x82", false, false},
      {"a chunk opening in a long run of lead bytes",
       sjis.substr(0, chunk - 100) + repeated_to("\x88\x9F", 200) + sjis, false, false},
      {"UTF-8 at first, Shift_JIS later", copies(novel, 100 * kKiB) + sjis, false, false},
      {"ASCII only", repeated_to("abc\n", 300 * kKiB), false, false},
      {"empty", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.large && test_emulator() != nullptr) continue;
    const counted_source source(c.bytes);
    EXPECT_EQ(measured(source), detected_then_read(memory_source(c.bytes)));
    if (c.once) {
      EXPECT_LE(source.bytes_read, c.bytes.size() + 64 * kKiB);
    }
  }
}

TEST(GuessDecoder, FromTheFirstBytes) {
  const std::string novel = fixture("utf8_novel.txt");
  const struct {
    const char* name;
    std::string bytes;
    decoder guess;
  } cases[] = {
      {"signature", std::string(kSignature) + novel, decoder::utf8_sig},
      {"UTF-8", novel, decoder::utf8},
      {"ASCII", "abc\n", decoder::utf8},
      {"empty", "", decoder::utf8},
      {"UTF-8 cut where the guess stops reading",
       across(copies(novel, 256 * kKiB), 64 * kKiB, leads_utf8), decoder::utf8},
      {"UTF-8 cut where the file ends", novel + "\xE3\x81", decoder::shift_jis},
      {"Shift_JIS", fixture("sjis_crlf_kana.txt"), decoder::shift_jis},
      {"UTF-8 broken early", novel + "\xFF" + copies(novel, 256 * kKiB), decoder::shift_jis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(guess_decoder(memory_source(c.bytes)), c.guess);
  }
}

}  // namespace
}  // namespace habakazu
