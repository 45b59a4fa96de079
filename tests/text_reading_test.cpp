#include "text_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "decoders.h"
#include "detection.h"
#include "emulation.h"
#include "load_error.h"
#include "memory_source.h"
#include "test_hooks.h"
#include "test_support.h"
#include "weighing_cases.h"
#include "width_count.h"

namespace habakazu {
namespace {

// Long text is weighed by several threads, each from a cut near its share. Valid text must in
// fact be weighed in parts (a bad cut would silently fall back to one pass), and whatever the cuts
// split, the outcome must be what one pass gives, down to the rejected bytes.
TEST(WeighFile, InPartsAsInOnePass) {
  std::mt19937 rng(2468);
  for (const text_kind& kind : text_kinds()) {
    // Rounds repeat their kind (signature or not, invalid bytes or not) every ten, so the
    // emulator's fifteen still see every kind.
    const auto rounds = static_cast<int>(fewer_under_emulation(300, 20));
    for (int round = 0; round < rounds; ++round) {
      const std::string bytes = random_text(kind, round, rng, 3000);
      const memory_source source(bytes);
      const file_weighing expected = one_pass(kind.d, bytes);
      for (const unsigned parts : {1u, 2u, 3u, 7u}) {
        const file_weighing got = weigh_file(source, kind.d, bytes.size(), parts);
        const std::string what = std::to_string(parts) + " parts, " +
                                 std::string(label_of(kind.d)) + ", round " + std::to_string(round);
        expect_same(got, expected, what);
        if (!expected.rejected) {
          EXPECT_EQ(got.parts, parts) << what;
          EXPECT_EQ(got.bytes_read, bytes.size()) << what;
        }
      }
      if (HasFailure()) return;
    }
  }
}

// The file is read to its end, not to the size it had at open: a file that grew is counted as far
// as it goes, one that shrank shows as fewer bytes read than that size.
TEST(WeighFile, ReadsToTheEndOfTheFile) {
  std::string text;
  while (text.size() < (1 << 20)) text += "\xE3\x81\x82\xE6\xBC\xA2\xE5\xAD\x97 text\n";
  const memory_source source(text);
  std::uint64_t expected = 0;
  ASSERT_FALSE(weigh(decoder::utf8, text, expected).has_value());
  for (const unsigned parts : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    const file_weighing grown = weigh_file(source, decoder::utf8, text.size() / 3, parts);
    EXPECT_EQ(grown.halfwidth, expected);
    EXPECT_EQ(grown.bytes_read, text.size());
    const file_weighing shrunk = weigh_file(source, decoder::utf8, 3 * text.size(), parts);
    EXPECT_EQ(shrunk.bytes_read, text.size());
    EXPECT_FALSE(shrunk.rejected.has_value());
  }
}

// The message names the line of the rejected bytes: CR LF, LF and a lone CR each end one, also
// where a read of the file ends between the CR and the LF.
TEST(ReadText, RejectedBytesNameTheirLine) {
  const std::string to_edge(kReadSize - 1, 'a');
  const struct {
    const char* name;
    std::string bytes;
    int line;
  } cases[] = {
      {"CR LF across two reads", to_edge + "\r\nb\n\xFF", 3},
      {"a lone CR ending a read", to_edge + "\rb\n\xFF", 3},
      {"LF, CR LF and a lone CR", "a\nb\r\nc\rd\r\n\r\xFF", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      read_text(memory_source(c.bytes), "utf-8");
      ADD_FAILURE() << "accepted";
    } catch (const load_error& e) {
      EXPECT_EQ(fields(e),
                fields(invalid_bytes(e.path, "utf-8", c.line, c.bytes.size() - 1, "\xFF")));
    }
  }
}

// Files whose size is given as 0 but that hold text when read.
TEST(ReadText, ASizeOfZeroIsNotTheEndOfTheText) {
  const std::string path = "/proc/self/environ";
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::uint64_t expected = 0;
  if (content.empty() || weigh(decoder::utf8, content, expected)) {
    GTEST_SKIP() << "this process's environment is empty or not UTF-8";
  }
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  ASSERT_EQ(st.st_size, 0);
  EXPECT_EQ(len_halfwidth(read_text(*open_file(path), "utf-8")), expected);
}

// sysfs gives every file a size of 4096, whatever it holds: fewer bytes than that are no cut.
TEST(ReadText, ASysfsFileIsNotCut) {
  const std::string path = "/sys/devices/system/cpu/online";  // "0-1\n" or alike
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || st.st_size != 4096 || content.empty()) {
    GTEST_SKIP() << path << " is not sysfs";
  }
  std::uint64_t expected = 0;
  ASSERT_FALSE(weigh(decoder::utf8, content, expected).has_value());
  EXPECT_EQ(len_halfwidth(read_text(*open_file(path), "utf-8")), expected);
}

// While read_text reads: a file cut fails however much was read, in one part or in several; a
// file that grows is counted as far as it goes.
TEST(ReadText, FileChangedWhileRead) {
  const std::string line = "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB text\n";
  const std::string added = "\xE3\x81\x82\xE3\x81\x84\n";
  for (const std::size_t size : {1 * kMiB, 20 * kMiB}) {
    const std::string text = repeated_to(line, size - size % line.size());  // whole lines
    const struct {
      const char* name;
      std::function<void(const std::string&)> change;
      std::string after;  // empty: a failure
    } cases[] = {
        {"cut", [&](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), size / 7), 0); },
         ""},
        {"grown", [&](const std::string& path) { std::ofstream(path, std::ios::app) << added; },
         text + added},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size >> 20) + " MiB");
      const scratch_file file(text);
      const changed_while_read changed(file.path, c.change);
      try {
        const std::uint64_t got = len_halfwidth(read_text(changed, "utf-8"));
        std::uint64_t expected = 0;
        ASSERT_FALSE(weigh(decoder::utf8, c.after, expected).has_value());
        EXPECT_FALSE(c.after.empty()) << "read";
        EXPECT_EQ(got, expected);
      } catch (const load_error& e) {
        EXPECT_EQ(fields(e), fields(unreadable_file(changed.path(), file_step::read,
                                                    {failure_cause::shrunk_while_read})));
        EXPECT_TRUE(c.after.empty());
      }
    }
  }
}

// Another process may change the file between detection and decoding. Whatever it does, the
// counts are of the bytes that were decoded, or the run ends as a failed read or decode would.
TEST(FileChangedBetweenReads, CountsWhatIsDecodedOrFails) {
  const std::string line =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE3\x81\xA7\xE3\x81\x99"
      "\xE3\x80\x82 abc\n";
  std::string before;
  while (before.size() < 6000) before += line;
  struct change {
    const char* name;
    std::string after;
    bool replace;  // a new file renamed over the path, instead of the same file rewritten
    std::optional<load_failure> failure;
  };
  const std::vector<change> changes = {
      {"grown", before + "\xE3\x81\x82\xE3\x81\x84\n", false, std::nullopt},
      {"shrunk", before.substr(0, 30 * line.size()), false, std::nullopt},
      {"emptied", "", false, std::nullopt},
      {"replaced", "\xE3\x81\x8B\xE3\x81\x8D wide \xEF\xBC\xA1\n", true, std::nullopt},
      {"cut within a character", before.substr(0, 30 * line.size() + 1), false,
       load_failure::invalid_bytes},
      {"no longer UTF-8", "\x82\xA0\x82\xA2\r\n", true, load_failure::invalid_bytes},
  };
  const std::string path = testing::TempDir() + "habakazu_changed_" + std::to_string(getpid());
  const auto write_file = [](const std::string& to, const std::string& bytes) {
    FILE* f = std::fopen(to.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.name);
    write_file(path, before);
    const std::optional<std::string> label = check_encoding(*open_file(path)).encoding;
    ASSERT_EQ(label, "utf-8");
    if (c.replace) {
      write_file(path + ".new", c.after);
      std::filesystem::rename(path + ".new", path);  // over the old one, on Windows too
    } else {
      write_file(path, c.after);  // truncates the same file, then writes
    }
    if (c.failure) {
      try {
        read_text(*open_file(path), label);
        ADD_FAILURE() << "read_text accepted the changed file";
      } catch (const load_error& e) {
        EXPECT_EQ(e.kind, *c.failure) << fields(e);
      }
    } else {
      std::uint64_t expected = 0;
      ASSERT_FALSE(weigh(decoder::utf8, c.after, expected).has_value());
      EXPECT_EQ(len_halfwidth(read_text(*open_file(path), label)), expected);
    }
  }
  std::remove(path.c_str());
}

// Large files are read by a second thread while detection feeds what it read, and weighed in
// parts: labels and counts must be those of the same text read in one thread.
TEST(LargeFile, LabelAndCountsAsForItsText) {
  struct large_case {
    const char* name;
    std::string head;
    std::string repeated;
    std::string middle;  // once, halfway
    std::string tail;
    std::string label;
  };
  std::string long_line;  // longer than the reading buffers, no LF
  while (long_line.size() < (600 << 10)) long_line += "\xE3\x81\x82\xE6\xBC\xA2 ";
  const std::vector<large_case> cases = {
      {"utf-8", "", fixture("utf8_novel.txt"), "", "", "utf-8"},
      {"signature", "\xEF\xBB\xBF", fixture("utf8_novel.txt"), "", "", "utf-8-sig"},
      {"long line", "", fixture("utf8_novel.txt"), long_line, "", "utf-8"},
      {"Shift_JIS", "", fixture("sjis_crlf_kana.txt"), "", "", "SHIFT_JIS"},
      {"CP932 code last", "", fixture("sjis_crlf_kana.txt"), "", "\x87\x40\r\n", "CP932"},
  };
  const std::string path = testing::TempDir() + "habakazu_large_" + std::to_string(getpid());
  for (const large_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.repeated.empty());
    std::string bytes = c.head;
    constexpr std::size_t kSize = 17 << 20;  // enough for two weighing threads
    while (bytes.size() < kSize / 2) bytes += c.repeated;
    bytes += c.middle;
    while (bytes.size() < kSize) bytes += c.repeated;
    bytes += c.tail;
    {
      std::ofstream out(path, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      ASSERT_TRUE(out.good());
    }
    const std::optional<std::string> label = check_encoding(*open_file(path)).encoding;
    ASSERT_EQ(label, c.label);
    std::uint64_t expected = 0;
    ASSERT_FALSE(weigh(*decoder_for(*label), bytes, expected).has_value());
    EXPECT_EQ(len_halfwidth(read_text(*open_file(path), label)), expected);
    // read_text splits only where there are processors to spare; split here regardless.
    const file_weighing parts =
        weigh_file(memory_source(bytes), *decoder_for(*label), bytes.size(), 2);
    EXPECT_FALSE(parts.rejected.has_value());
    EXPECT_EQ(parts.parts, 2u);
    EXPECT_EQ(parts.halfwidth, expected);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace habakazu
