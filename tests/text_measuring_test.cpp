#include "text_measuring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "chunked_reading.h"
#include "decoders.h"
#include "detection.h"
#include "emulation.h"
#include "encodings.h"
#include "load_error.h"
#include "memory_source.h"
#include "processors.h"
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
  std::string arabic;  // letters D8 A1 .. D8 BA, spaces and line feeds
  for (std::size_t k = 0; arabic.size() < 27 * kKiB; ++k) {
    arabic += std::string("\xD8") + static_cast<char>(0xA1 + k * 7 % 26);
    arabic += k % 5 == 4 ? (k % 60 == 59 ? "\n" : " ") : "";
  }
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
      // Every byte is also a half-width katakana: valid Shift_JIS, weighed apart from the label.
      {"Arabic UTF-8 cut at its end", arabic + "\xD8", false, false},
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

// Chunks are weighed out of order. A chunk that is valid UTF-8 and holds a code only code page 932
// defines (ED 80) must still be searched for it when the file's first bytes were ASCII, even if
// it is weighed before the chunk before it has shown that the guess was wrong: here the read of
// that chunk is slow.
TEST(MeasureText, ACodePage932CodeInAChunkWeighedEarly) {
  if (test_emulator() != nullptr) GTEST_SKIP() << "17 MiB through the detector under an emulator";
  if (threads_for(17 * kMiB, 2) < 2) GTEST_SKIP() << "one processor: one reading thread";
  class slow_second_chunk : public memory_source {
   public:
    using memory_source::memory_source;
    std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
      if (offset == kReadSize) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return memory_source::read_at(into, n, offset);
    }
  };
  const std::string kana = fixture("sjis_crlf_kana.txt");
  std::string bytes = repeated_to("abc\n", kReadSize) + repeated_to(kana, kReadSize);
  bytes +=
      repeated_to("abc\n", kReadSize / 2) + "\xED\x80\xA1" + repeated_to("abc\n", kReadSize / 2);
  bytes += copies(kana, 17 * kMiB);
  const outcome expected = detected_then_read(memory_source(bytes));
  ASSERT_EQ(expected.label, "CP932");
  EXPECT_EQ(measured(slow_second_chunk(bytes)), expected);
}

// A file written while it is read: the report is of one version of it, or the run fails.
TEST(MeasureText, FileRewrittenWhileRead) {
  const std::string kana = fixture("sjis_crlf_kana.txt");
  const std::string novel = fixture("utf8_novel.txt");
  // Same sizes, other weights: lines of 32 bytes weighing 30, or 31.
  const std::string sjis_a =
      repeated_to(repeated_to("\x82\xA0", 16) + std::string(14, 'a') + "\r\n", 1 * kMiB);
  const std::string sjis_b =
      repeated_to(repeated_to("\x82\xA2", 16) + std::string(15, 'b') + "\n", 1 * kMiB);
  // Code page 932, and Shift_JIS holding codes that the two weigh otherwise (81 91, 81 92, 81 CA).
  const std::string cp932 = "\x87\x40\r\n" + copies(kana, 1 * kMiB);
  const std::string symbols = repeated_to(kana + "\x81\x91\x81\x92\x81\xCA\r\n", cp932.size());
  // Other text of the same size: every 。 (E3 80 82, weighing 2) made abc (weighing 3).
  const std::string utf8_a = copies(novel, 17 * kMiB);
  std::string utf8_b = utf8_a;
  for (std::size_t at = 0; (at = utf8_b.find("\xE3\x80\x82", at)) != std::string::npos;) {
    utf8_b.replace(at, 3, "abc");
  }
  const std::string log_line = "\xE3\x81\x82 log\n";
  struct rewrite_case {
    const char* name;
    std::string before;
    std::vector<std::string> versions;  // written in turn, one before each read at `at`
    std::uint64_t at;
    int from_read;  // the first read at `at` that writes the next version (1: the first)
    bool append;    // added to the end instead of written over the whole
    outcome expected;
  };
  const auto report = [](const std::string& label, const std::string& bytes) {
    std::uint64_t halfwidth = 0;
    EXPECT_FALSE(weigh(*decoder_for(label), bytes, halfwidth).has_value()) << label;
    return outcome{label, halfwidth, ""};
  };
  const outcome keeps_changing{
      "", 0, "0 " + std::string("PATH") + ": 読み込みの途中でファイルが書き換えられ続けています"};
  std::vector<rewrite_case> cases = {
      {"Shift_JIS, one read", sjis_a, {sjis_b}, 512 * kKiB, 1, false, report("SHIFT_JIS", sjis_b)},
      {"code page 932, rewritten in the second read",
       cp932,
       {symbols},
       512 * kKiB,
       2,
       false,
       report("SHIFT_JIS", symbols)},
      {"rewritten on every pass",
       sjis_a,
       {sjis_b, sjis_a, sjis_b, sjis_a},
       512 * kKiB,
       1,
       false,
       keeps_changing},
      {"a log written on every pass",
       repeated_to(log_line, 1 * kMiB),
       {log_line, log_line},
       kReadSize,
       1,
       true,
       report("utf-8", repeated_to(log_line, 1 * kMiB) + log_line + log_line)},
  };
  if (test_emulator() == nullptr) {
    cases.push_back({"UTF-8, two threads",
                     utf8_a,
                     {utf8_b},
                     20 * kReadSize,
                     1,
                     false,
                     report("utf-8", utf8_b)});
  }
  for (const rewrite_case& c : cases) {
    SCOPED_TRACE(c.name);
    const scratch_file file(c.before);
    // Time stamps of its own for every version, so that each write shows however fast it comes.
    const std::filesystem::file_time_type first =
        std::filesystem::last_write_time(file.path) - std::chrono::hours(1000);
    int seconds = 0;
    const auto stamp = [&] {
      std::filesystem::last_write_time(file.path, first + std::chrono::seconds(seconds++));
    };
    stamp();
    int reads = 0;
    std::size_t next = 0;
    const changed_while_read source(
        file.path,
        [&](const std::string& path) {
          if (++reads < c.from_read || next == c.versions.size()) return;
          std::ofstream out(path, c.append ? std::ios::binary | std::ios::app
                                           : std::ios::binary | std::ios::trunc);
          out << c.versions[next++];
          out.close();
          stamp();
        },
        c.at);
    outcome got = measured(source);
    if (const std::size_t at = got.failure.find(file.path); at != std::string::npos) {
      got.failure.replace(at, file.path.size(), "PATH");
    }
    EXPECT_EQ(got, c.expected);
  }
}

// The passes a source is told of, in order: the page's bar says which read it shows.
TEST(MeasureText, TellsEachPass) {
  class told_source : public memory_source {
   public:
    using memory_source::memory_source;
    void begin(reading_pass pass) const override { passes.push_back(static_cast<int>(pass)); }
    mutable std::vector<int> passes;
  };
  const std::string novel = fixture("utf8_novel.txt");
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int> passes;
  } cases[] = {
      {"settled by the detector's read", novel, {1}},
      {"a label other than the guess", fixture("sjis_crlf_kana.txt") + "\x87\x40", {1, 2}},
      {"a rejected byte", novel + "\xFF" + novel, {1, 2, 3}},
      {"no label", "", {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const told_source source(c.bytes);
    measured(source);
    EXPECT_EQ(source.passes, c.passes);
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
