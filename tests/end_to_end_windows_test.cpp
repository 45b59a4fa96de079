// What only the Windows exe meets, run under Wine: file names in UTF-16, a file another program
// holds open, device names, long paths, and output to a console or redirected under a Japanese
// and another locale. Built into the end-to-end tests only for the exe (windows/end-to-end).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "end_to_end.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kNotAFile = "通常のファイルではありません (パイプ、デバイスなど)";

// ---- Names ----

struct name_case {
  const char* name;
  std::string file;
};

class WindowsFileName : public testing::TestWithParam<name_case> {};

// The command line reaches the exe in UTF-16: names in code page 932 and names outside it are
// opened, and messages show them.
TEST_P(WindowsFileName, IsMeasuredAndShownInMessages) {
  const scratch_dir scratch("names");
  fs::copy_file(fs::path(FIXTURES_DIR) / "utf8_novel.txt", scratch.path / GetParam().file);
  run_result r = run({GetParam().file}, scratch.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, report("utf-8", 89, 178, 270));
  EXPECT_EQ(r.err, "");

  const std::string missing = "missing " + GetParam().file;
  r = run({missing}, scratch.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "habakazu: " + missing + ": ファイルを開けません (ファイルが見つかりません)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsFileName,
    testing::Values(name_case{"Japanese", "原稿 第一章.txt"},
                    // Outside code page 932: a kanji of plane 2, Hangul, an emoji, an accent.
                    name_case{"Plane2Kanji", "𠮷野家の原稿.txt"}, name_case{"Hangul", "원고.txt"},
                    name_case{"Emoji", "memo 📝.txt"}, name_case{"Accented", "résumé.txt"}),
    [](const testing::TestParamInfo<name_case>& info) { return info.param.name; });

// ---- Another program holding the file ----

// hold_file.exe, started under Wine beside habakazu, holding `file` open with the sharing given,
// until the test ends.
class held_file {
 public:
  held_file(const fs::path& dir, const std::string& file, const std::string& sharing)
      : signal_(dir / "held.signal") {
    std::vector<std::string> argv;
    append_words(argv, habakazu::test_emulator());
    for (const std::string& word :
         {std::string(HABAKAZU_HOLD_FILE), sharing, file, std::string("held.signal")}) {
      argv.push_back(word);
    }
    std::vector<char*> pointers;
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.c_str()) == 0) execvp(pointers[0], pointers.data());
      _exit(127);
    }
    // Until it holds the file (a Wine process takes a moment to start), or has given up.
    while (!fs::exists(signal_) && waitpid(pid_, nullptr, WNOHANG) == 0) usleep(10000);
    held_ = fs::exists(signal_);
  }
  ~held_file() {
    std::error_code ignored;
    fs::remove(signal_, ignored);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  fs::path signal_;
  pid_t pid_ = -1;
  bool held_ = false;
};

struct holding_case {
  const char* name;
  std::string sharing;
  int status;
  std::string out;
  std::string err;
};

class HeldByAnotherProgram : public testing::TestWithParam<holding_case> {};

// An editor keeps the manuscript open for writing and lets others read it: habakazu, which lets
// others read, write and delete, measures it. A program that lets nobody read it gets a message.
TEST_P(HeldByAnotherProgram, IsMeasuredWhenItMayBeRead) {
  const scratch_dir scratch("held");
  fs::copy_file(fs::path(FIXTURES_DIR) / "sjis_crlf_kana.txt", scratch.path / "原稿.txt");
  const held_file holder(scratch.path, "原稿.txt", GetParam().sharing);
  ASSERT_TRUE(holder.held()) << "hold_file.exe could not open the file";
  const run_result r = run({"原稿.txt"}, scratch.path);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Sharing, HeldByAnotherProgram,
    testing::Values(holding_case{"OthersMayRead", "read", 0, report("SHIFT_JIS", 94, 187, 195), ""},
                    holding_case{"NobodyElseMayRead", "none", 1, "",
                                 "habakazu: 原稿.txt: ファイルを開けません "
                                 "(ほかのプログラムが使用中で、読み取りを許していません)\n"}),
    [](const testing::TestParamInfo<holding_case>& info) { return info.param.name; });

// ---- Devices ----

struct device_case {
  const char* name;
  std::string path;
};

class WindowsDevice : public testing::TestWithParam<device_case> {};

// Only files on disk: a device or a pipe is refused before it is opened, so nothing waits for
// input from one.
TEST_P(WindowsDevice, IsRefused) {
  const run_result r = run({GetParam().path});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "habakazu: " + GetParam().path + ": " + kNotAFile + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsDevice,
    testing::Values(device_case{"Con", "CON"}, device_case{"ConInLowerCase", "con"},
                    device_case{"Nul", "NUL"}, device_case{"Com1", "COM1"},
                    device_case{"Lpt1", "LPT1"}, device_case{"ConsoleInput", "CONIN$"},
                    device_case{"Pipe", "\\\\.\\pipe\\habakazu_test"},
                    device_case{"NulInDeviceNamespace", "\\\\.\\NUL"}),
    [](const testing::TestParamInfo<device_case>& info) { return info.param.name; });

// ---- Long paths ----

// Past MAX_PATH (260 characters), relative to the current folder and whole.
TEST(WindowsLongPath, IsMeasured) {
  const scratch_dir scratch("long");
  fs::path relative;
  for (int i = 0; i < 6; ++i) relative /= std::string(50, static_cast<char>('a' + i));
  fs::create_directories(scratch.path / relative);
  relative /= "原稿.txt";
  fs::copy_file(fs::path(FIXTURES_DIR) / "utf8_novel.txt", scratch.path / relative);
  ASSERT_GT(relative.string().size(), 300u);
  for (const fs::path& path : {relative, scratch.path / relative}) {
    SCOPED_TRACE(path.string());
    const run_result r = run({path.string()}, scratch.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, report("utf-8", 89, 178, 270));
  }
}

// ---- A console of its own ----

const std::string kKeyPrompt = "何かキーを押すと閉じます。";

struct own_console_case {
  const char* name;
  std::string how;  // how new_console.exe starts it
  std::vector<std::string> args;
  bool waits;
  std::string screen;  // what the console shows, the prompt aside
  int status;
};

// What a console of its own shows before each file's report or message, and after the help.
std::string named(const std::string& file) { return "ファイル: " + file + "\n"; }
const std::string kHowToGiveAFile =
    "テキストファイルを habakazu.exe のアイコンにドロップするか、「送る」で送ります。\n";
const std::string kNovel = report("utf-8", 89, 178, 270);
const std::string kAiu = report("utf-8", 3, 6, 9);
const std::string kMissing =
    "habakazu: 見つからない.txt: ファイルを開けません (ファイルが見つかりません)\n";

const own_console_case kOwnConsoleCases[] = {
    {"Help", "plain", {}, true, kHelp + kHowToGiveAFile + "\n", 0},
    {"Report", "plain", {"utf8_novel.txt"}, true, named("utf8_novel.txt") + kNovel, 0},
    {"Message",
     "plain",
     {"見つからない.txt"},
     true,
     named("見つからない.txt") + kMissing + "\n",
     1},
    // Explorer passes every file dropped or sent: each is measured, under its name, in order,
    // and the status is that of the first one not measured.
    {"ThreeFiles",
     "plain",
     {"utf8_novel.txt", "見つからない.txt", "utf8_aiu.txt"},
     true,
     named("utf8_novel.txt") + kNovel + named("見つからない.txt") + kMissing + "\n" +
         named("utf8_aiu.txt") + kAiu,
     1},
    {"FromShortcut", "shortcut", {"utf8_novel.txt"}, true, named("utf8_novel.txt") + kNovel, 0},
    // Anywhere else the first argument alone, unnamed, as on every system.
    {"ShellsConsole", "shell", {"utf8_novel.txt"}, false, kNovel, 0},
    {"ThreeFilesInAShellsConsole",
     "shell",
     {"utf8_novel.txt", "見つからない.txt", "utf8_aiu.txt"},
     false,
     kNovel,
     0},
    {"ShellsConsoleHelp", "shell", {}, false, kHelp, 0},
    {"OutputRedirected", "redirected", {"utf8_novel.txt"}, false, kNovel, 0},
    {"ThreeFilesRedirected",
     "redirected",
     {"utf8_novel.txt", "見つからない.txt", "utf8_aiu.txt"},
     false,
     kNovel,
     0},
};

// Wine, started here, in a Wine prefix of these tests' own, told to draw console windows with its
// null graphics driver (there is no X display) before its server starts.
std::vector<std::string> wine_with_console_windows() {
  const fs::path prefix =
      fs::path(HABAKAZU_NEW_CONSOLE).parent_path().parent_path() / "wine-prefix-console-windows";
  std::vector<std::string> wine;
  append_words(wine, habakazu::test_emulator());
  for (std::string& word : wine) {
    if (word.rfind("WINEPREFIX=", 0) == 0) word = "WINEPREFIX=" + prefix.string();
  }
  std::vector<std::string> command = wine;
  for (const char* word :
       {"reg", "add", "HKCU\\Software\\Wine\\Drivers", "/v", "Graphics", "/d", "null", "/f"}) {
    command.push_back(word);
  }
  EXPECT_EQ(run_command(command, fs::temp_directory_path()).status, 0) << "cannot make " << prefix;
  // Until its server has ended, so that the next one starts with the setting.
  command = {"env", "WINEPREFIX=" + prefix.string(),
             (fs::path(wine.back()).parent_path() / "wineserver").string(), "-w"};
  run_command(command, fs::temp_directory_path());
  return wine;
}

// Started as Explorer starts it, in a console of its own, it measures every file it was given,
// each under its name, and holds the reports, the help or the messages until a key; in a shell's
// console, or with its output redirected, it measures the first file and ends at once. One test
// for all the cases: they share a Wine server of their own.
TEST(OwnConsole, WaitsForAKeyOnlyThere) {
  const std::vector<std::string> wine = wine_with_console_windows();
  const scratch_dir scratch("own_console");
  for (const char* file : {"utf8_novel.txt", "utf8_aiu.txt"}) {
    fs::copy_file(fs::path(FIXTURES_DIR) / file, scratch.path / file);
  }
  for (const own_console_case& c : kOwnConsoleCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> command = wine;
    command.insert(command.end(), {HABAKAZU_NEW_CONSOLE, c.how, HABAKAZU_BINARY});
    command.insert(command.end(), c.args.begin(), c.args.end());
    const run_result r = run_command(command, scratch.path, {"LC_ALL=C.UTF-8"});
    ASSERT_EQ(r.status, 0) << r.err;
    const bool redirected = c.how == "redirected";
    const std::string shown = (redirected ? "" : c.screen) + (c.waits ? kKeyPrompt + "\n" : "");
    EXPECT_EQ(r.out, shown + "waited for a key: " + (c.waits ? "yes" : "no") +
                         "\nexit status: " + std::to_string(c.status) + "\n");
    if (redirected) {
      EXPECT_EQ(slurp(scratch.path / "out.txt"), c.screen);
    }
  }
}

// ---- Output encodings ----

struct output_case {
  const char* name;
  std::vector<std::string> settings;  // a locale named there is compiled first
  bool console;  // through a pseudo-terminal, which Wine makes the exe's console
  // What each output is written in: all of it in the code page, or all of it in UTF-8 where
  // the code page lacks one of its characters.
  std::string help_in, report_in, error_in;
};

class WindowsOutput : public testing::TestWithParam<output_case> {
 protected:
  std::vector<std::string> environment() const {
    std::vector<std::string> env = GetParam().settings;
    const std::regex locale("=([a-z][a-z]_[A-Z][A-Z])\\.UTF-8$");
    std::smatch named;
    for (const std::string& setting : GetParam().settings) {
      if (!std::regex_search(setting, named, locale)) continue;
      const fs::path folder = compiled_locale(named[1].str() + ".UTF-8", "UTF-8", named[1]);
      EXPECT_TRUE(fs::exists(folder / (named[1].str() + ".UTF-8") / "LC_CTYPE"))
          << "localedef could not compile " << named[1] << ".UTF-8 (Debian: apt-get install "
          << "locales)";
      env.push_back("LOCPATH=" + folder.string());
      break;
    }
    return env;
  }

  // What the reader sees: a console shows UTF-16 as the terminal's UTF-8, with Wine's CR before
  // each LF and its cursor switches; redirected output is bytes. A run that waited for a key
  // would never end: `timeout` ends it, and the test fails.
  run_result run_here(const std::vector<std::string>& args) const {
    if (!GetParam().console) return run(args, FIXTURES_DIR, environment());
    std::string command;
    for (const std::string& word : habakazu_command(args)) command += "'" + word + "' ";
    run_result r = run_command({"timeout", "120", "script", "-qec", command + "2>&1", "/dev/null"},
                               FIXTURES_DIR, environment());
    r.out = std::regex_replace(r.out, std::regex("\r|\x1b\\[[0-9;?]*[A-Za-z]"), "");
    return r;
  }
};

TEST_P(WindowsOutput, HelpScreen) {
  const run_result r = run_here({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, encoded(kHelp, GetParam().help_in));
}

TEST_P(WindowsOutput, Report) {
  const run_result r = run_here({"utf8_novel.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, encoded(report("utf-8", 89, 178, 270), GetParam().report_in));
}

// On Windows the path is text, converted with the words.
TEST_P(WindowsOutput, Error) {
  const run_result r = run_here({"見つからない.txt"});
  EXPECT_EQ(r.status, 1);
  const std::string message =
      encoded("habakazu: 見つからない.txt: ファイルを開けません (ファイルが見つかりません)\n",
              GetParam().error_in);
  EXPECT_EQ(GetParam().console ? r.out : r.err, message);
}

// No code page but UTF-8 holds 𠮷: the whole message is UTF-8, whatever the rest of the output.
TEST_P(WindowsOutput, ErrorNamingAFileOutsideTheCodePage) {
  if (GetParam().console) GTEST_SKIP() << "Wine's console for a terminal shows 𠮷 as two U+FFFD";
  const run_result r = run_here({"𠮷 ascii.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(GetParam().console ? r.out : r.err,
            "habakazu: 𠮷 ascii.txt: ファイルを開けません (ファイルが見つかりません)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Locales, WindowsOutput,
    testing::Values(
        // Redirected: the ANSI code page, as there is no console. 932 holds all of it...
        output_case{"RedirectedJapanese", {"LC_ALL=ja_JP.UTF-8"}, false, "CP932", "CP932", "CP932"},
        output_case{"RedirectedJapaneseFromLang",
                    {"LC_ALL=", "LANG=ja_JP.UTF-8"},
                    false,
                    "CP932",
                    "CP932",
                    "CP932"},
        // ...949 lacks the 数 of the report and the help, 936 the ・ of the help...
        output_case{"RedirectedKorean", {"LC_ALL=ko_KR.UTF-8"}, false, "UTF-8", "UTF-8", "CP949"},
        output_case{"RedirectedChinese", {"LC_ALL=zh_CN.UTF-8"}, false, "UTF-8", "CP936", "CP936"},
        // ...and 1252 holds no Japanese.
        output_case{"RedirectedOther", {"LC_ALL=C.UTF-8"}, false, "UTF-8", "UTF-8", "UTF-8"},
        output_case{"RedirectedOtherFromLang",
                    {"LC_ALL=", "LANG=C.UTF-8"},
                    false,
                    "UTF-8",
                    "UTF-8",
                    "UTF-8"},
        // A console takes UTF-16 and shows it right under any code page.
        output_case{"ConsoleJapanese", {"LC_ALL=ja_JP.UTF-8"}, true, "UTF-8", "UTF-8", "UTF-8"},
        output_case{"ConsoleKorean", {"LC_ALL=ko_KR.UTF-8"}, true, "UTF-8", "UTF-8", "UTF-8"},
        output_case{"ConsoleOther", {"LC_ALL=C.UTF-8"}, true, "UTF-8", "UTF-8", "UTF-8"}),
    [](const testing::TestParamInfo<output_case>& info) { return info.param.name; });

}  // namespace
