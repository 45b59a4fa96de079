// What the end-to-end tests share: running habakazu (under its emulator or Wine) with its output
// captured, scratch folders, the help screen and reports as habakazu prints them, locales compiled
// for a run. Used by end_to_end_test.cpp and end_to_end_windows_test.cpp.
#pragma once

#include <fcntl.h>
#include <gnu/libc-version.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "emulation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Whether the habakazu tested is the Windows exe, run under Wine (tools/windows-check).
constexpr bool kTestingWindowsExe = HABAKAZU_TESTED_WINDOWS != 0;

struct run_result {
  int status;
  std::string out;
  std::string err;
};

inline std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of the test's own under the temporary directory, removed with all it holds when the
// test ends, a failed assertion included.
struct scratch_dir {
  explicit scratch_dir(const std::string& name)
      : path(fs::temp_directory_path() / ("habakazu_" + name + "_" + std::to_string(getpid()))) {
    fs::create_directories(path);
  }
  ~scratch_dir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// Where habakazu's standard output goes: captured, or somewhere that refuses it.
enum class output_to { captured, full_device, closed };

// Runs the command in `dir`, with the given extra environment entries.
inline run_result run_command(std::vector<std::string> argv_storage, const fs::path& dir,
                              const std::vector<std::string>& extra_env = {},
                              output_to stdout_to = output_to::captured) {
  const fs::path tmp = fs::temp_directory_path() / ("habakazu_e2e_" + std::to_string(getpid()));
  fs::create_directories(tmp);
  const fs::path out = tmp / "out", err = tmp / "err";

  std::vector<char*> argv;
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The extra entries replace inherited ones of the same name: with both present, which one a
  // program sees depends on who rebuilt the environment on the way (valgrind does).
  std::vector<std::string> env_storage(extra_env);
  const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e; ++e) {
    const bool replaced = std::any_of(extra_env.begin(), extra_env.end(), [&](const auto& extra) {
      return name_of(extra) == name_of(*e);
    });
    if (!replaced) env_storage.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (auto& e : env_storage) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  switch (stdout_to) {
    case output_to::captured:
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
      break;
    case output_to::full_device:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case output_to::closed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus)) << "habakazu did not exit normally";

  run_result result{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, slurp(out), slurp(err)};
  fs::remove_all(tmp);
  return result;
}

// The words of a command (none when it is null), split at spaces, added to argv.
inline void append_words(std::vector<std::string>& argv, const char* command) {
  std::istringstream words(command != nullptr ? command : "");
  for (std::string word; words >> word;) argv.push_back(word);
}

// The command line that runs habakazu with these arguments. HABAKAZU_TEST_WRAPPER, words split at
// spaces, runs it under a checker such as valgrind; a cross build's habakazu runs under its
// emulator.
inline std::vector<std::string> habakazu_command(const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  const char* const commands[] = {std::getenv("HABAKAZU_TEST_WRAPPER"), habakazu::test_emulator()};
  for (const char* command : commands) append_words(argv, command);
  argv.push_back(HABAKAZU_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// Runs habakazu with these arguments in `dir`, with the given extra environment entries.
inline run_result run(const std::vector<std::string>& args, const fs::path& dir = FIXTURES_DIR,
                      const std::vector<std::string>& extra_env = {},
                      output_to stdout_to = output_to::captured) {
  std::vector<std::string> env = extra_env;
  // Wine takes the Windows locale, and so the code page of redirected output, from the Linux
  // one: a UTF-8 locale that is not Japanese, whatever this machine's, makes the output UTF-8
  // (code page 1252 cannot hold Japanese) and file names UTF-8, as the expectations are.
  const bool locale_given = std::any_of(env.begin(), env.end(), [](const std::string& entry) {
    return entry.rfind("LC_ALL=", 0) == 0;
  });
  if (kTestingWindowsExe && !locale_given) env.push_back("LC_ALL=C.UTF-8");
  return run_command(habakazu_command(args), dir, env, stdout_to);
}

// The help screen of the system tested: Windows' names nothing to install, as the exe holds the
// detector.
const std::string kHelp =
    "\n"
    "テキストファイルに含まれる文字数を表示するプログラムです。\n" +
    std::string(kTestingWindowsExe
                    ? "uchardet は habakazu.exe に組み込まれているので、インストールしておく\n"
                      "必要はありません。\n"
                    : "sudo apt install libuchardet0 を実行して、uchardet をインストールしておく\n"
                      "必要があります。\n") +
    "キャリッジ・リターン(CR)とラインフィード(LF)はカウントしません。\n"
    "したがって、半角バイト数はファイルサイズから CR と LF の数を引いたものに\n"
    "なります。\n"
    "\n"
    "書式\n"
    "--------------------------------\n"
    "habakazu ファイル名\n"
    "\n"
    "結果として表示する項目は\n"
    "文字コード\n"
    "全角文字数\n"
    "半角バイト数\n"
    "ファイルサイズ\n"
    "です\n"
    "\n"
    "全角文字数、半角バイト数には CR LF の数は含まれていません。\n"
    "全角文字数には半角文字も1個とカウントしています。\n";

// What the system tested calls a directory.
const std::string kFolder = kTestingWindowsExe ? "フォルダー" : "ディレクトリ";

// The advice's lines on saving a refused text again in UTF-8 ("保存し直" and then `then`): with
// Notepad on Windows, with iconv from the detector's verdict elsewhere.
inline std::string save_again_in_utf8(const std::string& from, const std::string& then) {
  if (kTestingWindowsExe) {
    return "メモ帳で開き、「名前を付けて保存」の「エンコード」で「UTF-8」を選んで\n保存し直" +
           then + "。\n";
  }
  return "UTF-8 で保存し直" + then + "。\n例: iconv -f " + from +
         " -t UTF-8 元のファイル > 新しいファイル\n";
}

inline std::string report_head(const std::string& label, std::uint64_t fullwidth,
                               std::uint64_t halfwidth) {
  return "\n文字コード =  " + label + "\n全角文字数: " + std::to_string(fullwidth) +
         "\n半角バイト数: " + std::to_string(halfwidth) + "\n";
}

inline std::string report(const std::string& label, std::uint64_t fullwidth,
                          std::uint64_t halfwidth, std::uint64_t size) {
  return report_head(label, fullwidth, halfwidth) + "ファイルサイズ: " + std::to_string(size) +
         "\n\n全角文字数、半角バイト数には CR LF の数は含まれていません。\n"
         "全角文字数には半角文字も1個とカウントしています。\n\n";
}

// A locale compiled into a shared folder under the temporary directory, once for every test
// process: compiled beside it, then renamed into place, so that no run sees half of one. Returns
// the folder to give as LOCPATH.
inline fs::path compiled_locale(const std::string& name, const std::string& charmap,
                                const std::string& source) {
  // One folder a user and C library: compiled locales are not portable across either.
  const fs::path shared =
      fs::temp_directory_path() /
      ("habakazu_test_locales_" + std::to_string(getuid()) + "_" + gnu_get_libc_version());
  if (fs::exists(shared / name / "LC_CTYPE")) return shared;
  fs::create_directories(shared);
  const fs::path mine = shared / (name + ".tmp" + std::to_string(getpid()));
  // -c: a Shift_JIS locale draws a warning (its 5C is not a backslash) and a status of 1, but
  // works; whether it did is checked by the caller, which looks for what it compiled.
  run_command({"localedef", "-c", "-f", charmap, "-i", source, mine.string()}, shared);
  std::error_code ignored;
  fs::rename(mine, shared / name, ignored);  // another process may have got there first
  fs::remove_all(mine, ignored);
  return shared;
}

inline std::string encoded(const std::string& utf8, const std::string& encoding) {
  if (encoding == "UTF-8") return utf8;
  const iconv_t cd = iconv_open(encoding.c_str(), "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
  std::string out(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* to = out.data();
  std::size_t out_left = out.size();
  EXPECT_EQ(iconv(cd, &in, &in_left, &to, &out_left), 0u) << encoding << ": " << utf8;
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace
