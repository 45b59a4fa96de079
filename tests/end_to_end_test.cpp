// Runs the built habakazu on the fixtures and checks standard output, standard error and the exit
// status byte for byte.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "emulation.h"
#include "end_to_end.h"
#include "test_names.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// ---- Help ----

class HelpScreen : public testing::TestWithParam<std::vector<std::string>> {};

// dash_dash_help_utf8_novel_txt: the arguments, their dashes spelt out.
std::string arguments_name(const testing::TestParamInfo<std::vector<std::string>>& info) {
  if (info.param.empty()) return "no_arguments";
  std::string words;
  for (const std::string& arg : info.param) {
    for (const char c : arg) words += c == '-' ? std::string(" dash ") : std::string(1, c);
    words += ' ';
  }
  return habakazu::test_name(words);
}

TEST_P(HelpScreen, IsPrintedWithStatusZero) {
  const run_result r = run(GetParam());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kHelp);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, HelpScreen,
    testing::Values(std::vector<std::string>{}, std::vector<std::string>{"-h"},
                    std::vector<std::string>{"-H"}, std::vector<std::string>{"--help"},
                    std::vector<std::string>{"--HELP"}, std::vector<std::string>{"--hElP"},
                    std::vector<std::string>{"-h", "utf8_novel.txt"},
                    std::vector<std::string>{"--Help", "no such file", "more"}),
    arguments_name);

// Anything else is a path, even when it looks like an option.
TEST(HelpScreen, NearMissesAreTakenAsPaths) {
  for (const std::string arg : {"-help", "--h", "-HELP", "--HELP ", "help", "-"}) {
    const run_result r = run({arg});
    EXPECT_EQ(r.status, 1) << arg;
    EXPECT_EQ(r.out, "") << arg;
    EXPECT_EQ(r.err, "habakazu: " + arg + ": ファイルを開けません (ファイルが見つかりません)\n")
        << arg;
  }
}

// Windows programs are asked for help with "/?" (no Windows file name holds a "?"); on Linux it
// is a path like any other.
TEST(HelpScreen, SlashQuestionMarkOnWindowsOnly) {
  const run_result r = run({"/?", "utf8_novel.txt"});
  if (kTestingWindowsExe) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kHelp);
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "habakazu: /?: ファイルを開けません (ファイルが見つかりません)\n");
  }
}

TEST(HelpScreen, AFileNamedLikeTheOptionIsMeasuredWithItsDirectory) {
  const scratch_dir scratch("dash");
  const fs::path& dir = scratch.path;
  fs::copy_file(fs::path(FIXTURES_DIR) / "utf8_aiu.txt", dir / "-h");
  EXPECT_EQ(run({"-h"}, dir).out, kHelp);
  EXPECT_EQ(run({"./-h"}, dir).out, report("utf-8", 3, 6, 9));
}

// ---- Reports ----

struct report_case {
  std::string file;
  std::string expected_out;
};

std::ostream& operator<<(std::ostream& os, const report_case& c) { return os << c.file; }

class Report : public testing::TestWithParam<report_case> {};

TEST_P(Report, IsExact) {
  const run_result r = run({GetParam().file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().expected_out);
  EXPECT_EQ(r.err, "");
}

// Sizes count every byte, the signature and CR LF included; the counts leave them out.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Report,
    testing::Values(report_case{"utf8_aiu.txt", report("utf-8", 3, 6, 9)},
                    report_case{"utf8_novel.txt", report("utf-8", 89, 178, 270)},
                    report_case{"utf8_sig_novel.txt", report("utf-8-sig", 89, 178, 273)},
                    report_case{"utf8_sig_only.txt", report("utf-8-sig", 0, 0, 3)},
                    // CRLF line ends and half-width katakana: one byte, one column each.
                    report_case{"sjis_crlf_kana.txt", report("SHIFT_JIS", 94, 187, 195)},
                    // 81 91, 81 92 and 81 CA are the narrow ¢ £ ¬ here...
                    report_case{"sjis_symbols.txt", report("SHIFT_JIS", 100, 199, 206)},
                    // ...and the wide ￠ ￡ ￢ once a code page 932 character makes the file CP932.
                    report_case{"cp932_symbols.txt", report("CP932", 102, 204, 209)}),
    [](const testing::TestParamInfo<report_case>& info) {
      return habakazu::test_name(info.param.file);
    });

TEST(Report, OnlyTheFirstArgumentIsMeasured) {
  const run_result r = run({"utf8_aiu.txt", "utf8_novel.txt", "no such file"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, report("utf-8", 3, 6, 9));
  EXPECT_EQ(r.err, "");
}

// The block code runs only where the processor has every feature it is compiled for: on one that
// lacks any of them (as virtual machines may, passing AVX2 through), the portable code gives the
// same output. qemu stands in for such processors. It needs BMI1 and BMI2 masked together, as
// such machines do: with BMI2 alone, the C library's own string functions fail under it.
TEST(Report, SameOnProcessorsWithoutSomeFeatures) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the block code and this check are for x86-64";
#else
  if (std::getenv("HABAKAZU_TEST_WRAPPER") != nullptr || HABAKAZU_SANITIZED) {
    GTEST_SKIP() << "runs habakazu under qemu, not under a checker";
  }
  if (kTestingWindowsExe) {
    GTEST_SKIP() << "qemu-user runs Linux programs only; the exe's block code is chosen as "
                    "Linux's is, and the unit tests under Wine run every block code";
  }
  if (run_command({"sh", "-c", "command -v qemu-x86_64-static"}, FIXTURES_DIR).status != 0) {
    GTEST_SKIP() << "qemu-x86_64-static not found (Debian: apt-get install qemu-user-static)";
  }
  const scratch_dir dir("processors");
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir.path / name, std::ios::binary) << bytes;
  };
  std::string utf8, sjis;
  for (int i = 0; i < 30000; ++i) utf8 += "吾輩は猫である。\r";
  const std::string kana = slurp(fs::path(FIXTURES_DIR) / "sjis_crlf_kana.txt");
  for (int i = 0; i < 2000; ++i) sjis += kana;
  write("utf8.txt", utf8);
  write("utf8_bad.txt", utf8 + "\xE3\x81\n" + utf8);
  write("sjis.txt", sjis);
  write("cp932.txt", sjis + "\x87\x40\r\n" + sjis);
  for (const char* file : {"utf8.txt", "utf8_bad.txt", "sjis.txt", "cp932.txt"}) {
    const run_result native = run({file}, dir.path);
    for (const char* cpu : {"max,-bmi1,-bmi2", "max,-popcnt", "max,-avx2"}) {
      SCOPED_TRACE(std::string(file) + " on -cpu " + cpu);
      const run_result r =
          run_command({"qemu-x86_64-static", "-cpu", cpu, HABAKAZU_BINARY, file}, dir.path);
      EXPECT_EQ(r.status, native.status);
      EXPECT_EQ(r.out, native.out);
      EXPECT_EQ(r.err, native.err);
    }
  }
#endif
}

// ---- Early ends: nothing on standard output, one line on standard error ----

struct failure_case {
  const char* name;
  std::string path;
  int status;
  std::string err;
};

std::ostream& operator<<(std::ostream& os, const failure_case& c) { return os << c.path; }

class EarlyEnd : public testing::TestWithParam<failure_case> {};

TEST_P(EarlyEnd, PrintsOnlyTheCause) {
  const run_result r = run({GetParam().path});
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EarlyEnd,
    testing::Values(
        failure_case{"Missing", "missing.txt", 1,
                     "habakazu: missing.txt: ファイルを開けません (ファイルが見つかりません)\n"},
        failure_case{"Directory", ".", 1,
                     "habakazu: .: ファイルを開けません (" + kFolder + "です)\n"},
        failure_case{"FileAsDirectoryInPath", "utf8_aiu.txt/x", 1,
                     "habakazu: utf8_aiu.txt/x: ファイルを開けません "
                     "(パスの途中に" +
                         kFolder + "でないものがあります)\n"},
        // Only regular files: a device would never end, or give different bytes twice.
        failure_case{"DevNull", "/dev/null", 1,
                     "habakazu: /dev/null: 通常のファイルではありません (パイプ、デバイスなど)\n"},
        failure_case{"DevZero", "/dev/zero", 1,
                     "habakazu: /dev/zero: 通常のファイルではありません (パイプ、デバイスなど)\n"},
        // A refusal of the file's bytes says what to do with it.
        failure_case{
            "Ascii", "ascii.txt", 2,
            "habakazu: ascii.txt: 測定できない文字コードです (判定結果: ASCII)\n"
            "ASCII の文字 (半角の英数字と記号) だけのファイルです。habakazu は日本語を\n"
            "含むテキストを測ります (ASCII の文字はどの文字コードでも同じバイト列なので、\n"
            "文字コードを一つに決められません)。\n" +
                std::string(kTestingWindowsExe
                                ? "メモ帳で開き、「名前を付けて保存」の「エンコード」で"
                                  "「BOM 付き UTF-8」を選んで\n"
                                  "保存し直すと、UTF-8 として測れます。\n"
                                : "先頭に BOM (EF BB BF) を付けて UTF-8 で保存し直すと、"
                                  "UTF-8 として測れます。\n")},
        failure_case{"EucJp", "eucjp.txt", 2,
                     "habakazu: eucjp.txt: 測定できない文字コードです (判定結果: EUC-JP)\n"
                     "測れるのは UTF-8 (BOM の有無を問わない)、Shift_JIS、コードページ 932 の\n"
                     "テキストファイルです。\n" +
                         save_again_in_utf8("EUC-JP", "してから測ってください")},
        failure_case{"Empty", "empty.txt", 2,
                     "habakazu: empty.txt: 文字コードを判定できませんでした\n"
                     "空のファイル (0 バイト) です。habakazu は日本語を含むテキストを測ります\n"
                     "(文字がなければ、文字コードを決められません)。保存し忘れていないか、\n"
                     "別のファイルを選んでいないか確かめてください。\n"},
        failure_case{"Utf16", "utf16le_bom.txt", 2,
                     "habakazu: utf16le_bom.txt: 測定できない文字コードです (判定結果: UTF-16)\n" +
                         std::string(kTestingWindowsExe
                                         ? "UTF-16 のファイル (メモ帳の「UTF-16 LE」「UTF-16 BE」) "
                                           "は測れません。\n"
                                         : "UTF-16 のファイルは測れません。\n") +
                         save_again_in_utf8("UTF-16", "してから測ってください")},
        failure_case{"ShiftJisTooShort", "sjis_short.txt", 2,
                     "habakazu: sjis_short.txt: 測定できない文字コードです (判定結果: "
                     "WINDOWS-1252)\n"
                     "ファイルが短いため、文字コードを判定できなかったのかもしれません (ごく短い\n"
                     "Shift_JIS の文章は、別の文字コードと判定されることがあります)。\n" +
                         save_again_in_utf8("SHIFT_JIS", "すと測れます")},
        failure_case{
            "WordDocument", "word_document.docx", 2,
            "habakazu: word_document.docx: 文字コードを判定できませんでした\n"
            "Word の文書 (.docx) などで、文字だけのファイルではありません。\n"
            "Word で「名前を付けて保存」の「ファイルの種類」を「書式なし」にして保存し\n"
            "直すか、ブラウザー版のページで数えてください (Word の文書の本文を数えます)。\n"},
        failure_case{"Pdf", "document.pdf", 2,
                     "habakazu: document.pdf: 測定できない文字コードです (判定結果: ISO-8859-7)\n"
                     "PDF のファイルで、文字だけのファイルではありません。\n"
                     "PDF にする前の文書を、文字だけのファイル (テキストファイル) として保存し\n"
                     "直してから測ってください。\n"},
        failure_case{"Utf8Truncated", "utf8_truncated.txt", 3,
                     "habakazu: utf8_truncated.txt: utf-8 として読めないバイト列があります "
                     "(4 行目, バイトオフセット 273: E3 81)\n"},
        // Lines ended by a lone CR are counted as lines too.
        failure_case{"Utf8BadAfterCrLines", "utf8_cr_lines_bad.txt", 3,
                     "habakazu: utf8_cr_lines_bad.txt: utf-8 として読めないバイト列があります "
                     "(4 行目, バイトオフセット 270: E3 81)\n"},
        failure_case{"ShiftJisTruncated", "sjis_truncated.txt", 3,
                     "habakazu: sjis_truncated.txt: SHIFT_JIS として読めないバイト列があります "
                     "(4 行目, バイトオフセット 184: 82)\n"}),
    [](const testing::TestParamInfo<failure_case>& info) { return info.param.name; });

// The detector judges each line whole, however long; the code page 932 rule looks at the whole
// file, past bytes that code page 932 rejects.
TEST(EarlyEnd, DetectionSeesWholeLinesAndTheWholeFile) {
  const scratch_dir scratch("detection");
  const fs::path& dir = scratch.path;
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  write("long.txt", std::string(262144, 'x') + "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");
  std::string jp;  // 吾輩は猫である。 CR LF, forty times
  for (int i = 0; i < 40; ++i) {
    jp += "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9\x81\x42\r\n";
  }
  write("cp932.txt", jp + "\xA0" + jp + "\x85\x40" + jp + "\x87\x40\r\n");

  run_result r = run({"long.txt"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "habakazu: long.txt: 測定できない文字コードです (判定結果: ISO-8859-1)\n");
  r = run({"cp932.txt"}, dir);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "habakazu: cp932.txt: CP932 として読めないバイト列があります "
            "(81 行目, バイトオフセット 1441: 85)\n");
}

// procfs gives a size of 0 for files that hold text when read: the text is counted, the size
// line stays the file system's answer.
TEST(Report, AFileOfSizeZeroIsCountedAsRead) {
  if (kTestingWindowsExe) {
    GTEST_SKIP() << "Wine's server opens the file, so /proc/self is the server's, not the exe's";
  }
  std::string line;  // 吾輩は猫である。 eight times: 128 columns
  for (int i = 0; i < 8; ++i) {
    line +=
        "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB\xE3\x81\xA7\xE3\x81\x82"
        "\xE3\x82\x8B\xE3\x80\x82";
  }
  std::string text;
  for (int i = 0; i < 5; ++i) text += line;
  const run_result r = run({"/proc/self/environ"}, FIXTURES_DIR, {"HABAKAZU_TEST_TEXT=" + text});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("全角文字数")), "\n文字コード =  utf-8\n");
  // The environment around the text is ASCII: at least the text's 640 columns, a column each.
  const std::size_t at = r.out.find("半角バイト数: ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(std::stoull(r.out.substr(at + std::string("半角バイト数: ").size())), 640u);
  EXPECT_NE(r.out.find("ファイルサイズ: 0\n"), std::string::npos);
}

// sysfs gives every file a size of 4096, whatever it holds: a file that holds less is counted as
// read, not taken for one cut while it was read. Needs a sysfs of its own, in a mount and network
// namespace, to write a file there.
TEST(Report, ASysfsFileIsCountedAsRead) {
  if (getuid() != 0 || run_command({"unshare", "-nm", "true"}, FIXTURES_DIR).status != 0) {
    GTEST_SKIP() << "needs root and unshare to mount a sysfs of its own";
  }
  if (kTestingWindowsExe) {
    GTEST_SKIP() << "Wine's server opens the file, outside the namespace that mounts the sysfs";
  }
  const std::string text = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";
  const std::string alias = "/sys/class/net/lo/ifalias";  // read back with an LF
  std::vector<std::string> argv = {
      "unshare",
      "-nm",
      "sh",
      "-c",
      "mount -t sysfs none /sys && printf %s \"$0\" > " + alias + " && exec \"$@\"",
      text};
  for (const std::string& word : habakazu_command({alias})) argv.push_back(word);
  const run_result r = run_command(argv, FIXTURES_DIR);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, report("utf-8", 33, 66, 4096));
  EXPECT_EQ(r.err, "");
}

// Writes `unit` per_block times into a block and the block `blocks` times: a large file of one
// text, built without holding it. How many units it holds.
std::uint64_t write_repeated(const fs::path& file, const std::string& unit, int per_block,
                             int blocks) {
  std::string block;
  for (int i = 0; i < per_block; ++i) block += unit;
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; i < blocks; ++i) out << block;
  return static_cast<std::uint64_t>(per_block) * static_cast<std::uint64_t>(blocks);
}

// Reading needs a few MiB whatever the size of the file: a file several times larger than the
// address space habakazu may use is counted as without the limit.
TEST(Report, ALargeFileIsCountedInLittleMemory) {
  if (std::getenv("HABAKAZU_TEST_WRAPPER") != nullptr || HABAKAZU_SANITIZED) {
    GTEST_SKIP() << "a checker or sanitizer needs more address space than the limit allows";
  }
  if (kTestingWindowsExe) {
    GTEST_SKIP() << "ulimit limits Linux programs; Wine alone needs more address space than this";
  }
  if (habakazu::test_emulator() != nullptr) {
    GTEST_SKIP() << "the emulator alone needs more address space than the limit allows";
  }
  const scratch_dir scratch("large");
  const fs::path& dir = scratch.path;
  // 吾輩は猫である。abc and LF: 28 bytes, 19 columns.
  const std::string line =
      "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB\xE3\x81\xA7\xE3\x81\x82"
      "\xE3\x82\x8B\xE3\x80\x82"
      "abc\n";
  const auto lines = static_cast<long long>(write_repeated(dir / "large.txt", line, 37449, 512));
  const std::string expected = report("utf-8", static_cast<int>((19 * lines + 1) / 2),
                                      static_cast<int>(19 * lines), static_cast<int>(28 * lines));
  const std::string limited =
      std::string("ulimit -v 131072 && exec ") + HABAKAZU_BINARY + " large.txt";
  const run_result r = run_command({"/bin/sh", "-c", limited}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(run({"large.txt"}, dir).out, expected);
}

// A memory cgroup of the test's own under the one it runs in, that holds a process to `limit`
// bytes of memory and no swap; removed when dropped. Needs root; cgroup v1 or v2. `why` says why
// none could be made.
struct memory_cgroup {
  explicit memory_cgroup(std::uint64_t limit) {
    if (getuid() != 0) {
      why = "needs root to make a memory cgroup";
      return;
    }
    std::ifstream mine("/proc/self/cgroup");
    std::string parent;
    bool v2 = false;
    for (std::string line; std::getline(mine, line);) {
      // "4:memory:/path" (v1) or "0::/path" (v2, where the memory controller is in the list)
      const std::size_t first = line.find(':');
      const std::size_t second = line.find(':', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      const std::string controllers = line.substr(first + 1, second - first - 1);
      const std::string at = line.substr(second + 1);
      if (controllers == "memory") {
        parent = "/sys/fs/cgroup/memory" + at;
      } else if (controllers.empty() && parent.empty() &&
                 fs::exists("/sys/fs/cgroup/cgroup.controllers")) {
        parent = "/sys/fs/cgroup" + at;
        v2 = true;
      }
    }
    if (parent.empty() || !fs::is_directory(parent)) {
      why = "no memory cgroup is mounted";
      return;
    }
    if (v2) write(parent + "/cgroup.subtree_control", "+memory");
    path = parent + "/habakazu_test_" + std::to_string(getpid());
    std::error_code error;
    if (!fs::create_directory(path, error)) {
      why = "cannot make a cgroup under " + parent + ": " + error.message();
      path.clear();
      return;
    }
    const std::string bytes = std::to_string(limit);
    const bool limited =
        v2 ? write(path + "/memory.max", bytes) : write(path + "/memory.limit_in_bytes", bytes);
    // Without swap, or pages would go there instead of the program being stopped.
    if (v2) {
      if (fs::exists(path + "/memory.swap.max")) write(path + "/memory.swap.max", "0");
    } else if (fs::exists(path + "/memory.memsw.limit_in_bytes")) {
      write(path + "/memory.memsw.limit_in_bytes", bytes);
    }
    if (!limited) why = "cannot limit the memory of a cgroup under " + parent;
  }
  memory_cgroup(const memory_cgroup&) = delete;
  memory_cgroup& operator=(const memory_cgroup&) = delete;
  ~memory_cgroup() {
    if (!path.empty()) ::rmdir(path.c_str());
  }

  static bool write(const std::string& file, const std::string& value) {
    std::ofstream out(file);
    out << value;
    out.flush();
    return static_cast<bool>(out);
  }

  std::string path;  // empty when none was made
  std::string why;   // empty when it was made and limited
};

// A file of one line of 1 GiB, without any LF, is counted under a memory limit of 64 MiB: the
// detector sees the line whole, from a mapping of the file, not from a copy in the program's
// memory.
TEST(Report, ALineOfAGiBIsCountedUnderAMemoryLimit) {
  if (std::getenv("HABAKAZU_TEST_WRAPPER") != nullptr || HABAKAZU_SANITIZED) {
    GTEST_SKIP() << "a checker or sanitizer needs more memory than the limit allows";
  }
  if (kTestingWindowsExe) GTEST_SKIP() << "a cgroup limits Linux programs, not Wine's server";
  if (habakazu::test_emulator() != nullptr) {
    GTEST_SKIP() << "the emulator alone needs more memory than the limit allows";
  }
  const memory_cgroup cgroup(std::uint64_t{64} << 20);
  if (!cgroup.why.empty()) GTEST_SKIP() << cgroup.why;
  const scratch_dir scratch("one_line");
  const fs::path& dir = scratch.path;
  // 吾輩は猫である。abc, no LF: 27 bytes, 19 columns.
  const std::string words =
      "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB\xE3\x81\xA7\xE3\x81\x82"
      "\xE3\x82\x8B\xE3\x80\x82"
      "abc";
  const std::uint64_t copies = write_repeated(dir / "one_line.txt", words, 38836, 1024);  // 1 GiB
  const std::string expected = report("utf-8", (19 * copies + 1) / 2, 19 * copies, 27 * copies);
  const std::string limited = "echo $$ > " + cgroup.path + "/cgroup.procs && exec " +
                              std::string(HABAKAZU_BINARY) + " one_line.txt";
  const run_result r = run_command({"/bin/sh", "-c", limited}, dir);
  EXPECT_EQ(r.status, 0) << "137: stopped for want of memory; " << r.err;
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
}

// Sizes, offsets and counts past 32 bits, on 32-bit systems too. The file is sparse: a line every
// MiB, zero bytes (U+0000, one column each) between them.
TEST(Report, AFileOfMoreThanFourGiBIsCountedExactly) {
  if (std::getenv("HABAKAZU_TEST_WRAPPER") != nullptr) {
    GTEST_SKIP() << "reading 8 GiB under a checker takes too long";
  }
  // Where size_t has 32 bits this is the point of the test, worth its minute under an emulator.
  // Wine runs the exe at this processor's speed.
  if (habakazu::test_emulator() != nullptr && sizeof(std::size_t) >= 8 && !kTestingWindowsExe) {
    GTEST_SKIP() << "reading 8 GiB under an emulator takes a minute; a native 64-bit build "
                    "runs this, and so does a 32-bit build under the emulator";
  }
  const scratch_dir scratch("huge");
  const fs::path& dir = scratch.path;
  const std::string line =
      "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB\xE3\x81\xA7\xE3\x81\x82"
      "\xE3\x82\x8B\xE3\x80\x82\n";  // 吾輩は猫である。 LF: 16 columns
  constexpr std::uint64_t kSize = (std::uint64_t{4} << 30) + (std::uint64_t{5} << 20) + 7;
  constexpr std::uint64_t kStep = std::uint64_t{1} << 20;
  const int fd = ::open((dir / "huge.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::uint64_t lines = 0;
  for (std::uint64_t at = 0; at + line.size() <= kSize; at += kStep, ++lines) {
    ASSERT_EQ(::pwrite(fd, line.data(), line.size(), static_cast<off_t>(at)),
              static_cast<ssize_t>(line.size()));
  }
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
  ::close(fd);
  const std::uint64_t halfwidth = kSize - lines * line.size() + lines * 16;
  const run_result r = run({"huge.txt"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, report("utf-8", (halfwidth + 1) / 2, halfwidth, kSize));
  EXPECT_EQ(r.err, "");
}

// The run ended before any output, with status 1 and these words.
void expect_refused(const run_result& r, const std::string& err) {
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, err);
}

TEST(EarlyEnd, UnreadableFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const scratch_dir scratch("perm");
  const fs::path& dir = scratch.path;
  fs::copy_file(fs::path(FIXTURES_DIR) / "utf8_aiu.txt", dir / "secret.txt");
  fs::permissions(dir / "secret.txt", fs::perms::none);
  expect_refused(run({"secret.txt"}, dir),
                 "habakazu: secret.txt: ファイルを開けません (読み取りの権限がありません)\n");
}

TEST(EarlyEnd, FifoWithoutWriterIsRefusedAtOnce) {
  const scratch_dir scratch("fifo");
  const fs::path& dir = scratch.path;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  expect_refused(run({"fifo"}, dir),
                 "habakazu: fifo: 通常のファイルではありません (パイプ、デバイスなど)\n");
}

TEST(EarlyEnd, SocketIsRefused) {
  const scratch_dir scratch("sock");
  const fs::path& dir = scratch.path;
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (dir / "sock").string();
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const run_result r = run({"sock"}, dir);
  EXPECT_EQ(r.status, 1);
  // Wine gives the exe a socket as a device that is not there.
  const std::string cause =
      kTestingWindowsExe ? "デバイスがありません" : "開けない種類のファイルです";
  EXPECT_EQ(r.err, "habakazu: sock: ファイルを開けません (" + cause + ")\n");
  close(sock);
}

TEST(Report, ASymbolicLinkIsMeasuredAsItsFile) {
  const scratch_dir scratch("link");
  const fs::path& dir = scratch.path;
  fs::create_symlink(fs::path(FIXTURES_DIR) / "utf8_novel.txt", dir / "link.txt");
  const run_result r = run({"link.txt"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, report("utf-8", 89, 178, 270));
}

TEST(EarlyEnd, ControlCharactersInThePathStayOnOneLine) {
  const run_result r = run({"no\nsuch\x1b[2Jfile"});
  EXPECT_EQ(r.status, 1);
  // Windows allows no control characters in a name.
  const std::string cause =
      kTestingWindowsExe ? "ファイル名、フォルダー名またはドライブ名の書き方が正しくありません"
                         : "ファイルが見つかりません";
  EXPECT_EQ(r.err, "habakazu: no\\x0Asuch\\x1B[2Jfile: ファイルを開けません (" + cause + ")\n");
}

// The size is asked of the open file after the counts; when that fails, lines 1 to 4 stand and
// the run ends.
TEST(EarlyEnd, SizeQueryFailureKeepsTheFirstFourLines) {
  if (kTestingWindowsExe) GTEST_SKIP() << "LD_PRELOAD reaches Linux programs only";
  const run_result r =
      run({"utf8_aiu.txt"}, FIXTURES_DIR,
          {"LD_PRELOAD=" STAT_FAILS_LIBRARY, "HABAKAZU_TEST_STAT_FAILS=utf8_aiu.txt"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, report_head("utf-8", 3, 6));
  EXPECT_EQ(r.err, "habakazu: utf8_aiu.txt: ファイルサイズを取得できません\n");
}

// An editor's save after the counts (a new file renamed over the path) leaves the report as it
// was: the size is that of the file counted.
TEST(Report, TheSizeIsOfTheFileCounted) {
  if (kTestingWindowsExe) GTEST_SKIP() << "LD_PRELOAD reaches Linux programs only";
  const scratch_dir scratch("renamed");
  const fs::path& dir = scratch.path;
  fs::copy_file(fs::path(FIXTURES_DIR) / "utf8_aiu.txt", dir / "text.txt");
  fs::copy_file(fs::path(FIXTURES_DIR) / "utf8_novel.txt", dir / "saved.txt");
  const run_result r = run({"text.txt"}, dir,
                           {"LD_PRELOAD=" STAT_FAILS_LIBRARY, "HABAKAZU_TEST_STAT_FAILS=text.txt",
                            "HABAKAZU_TEST_RENAMED_OVER=saved.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, report("utf-8", 3, 6, 9));
  EXPECT_EQ(fs::file_size(dir / "text.txt"), 270u) << "renamed over it";
}

// ---- Output that cannot be written ----

// Status 0 promises the whole output; a full device or a closed descriptor must not get it.
struct unwritable_case {
  const char* name;
  std::vector<std::string> args;
  output_to stdout_to;
  std::string err;
};

class UnwritableOutput : public testing::TestWithParam<unwritable_case> {};

TEST_P(UnwritableOutput, EndsWithStatusFiveAndSaysSo) {
  const run_result r = run(GetParam().args, FIXTURES_DIR, {}, GetParam().stdout_to);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.err, GetParam().err);
}

const std::string kFullDevice = "habakazu: 標準出力に書き込めません (デバイスに空きがありません)\n";
const std::string kClosed = "habakazu: 標準出力に書き込めません (閉じられています)\n";

INSTANTIATE_TEST_SUITE_P(
    HelpAndReport, UnwritableOutput,
    testing::Values(
        unwritable_case{"HelpToFullDevice", {}, output_to::full_device, kFullDevice},
        unwritable_case{"HelpToClosed", {"--help"}, output_to::closed, kClosed},
        unwritable_case{
            "ReportToFullDevice", {"utf8_aiu.txt"}, output_to::full_device, kFullDevice},
        unwritable_case{"ReportToClosed", {"sjis_crlf_kana.txt"}, output_to::closed, kClosed}),
    [](const testing::TestParamInfo<unwritable_case>& info) { return info.param.name; });

// ---- Output in the locale's encoding ----

struct locale_case {
  const char* name;
  std::vector<std::string> settings;  // ahead of the inherited environment, so they win
  std::string locale;                 // to compile, if it is not one the system has
  std::string charmap;                // ...with this character map
  std::string source;                 // ...and this locale source
  std::string output_encoding;
};

class LocaleOutput : public testing::TestWithParam<locale_case> {
 protected:
  void SetUp() override {
    if (kTestingWindowsExe) {
      GTEST_SKIP() << "Linux locales choose the Linux program's encoding; the exe's code pages "
                      "are WindowsOutput's cases";
    }
  }
  std::vector<std::string> environment() const {
    std::vector<std::string> env = GetParam().settings;
    if (!GetParam().locale.empty()) {
      const fs::path folder =
          compiled_locale(GetParam().locale, GetParam().charmap, GetParam().source);
      EXPECT_TRUE(fs::exists(folder / GetParam().locale / "LC_CTYPE"))
          << "localedef could not compile " << GetParam().locale
          << " (Debian: apt-get install locales)";
      env.push_back("LOCPATH=" + folder.string());
    }
    return env;
  }
};

TEST_P(LocaleOutput, HelpScreen) {
  const run_result r = run({}, FIXTURES_DIR, environment());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, encoded(kHelp, GetParam().output_encoding));
}

TEST_P(LocaleOutput, Report) {
  const run_result r = run({"utf8_novel.txt"}, FIXTURES_DIR, environment());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, encoded(report("utf-8", 89, 178, 270), GetParam().output_encoding));
  EXPECT_EQ(r.err, "");
}

// The message is converted; the path keeps the bytes it was given in, as the shell passed them.
TEST_P(LocaleOutput, ErrorKeepsThePathAsGiven) {
  const std::string path = encoded("見つからない.txt", GetParam().output_encoding);
  const run_result r = run({path}, FIXTURES_DIR, environment());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "habakazu: " + path + ": " +
                       encoded("ファイルを開けません (ファイルが見つかりません)",
                               GetParam().output_encoding) +
                       "\n");
}

// The advice after a refusal is in the message's encoding.
TEST_P(LocaleOutput, AdviceFollowsTheMessage) {
  const run_result r = run({"empty.txt"}, FIXTURES_DIR, environment());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "habakazu: empty.txt: " +
                encoded("文字コードを判定できませんでした\n"
                        "空のファイル (0 バイト) です。habakazu は日本語を含むテキストを測ります\n"
                        "(文字がなければ、文字コードを決められません)。保存し忘れていないか、\n"
                        "別のファイルを選んでいないか確かめてください。\n",
                        GetParam().output_encoding));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleOutput,
    testing::Values(
        locale_case{"EucJp", {"LC_ALL=ja_JP.eucJP"}, "ja_JP.eucJP", "EUC-JP", "ja_JP", "EUC-JP"},
        locale_case{
            "ShiftJis", {"LC_ALL=ja_JP.SJIS"}, "ja_JP.SJIS", "SHIFT_JIS", "ja_JP", "SHIFT_JIS"},
        // The encoding follows the character type even when another category names a locale
        // that is not installed.
        locale_case{"EucJpFromLang",
                    {"LC_ALL=", "LC_CTYPE=", "LANG=ja_JP.eucJP", "LC_MESSAGES=xx_XX.UTF-8"},
                    "ja_JP.eucJP",
                    "EUC-JP",
                    "ja_JP",
                    "EUC-JP"},
        locale_case{"Utf8", {"LC_ALL=C.UTF-8"}, "", "", "", "UTF-8"},
        // ASCII cannot hold Japanese: UTF-8 rather than lost characters.
        locale_case{"C", {"LC_ALL=C"}, "", "", "", "UTF-8"},
        locale_case{"Posix", {"LC_ALL=POSIX"}, "", "", "", "UTF-8"},
        locale_case{"Latin1",
                    {"LC_ALL=en_US.ISO-8859-1"},
                    "en_US.ISO-8859-1",
                    "ISO-8859-1",
                    "en_US",
                    "UTF-8"},
        // A locale that is not installed leaves C in place.
        locale_case{"NotInstalled", {"LC_ALL=xx_XX.UTF-16"}, "", "", "", "UTF-8"}),
    [](const testing::TestParamInfo<locale_case>& info) { return info.param.name; });

}  // namespace
