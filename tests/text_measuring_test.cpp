#include "text_measuring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "chunked_reading.h"
#include "decoders.h"
#include "detection.h"
#include "encodings.h"
#include "load_error.h"
#include "memory_source.h"
#include "processors.h"
#include "reading_progress.h"
#include "test_hooks.h"
#include "test_support.h"
#include "text_reading.h"
#include "writer_measures_reading.h"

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

// A label, a weight and a size, or the fields of the failure that stopped the measuring.
struct outcome {
  std::string label;
  std::uint64_t halfwidth = 0;
  std::uint64_t size = 0;
  std::string failure;

  bool operator==(const outcome&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const outcome& o) {
    return out << "{" << o.label << ", " << o.halfwidth << ", " << o.size << ", " << o.failure
               << "}";
  }
};

outcome failed(const load_error& e) { return {"", 0, 0, fields(e)}; }

outcome detected_then_read(const byte_source& source) {
  try {
    const std::optional<std::string> label = check_encoding(source).encoding;
    const text_weight text = read_text(source, label);  // throws without a label
    return {label.value_or(""), text.halfwidth, source.size(), ""};
  } catch (const load_error& e) {
    return failed(e);
  }
}

outcome measured(byte_source& source) {
  try {
    const measured_text m = measure_text(source);
    return {m.label, m.weight.halfwidth, m.size, ""};
  } catch (const load_error& e) {
    return failed(e);
  }
}

// The label alone, or the failure; as measure_label gives it to the page.
outcome labelled(const byte_source& source) {
  try {
    return {measure_label(source), 0, 0, ""};
  } catch (const load_error& e) {
    return failed(e);
  }
}

// What measure_label must give: measure_text's label, also where the bytes are rejected (the label
// whose decoder rejects them), which only decoding finds; its failure otherwise.
outcome label_of_measuring(byte_source& source) {
  try {
    return {measure_text(source).label, 0, 0, ""};
  } catch (const load_error& e) {
    if (e.kind == load_failure::invalid_bytes) return {e.label.value_or(""), 0, 0, ""};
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
    bool once;  // read only once
  } cases[] = {
      {"UTF-8, a character across a chunk's edge", utf8, true},
      {"utf-8-sig", std::string(kSignature) + utf8, true},
      {"a last chunk of a character's last bytes", utf8.substr(0, chunk + 2), true},
      {"Shift_JIS, a code across a chunk's edge", sjis, true},
      {"UTF-8, two threads", copies(novel, 17 * kMiB), true},
      {"Shift_JIS, two threads", copies(kana, 17 * kMiB), true},
      {"CP932 code last", sjis + "\x87\x40", false},
      {"CP932 code across a chunk's edge", to_edge + "\x87\x40" + sjis, false},
      {"UTF-8 broken in the third chunk", utf8.substr(0, 600 * kKiB) + "\xFF" + utf8, false},
      {"a stray continuation byte opening a chunk", repeated_to("abc\n", chunk) + "\x81" + utf8,
       false},
      {"Shift_JIS cut after a lead byte", sjis + "\x82", false},
      {"a chunk opening in a long run of lead bytes",
       sjis.substr(0, chunk - 100) + repeated_to("\x88\x9F", 200) + sjis, false},
      {"UTF-8 at first, Shift_JIS later", copies(novel, 100 * kKiB) + sjis, false},
      // Every byte is also a half-width katakana: valid Shift_JIS, weighed apart from the label.
      {"Arabic UTF-8 cut at its end", arabic + "\xD8", false},
      {"ASCII only", repeated_to("abc\n", 300 * kKiB), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    counted_source source(c.bytes);
    EXPECT_EQ(measured(source), detected_then_read(memory_source(c.bytes)));
    memory_source again(c.bytes);
    EXPECT_EQ(labelled(memory_source(c.bytes)), label_of_measuring(again));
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
  slow_second_chunk source(bytes);
  EXPECT_EQ(measured(source), expected);
}

// How each new version reaches the file while it is measured.
enum class written_by {
  rewriting,     // the same file, emptied and written anew
  putting_back,  // rewritten, then its time of writing put back, as copy and sync tools do
  appending,     // added to its end
  renaming,      // a new file renamed over the path, as editors save
  recreating,    // the file deleted, a new one written at the path
};

bool write_file(const std::string& path, const std::string& bytes,
                std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(path, std::ios::binary | mode);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

// Waits until a change made now gets a later change time than the file's: file systems keep
// times in ticks of some milliseconds, and a rewrite in the tick of the file's last change would
// show no other change time.
void wait_for_a_later_change_time(const std::string& path) {
  const std::int64_t changed = open_file(path)->stamp()->changed;
  const scratch_file probe("");
  std::int64_t now = 0;
  do {
    ASSERT_TRUE(write_file(probe.path, "x"));
    now = open_file(probe.path)->stamp()->changed;
  } while (now != 0 && now <= changed);  // 0: no change time to wait for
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
  const std::string sjis_shorter = sjis_b.substr(0, 600 * kKiB);  // whole lines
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
  const std::string log = repeated_to(log_line, 1 * kMiB);
  const std::string cp932_line = "\x87\x40\x82\xA0\x82\xA2 log\r\n";  // ①あい log
  const std::string cp932_log = copies(cp932_line, 1 * kMiB);
  struct rewrite_case {
    const char* name;
    std::string before;
    std::vector<std::string> versions;  // written in turn, one before each read at `at`
    std::uint64_t at;
    int from_read;  // the first read at `at` that writes the next version (1: the first)
    written_by how;
    outcome expected;
  };
  const auto report = [](const std::string& label, const std::string& bytes) {
    std::uint64_t halfwidth = 0;
    EXPECT_FALSE(weigh(*decoder_for(label), bytes, halfwidth).has_value()) << label;
    return outcome{label, halfwidth, bytes.size(), ""};
  };
  const outcome keeps_changing =
      failed(unreadable_file("PATH", file_step::read, {failure_cause::rewritten_while_read}));
  // A measuring reads at `at` in detection, and once more when the label's decoder is not the
  // one guessed; a measuring again whose stamp changed then reads there to sum the bytes again.
  std::vector<rewrite_case> cases = {
      {"Shift_JIS, one read",
       sjis_a,
       {sjis_b},
       512 * kKiB,
       1,
       written_by::rewriting,
       report("SHIFT_JIS", sjis_b)},
      {"code page 932, rewritten in the second read",
       cp932,
       {symbols},
       512 * kKiB,
       2,
       written_by::rewriting,
       report("SHIFT_JIS", symbols)},
      // Code page 932 found in the first chunk; the rest, UTF-8, rejected: measured again.
      {"code page 932 rewritten as UTF-8",
       cp932,
       {copies(novel, cp932.size())},
       512 * kKiB,
       1,
       written_by::rewriting,
       report("utf-8", copies(novel, cp932.size()))},
      {"rewritten on every pass",
       sjis_a,
       {sjis_b, sjis_a, sjis_b, sjis_a},
       512 * kKiB,
       1,
       written_by::rewriting,
       keeps_changing},
      {"rewritten in the first two measurings, the third one taken",
       sjis_a,
       {sjis_b, sjis_a},
       512 * kKiB,
       1,
       written_by::rewriting,
       report("SHIFT_JIS", sjis_a)},
      // Same size, the same time of writing: only the change time tells.
      {"rewritten, its time of writing put back",
       sjis_a,
       {sjis_b},
       512 * kKiB,
       1,
       written_by::putting_back,
       report("SHIFT_JIS", sjis_b)},
      // The last line added while detection reads is beyond the bytes summed: the report is of
      // the first bytes, and says their number as the size.
      {"a log written on every pass",
       log,
       {log_line, log_line, log_line},
       kReadSize,
       1,
       written_by::appending,
       report("utf-8", log + log_line + log_line)},
      // Read twice in each measuring: the lines added in the second read and later are not
      // counted, nor is the size then taken.
      {"a code page 932 log written on every read", cp932_log,
       std::vector<std::string>(5, cp932_line), kReadSize, 1, written_by::appending,
       report("CP932", cp932_log + cp932_line + cp932_line + cp932_line)},
      // Written over while the measuring again detects: longer, but not the first bytes grown.
      {"rewritten longer while measured again",
       sjis_a,
       {sjis_b, sjis_b, sjis_a + sjis_a},
       512 * kKiB,
       1,
       written_by::rewriting,
       report("SHIFT_JIS", sjis_a + sjis_a)},
      // The file open is not the file at the path, however like the old its stamp stays.
      {"replaced by renaming",
       sjis_a,
       {sjis_shorter},
       512 * kKiB,
       1,
       written_by::renaming,
       report("SHIFT_JIS", sjis_shorter)},
      {"deleted and written anew",
       sjis_a,
       {sjis_shorter},
       512 * kKiB,
       1,
       written_by::recreating,
       report("SHIFT_JIS", sjis_shorter)},
  };
  cases.push_back({"UTF-8, two threads",
                   utf8_a,
                   {utf8_b},
                   20 * kReadSize,
                   1,
                   written_by::rewriting,
                   report("utf-8", utf8_b)});
  for (const rewrite_case& c : cases) {
    SCOPED_TRACE(c.name);
    const scratch_file file(c.before);
    const std::string renamed = file.path + ".new";
    // Time stamps of its own for every version, so that each write shows however fast it comes;
    // or the first one, put back.
    const std::filesystem::file_time_type first =
        std::filesystem::last_write_time(file.path) - std::chrono::hours(1000);
    int seconds = 0;
    const auto stamp = [&](const std::string& path) {
      const int later = c.how == written_by::putting_back ? 0 : seconds++;
      std::filesystem::last_write_time(path, first + std::chrono::seconds(later));
    };
    stamp(file.path);
    if (c.how == written_by::putting_back) wait_for_a_later_change_time(file.path);
    int reads = 0;
    std::size_t next = 0;
    bool refused = false;  // no other file could take the path of the one open
    changed_while_read source(
        file.path,
        [&](const std::string& path) {
          if (++reads < c.from_read || next == c.versions.size()) return;
          const std::string& version = c.versions[next++];
          std::error_code error;
          switch (c.how) {
            case written_by::appending:
              ASSERT_TRUE(write_file(path, version, std::ios::app));
              break;
            case written_by::renaming:
              ASSERT_TRUE(write_file(renamed, version));
              stamp(renamed);
              std::filesystem::rename(renamed, path, error);  // MoveFileExW on Windows
              refused = static_cast<bool>(error);
              std::filesystem::remove(renamed, error);
              return;
            case written_by::recreating:
              std::filesystem::remove(path);
              refused = !write_file(path, version);
              if (refused) return;
              break;
            default:
              ASSERT_TRUE(write_file(path, version));
          }
          stamp(path);
        },
        c.at);
    outcome got = measured(source);
    if (const std::size_t at = got.failure.find(file.path); at != std::string::npos) {
      got.failure.replace(at, file.path.size(), "PATH");
    }
    // Wine, as Windows without POSIX semantics, refuses to rename over the file open: the
    // editor's save fails, and the file measured is still the file at the path. A handle of a
    // file deleted and written anew then shows the new file's size under Wine: a cut, and a
    // clear failure.
    const outcome cut =
        failed(unreadable_file("PATH", file_step::read, {failure_cause::shrunk_while_read}));
    if (c.how == written_by::recreating && got == cut) continue;
    EXPECT_EQ(got, refused ? detected_then_read(memory_source(c.before)) : c.expected);
  }
}

// Bytes overwritten in place by one long write, while the stamp stays the one the write gave as
// it began, `age` ago: each read at `at` finds the write gone on to the next version, or (the
// writer standing still while a measuring reads) each measuring again does.
class written_in_place final : public byte_source, public reading_progress {
 public:
  written_in_place(std::vector<std::string> versions, std::optional<std::uint64_t> at,
                   std::optional<std::int64_t> age)
      : versions_(std::move(versions)), at_(at), age_(age) {}

  const std::string& path() const override { return path_; }
  std::uint64_t size() const override { return versions_[0].size(); }
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (offset == at_) next();
    const std::string& bytes = versions_[now_];
    if (offset >= bytes.size()) return 0;
    const std::size_t got = std::min<std::size_t>(n, bytes.size() - offset);
    std::copy_n(bytes.data() + offset, got, into);
    bytes_read += got;
    return got;
  }
  std::optional<source_stamp> stamp() const override { return source_stamp{size(), 1, 1, false}; }
  void begin(reading_pass pass) const override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!at_ && pass == reading_pass::detecting && tries_++ > 0) next();
  }
  std::optional<std::int64_t> age(const source_stamp&) const override { return age_; }

  mutable std::uint64_t bytes_read = 0;

 private:
  void next() const { now_ = std::min(now_ + 1, versions_.size() - 1); }

  const std::string path_ = "memory";
  const std::vector<std::string> versions_;
  const std::optional<std::uint64_t> at_;
  const std::optional<std::int64_t> age_;
  mutable std::mutex mutex_;
  mutable std::size_t now_ = 0;
  mutable int tries_ = 0;
};

// A write still going on moves no stamp: while one may be, what was measured is taken only if
// the file still holds it afterwards. A file older than any write costs no more than before.
TEST(MeasureText, FileWrittenOnWhileRead) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  // Whole lines, of one size: UTF-8 of other weights, the same shape at every offset.
  const std::string line_a = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n";  // 日本語
  const std::string line_b = "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3\n";  // ｱｲｳ
  const std::size_t lines = kMiB / line_a.size();
  const std::string a = copies(line_a, lines * line_a.size());
  const std::string b = copies(line_b, a.size());
  const std::uint64_t at = 512 * kKiB;
  // The same text one byte on: where the write has gone to, a character is cut.
  const std::string shifted =
      std::string(1, 'a').append(a, 0, a.size() - line_a.size()) + "bbbbbbbbb\n";
  const std::string cut = a.substr(0, at) + shifted.substr(at);
  const std::string rejected = a.substr(0, at) + "\xFF" + a.substr(at + 1);
  std::uint64_t unused = 0;
  ASSERT_TRUE(weigh(decoder::utf8, cut, unused).has_value());
  const auto report = [](const std::string& bytes) {
    std::uint64_t halfwidth = 0;
    EXPECT_FALSE(weigh(decoder::utf8, bytes, halfwidth).has_value());
    return outcome{"utf-8", halfwidth, bytes.size(), ""};
  };
  std::vector<std::string> every_read(20, a);
  for (std::size_t i = 1; i < every_read.size(); i += 2) every_read[i] = b;
  const outcome keeps_changing =
      failed(unreadable_file("memory", file_step::read, {failure_cause::rewritten_while_read}));
  const struct {
    const char* name;
    std::vector<std::string> versions;
    std::optional<std::uint64_t> at;  // none: the writer stands still while a measuring reads
    std::optional<std::int64_t> age;
    std::optional<outcome> expected;  // none: as from a source that keeps no time
    bool old;                         // and read no more than that source
  } cases[] = {
      {"written on as it is read", {a, b}, at, 0, report(b), false},
      {"written on as each try reads", every_read, at, 0, keeps_changing, false},
      {"its time ahead of the clock", {a, b}, at, -3600 * kSecond, report(b), false},
      // 1 MiB at 1 MB a second, and 2 seconds of the coarsest clock of file times.
      {"a slow disk may still be writing it", {a, b}, at, 3 * kSecond, report(b), false},
      {"no disk still writing it", {a, b}, at, 3 * kSecond + kSecond / 10, std::nullopt, true},
      {"written an hour ago", {a, b}, at, 3600 * kSecond, std::nullopt, true},
      {"a character cut where the write stands, written on after the first try",
       {cut, shifted},
       std::nullopt,
       0,
       report(shifted),
       false},
      {"a byte rejected in a file just written", {rejected}, std::nullopt, 0, std::nullopt, false},
      // Read at its start to guess, to detect, then to check: written over before the check. Its
      // few bytes are all in the end of a chunk that a hash takes apart from the words before.
      {"a short file written over between the measuring and the check",
       {line_a, line_a, line_a, line_b},
       0,
       0,
       report(line_b),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    written_in_place no_time(c.versions, c.at, std::nullopt);
    const outcome untimed = measured(no_time);
    written_in_place source(c.versions, c.at, c.age);
    EXPECT_EQ(measured(source), c.expected.value_or(untimed));
    if (c.old) {
      EXPECT_EQ(source.bytes_read, no_time.bytes_read);
    }
  }
  // What a source that keeps no time gives, as every file did: neither version.
  written_in_place no_time({a, b}, at, std::nullopt);
  const outcome untimed = measured(no_time);
  EXPECT_NE(untimed, report(a));
  EXPECT_NE(untimed, report(b));
}

// The passes a source is told of, in order: the page's bar says which read it shows.
TEST(MeasureText, TellsEachPass) {
  class told_source : public memory_source, public reading_progress {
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
    told_source source(c.bytes);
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
