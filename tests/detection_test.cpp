#include "detection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <uchardet/uchardet.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp932_scan.h"
#include "detector_calls.h"
#include "emulation.h"
#include "load_error.h"
#include "memory_source.h"
#include "test_hooks.h"
#include "test_names.h"
#include "test_support.h"
#include "text_measuring.h"

namespace habakazu {
namespace {

struct label_case {
  std::string verdict;
  bool signature;
  bool cp932_only;
  std::optional<std::string> label;
};

std::ostream& operator<<(std::ostream& os, const label_case& c) {
  return os << '"' << c.verdict << "\" signature=" << c.signature << " cp932_only=" << c.cp932_only;
}

// SHIFT_JIS_with_cp932_code: the verdict and what the file holds besides.
std::string label_case_name(const testing::TestParamInfo<label_case>& info) {
  const label_case& c = info.param;
  return test_name((c.verdict.empty() ? "no verdict" : c.verdict) +
                   (c.signature ? " with signature" : "") +
                   (c.cp932_only ? " with cp932 code" : ""));
}

class EncodingLabel : public testing::TestWithParam<label_case> {};

// The decoder goes with the label: the one it names, or none.
TEST_P(EncodingLabel, MapsTheVerdict) {
  const label_case& c = GetParam();
  const detection_result got = judged(c.verdict, {c.signature, c.cp932_only});
  EXPECT_EQ(got.encoding, c.label);
  EXPECT_EQ(got.named, c.label ? decoder_for(*c.label) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, EncodingLabel,
                         testing::Values(label_case{"UTF-8", false, false, "utf-8"},
                                         label_case{"UTF-8", true, false, "utf-8-sig"},
                                         label_case{"UTF-8", false, true, "utf-8"},
                                         label_case{"SHIFT_JIS", false, false, "SHIFT_JIS"},
                                         label_case{"SHIFT_JIS", false, true, "CP932"},
                                         label_case{"SHIFT_JIS", true, false, "SHIFT_JIS"},
                                         label_case{"ASCII", false, false, "ASCII"},
                                         label_case{"WINDOWS-1252", false, false, "WINDOWS-1252"},
                                         label_case{"EUC-JP", false, true, "EUC-JP"},
                                         label_case{"", false, false, std::nullopt},
                                         label_case{"CP932", false, false, "CP932"},
                                         label_case{"utf-8-sig", false, false, "utf-8-sig"},
                                         label_case{"cp932", false, false, "cp932"},
                                         label_case{"", true, false, std::nullopt}),
                         label_case_name);

// However long a line, the detector gets it in calls its 32-bit lengths can hold, nothing left
// out and nothing twice; with 64-bit lengths on every build, which a 32-bit size_t would wrap.
TEST(InDetectorCalls, CoversAPieceLongerThanFourGiB) {
  for (const std::uint64_t n :
       {std::uint64_t{0}, std::uint64_t{1}, kLongestDetectorCall, kLongestDetectorCall + 1,
        (std::uint64_t{5} << 30) + 7, (std::uint64_t{1} << 40) + 1}) {
    std::uint64_t next = 0;
    std::uint64_t calls = 0;
    in_detector_calls(n, [&](std::uint64_t offset, std::uint64_t length) {
      ASSERT_EQ(offset, next);
      ASSERT_GT(length, 0u);
      ASSERT_LE(length, kLongestDetectorCall);
      next += length;
      ++calls;
    });
    EXPECT_EQ(next, n);
    EXPECT_EQ(calls, (n + kLongestDetectorCall - 1) / kLongestDetectorCall);
  }
}

// Detection hands the detector each LF-ended piece in one call, however long: the detector's
// verdict depends on where a call starts.
std::vector<std::string> lf_ended_pieces(const std::string& bytes) {
  std::vector<std::string> pieces;
  for (std::size_t begin = 0; begin < bytes.size();) {
    const std::size_t lf = bytes.find('\n', begin);
    const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
    pieces.push_back(bytes.substr(begin, end - begin));
    begin = end;
  }
  return pieces;
}

// Sixteen characters of Shift_JIS ending in CR, for files of classic Mac lines.
const std::string kSjisCrLine =
    "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42\x96\xBC"
    "\x91\x4F\x82\xCD\x82\xDC\x82\xBE\x96\xB3\x82\xA2\x81\x42\r";

// Every call detection makes to the detector while `detector_calls` points somewhere: the tests
// link with --wrap=uchardet_handle_data, which sends detection's calls here first.
std::vector<std::string>* detector_calls = nullptr;

// Records the detector's calls into `calls` while it lives.
struct recording_detector_calls {
  explicit recording_detector_calls(std::vector<std::string>& calls) { detector_calls = &calls; }
  recording_detector_calls(const recording_detector_calls&) = delete;
  recording_detector_calls& operator=(const recording_detector_calls&) = delete;
  ~recording_detector_calls() { detector_calls = nullptr; }
};

extern "C" int __real_uchardet_handle_data(uchardet_t detector, const char* data, std::size_t n);
extern "C" int __wrap_uchardet_handle_data(uchardet_t detector, const char* data, std::size_t n) {
  if (detector_calls != nullptr) detector_calls->emplace_back(data, n);
  return __real_uchardet_handle_data(detector, data, n);
}

void expect_pieces(const std::vector<std::string>& calls, const std::string& bytes) {
  const std::vector<std::string> expected = lf_ended_pieces(bytes);
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t k = 0; k < calls.size(); ++k) {
    ASSERT_EQ(calls[k].size(), expected[k].size()) << "piece " << k;
    ASSERT_TRUE(calls[k] == expected[k]) << "piece " << k;
  }
}

// Bytes in memory that map as a file does, `mappings` times: past them, a long piece that was
// mapped at first is read again, as when the address space runs out.
class mapping_source : public memory_source {
 public:
  mapping_source(std::string bytes, int mappings, bool whole = true)
      : memory_source(bytes), bytes_(std::move(bytes)), mappings_(mappings), whole_(whole) {}
  std::unique_ptr<mapped_bytes> map(std::uint64_t offset, std::size_t n) const override {
    if (offset + n > bytes_.size() || maps >= mappings_) return nullptr;
    ++maps;
    return std::make_unique<view>(bytes_.data() + offset, whole_);
  }
  mutable std::atomic<int> maps{0};

 private:
  struct view : mapped_bytes {
    view(const char* at, bool whole) : at_(at), whole_(whole) {}
    const char* data() const override { return at_; }
    bool whole() const override { return whole_; }
    const char* at_;
    bool whole_;
  };
  const std::string bytes_;
  const int mappings_;
  const bool whole_;  // or a page of it could not be read
};

TEST(ReadPieces, EachPieceReachesTheDetectorInOneCall) {
  const std::string a = "\xE3\x81\x82";  // あ
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a line of a read less one", std::string(256 * kKiB - 2, 'x') + "\n" + a + "\n"},
      {"a line of a read", std::string(256 * kKiB - 1, 'x') + "\n" + a},
      {"a line of a read and one", std::string(256 * kKiB, 'x') + "\n" + a + "\n"},
      {"ASCII, then kana past the first read", std::string(256 * kKiB, 'x') + a + a + a},
      {"a few MiB, then short lines", repeated_to(a, 3 * kMiB) + "\nabc\n" + a + "\n"},
      {"CR-only Shift_JIS", repeated_to(kSjisCrLine, 2 * kMiB)},
      // From 16 MiB on two threads read: long pieces across the chunks each hands over.
      {"through two reading threads",
       repeated_to("short line " + a + "\n", 3 * kMiB) + repeated_to(a, 4 * kMiB + 7) + "\n" +
           repeated_to(a + "\n", 9 * kMiB) + repeated_to(a, 600 * kKiB)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    read_pieces(memory_source(c.bytes), [&](std::string_view piece) { calls.emplace_back(piece); });
    expect_pieces(calls, c.bytes);
    // From a mapping of the source where a piece is longer than a read; or read again where the
    // mapping fails after its first try.
    const std::vector<std::string> pieces = lf_ended_pieces(c.bytes);
    const bool long_piece = std::any_of(pieces.begin(), pieces.end(),
                                        [](const std::string& p) { return p.size() > kReadSize; });
    for (const int mappings : {1000, 1}) {
      SCOPED_TRACE(std::to_string(mappings) + " mappings");
      calls.clear();
      const mapping_source mapped(c.bytes, mappings);
      read_pieces(mapped, [&](std::string_view piece) { calls.emplace_back(piece); });
      expect_pieces(calls, c.bytes);
      EXPECT_EQ(mapped.maps > 0, long_piece);
    }
    // And so they reach the detector itself, on the entry's way, which weighs as it reads.
    calls.clear();
    {
      const recording_detector_calls recording(calls);
      try {
        memory_source source(c.bytes);
        measure_text(source);
      } catch (const load_error&) {
        // Some of these have labels that cannot be measured: the calls are what counts here.
      }
    }
    expect_pieces(calls, c.bytes);
  }
}

TEST(CheckEncoding, AVeryLongLineIsJudgedWhole) {
  // Split after its first 256 KiB, the detector would see kana and say UTF-8.
  const scratch_file ascii_then_kana(std::string(256 * kKiB, 'x') + "\xE3\x81\x82\xE3\x81\x84");
  EXPECT_EQ(check_encoding(*open_file(ascii_then_kana.path)).encoding, "ISO-8859-1");
  const scratch_file cr_lines(repeated_to(kSjisCrLine, 2 * kMiB));
  EXPECT_EQ(check_encoding(*open_file(cr_lines.path)).encoding, "SHIFT_JIS");
}

// Such a line comes from the platform's mapping of the file: the bytes it holds, from any offset,
// and nothing past its end.
TEST(CheckEncoding, AFileMapsTheBytesItHolds) {
  const std::string bytes = repeated_to(kSjisCrLine, 3 * kMiB + 5);
  const scratch_file file(bytes);
  const std::unique_ptr<byte_source> source = open_file(file.path);
  for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{4097}, std::uint64_t{kMiB}}) {
    const std::size_t n = bytes.size() - offset;
    const std::unique_ptr<mapped_bytes> view = source->map(offset, n);
    ASSERT_NE(view, nullptr) << offset;
    EXPECT_TRUE(std::string_view(view->data(), n) == std::string_view(bytes).substr(offset));
  }
  EXPECT_EQ(source->map(kMiB, bytes.size()), nullptr);
}

// The code page 932 rule looks at the whole file, whatever bytes come before the code that
// decides it, wherever the reads cut, and in whichever thread it is scanned.
TEST(ReadPieces, CodePage932RuleCoversTheWholeFile) {
  std::string jp;  // 吾輩は猫である。 CR LF, forty times
  for (int i = 0; i < 40; ++i)
    jp += "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42\r\n";
  const std::string circled_one = "\x87\x40";
  // Places `code` at `at` exactly, behind text of whole frames that holds `before`.
  const auto with_code_at = [&](std::size_t at, std::size_t size, const std::string& before,
                                const std::string& code) {
    std::string bytes = jp + before + repeated_to(jp, at - jp.size() - before.size() - 64);
    bytes += std::string(at - bytes.size(), 'a') + code;
    return bytes + repeated_to(jp, size - bytes.size());
  };
  // 82 87 is a character both encodings define; its trail 87 could lead 87 40, which only code
  // page 932 defines, but here it does not.
  const std::string lead_across_reads = "\x82\x87\x40";
  const struct {
    const char* name;
    std::string bytes;
    bool holds;
  } cases[] = {
      {"invalid bytes before it", jp + "\xA0" + jp + "\x85\x40" + jp + circled_one + "\r\n", true},
      {"invalid bytes after it", jp + circled_one + jp + "\x85\x40\xFF" + jp, true},
      {"invalid bytes only", jp + "\xA0" + jp + "\x85\x40\xFF" + jp, false},
      {"across the first read", with_code_at(256 * kKiB - 1, 1 * kMiB, "\xFF", circled_one), true},
      {"at the start of a read", with_code_at(512 * kKiB, 1 * kMiB, "\x85\x40", circled_one), true},
      {"in the reading thread's chunks",
       with_code_at(20 * 256 * kKiB - 1, 17 * kMiB, "\xFF\x85", circled_one), true},
      {"last in a large file", with_code_at(17 * kMiB, 17 * kMiB + 2, "\x85\x40", circled_one),
       true},
      {"large, without it", repeated_to(jp + "\xFF", 17 * kMiB), false},
      {"a lead ending the first read",
       with_code_at(256 * kKiB - 1, 1 * kMiB, "\x85\x40", lead_across_reads), false},
      {"a lead ending a reading thread's chunk",
       with_code_at(20 * 256 * kKiB - 1, 17 * kMiB, "\x85\x40", lead_across_reads), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const scratch_file file(c.bytes);
    EXPECT_EQ(holds_cp932_only_code(c.bytes), c.holds);
    EXPECT_EQ(read_pieces(memory_source(c.bytes), [](std::string_view) {}).holds_cp932_only_code,
              c.holds);
    // Under an emulator the detector takes seconds a MiB; the label follows from the finding as
    // the small files show.
    if (test_emulator() == nullptr || c.bytes.size() < kMiB) {
      EXPECT_EQ(check_encoding(*open_file(file.path)).encoding, c.holds ? "CP932" : "SHIFT_JIS");
    }
  }
}

// A file cut while detection reads it is no longer the file that was judged, however far the cut
// was read: a failure, in one thread or with the reading thread. One that grows is judged as far
// as it goes; a size larger than the bytes a file holds (as sysfs gives) is no cut.
TEST(CheckEncoding, FailsOnAFileCutWhileRead) {
  const std::string line = "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB text\n";
  for (const std::size_t size : {1 * kMiB, 20 * kMiB}) {
    const struct {
      const char* name;
      std::function<void(const std::string&)> change;
      bool cut;  // otherwise judged
    } cases[] = {
        {"cut", [&](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), size / 7), 0); },
         true},
        {"grown",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "\xE3\x81\x82\n"; },
         false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size >> 20) + " MiB");
      const scratch_file file(repeated_to(line, size));
      const changed_while_read changed(file.path, c.change);
      try {
        EXPECT_EQ(check_encoding(changed).encoding, "utf-8");
        EXPECT_FALSE(c.cut) << "judged";
      } catch (const load_error& e) {
        EXPECT_EQ(fields(e), fields(unreadable_file(changed.path(), file_step::read,
                                                    {failure_cause::shrunk_while_read})));
        EXPECT_TRUE(c.cut);
      }
    }
  }
}

// A page of a long line's mapping that could not be read, while the file kept its size: a read
// error, not a verdict on what stood in for the page.
TEST(ReadPieces, AMappingNotReadWholeIsAReadError) {
  const mapping_source source(repeated_to("\xE3\x81\x82", kMiB), 1000, false);
  try {
    read_pieces(source, [](std::string_view) {});
    ADD_FAILURE() << "judged";
  } catch (const load_error& e) {
    EXPECT_EQ(fields(e),
              fields(unreadable_file(source.path(), file_step::read, {failure_cause::io_error})));
  }
}

// A file of one long line, cut while the detector reads the line from its mapping: a cut, as any
// other, not the end of the program (the pages past the new end cannot be read).
TEST(CheckEncoding, FailsOnALongLineCutWhileItsMappingIsRead) {
  if (test_emulator() != nullptr && sizeof(void*) < 8) {
    GTEST_SKIP() << "qemu-user faults again and again on a page that a 32-bit program's SIGBUS "
                    "handler has mapped anew";
  }
  class cut_once_mapped : public byte_source {
   public:
    explicit cut_once_mapped(const std::string& path) : file_(open_file(path)) {}
    const std::string& path() const override { return file_->path(); }
    std::uint64_t size() const override { return file_->size(); }
    std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
      return file_->read_at(into, n, offset);
    }
    std::optional<source_stamp> stamp() const override { return file_->stamp(); }
    // The whole line's mapping, not the first try at its start.
    std::unique_ptr<mapped_bytes> map(std::uint64_t offset, std::size_t n) const override {
      std::unique_ptr<mapped_bytes> view = file_->map(offset, n);
      if (view && n == size()) cut = truncate(path().c_str(), 512 * kKiB) == 0;
      return view;
    }
    mutable bool cut = false;

   private:
    std::unique_ptr<byte_source> file_;
  };
  const scratch_file file(repeated_to("\xE3\x81\x82", 4 * kMiB));  // あ, and no LF
  const cut_once_mapped source(file.path);
  try {
    check_encoding(source);
    EXPECT_FALSE(source.cut) << "judged";
  } catch (const load_error& e) {
    EXPECT_TRUE(source.cut);
    EXPECT_EQ(fields(e), fields(unreadable_file(source.path(), file_step::read,
                                                {failure_cause::shrunk_while_read})));
  }
  if (!source.cut) GTEST_SKIP() << "the system keeps a mapped file from being cut";
}

TEST(CheckEncoding, ASysfsFileIsNotCut) {
  const std::string path = "/sys/devices/system/cpu/online";  // "0-1" or alike, size 4096
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || st.st_size != 4096) GTEST_SKIP() << path << " is not sysfs";
  EXPECT_EQ(check_encoding(*open_file(path)).encoding, "ASCII");
}

}  // namespace
}  // namespace habakazu
