/*
 * Checks the Japanese messages and advice built from load failures by comparing whole strings, so
 * a single changed character fails here. The first half of the code pairs failures and causes with
 * their words. The second half checks the lines of advice that go with a refusal, and the names
 * that tell causes apart. Several tests walk failure_cause or refusal by integer value, so they
 * depend on the order in which those enumerators are declared.
 */
#include "failure_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "load_error.h"
#include "refusals.h"
#include "test_hooks.h"
#include "wide_text.h"
#include "width_count.h"
#include "wording.h"

namespace habakazu {
namespace {

using enum failure_cause;

// What the console program prints after "habakazu: PATH: " and the page shows, for each kind of
// failure.
TEST(FailureWords, EachKind) {
  // The step picks the first part of the message and the cause goes in parentheses: open with
  // not_found gives 開けません followed by the words for not_found. An empty cause drops the
  // parentheses, and a cause of other shows its system number, as 133 does. The causes for a file
  // that is not regular, was shrunk or was rewritten replace the step's words altogether. The path
  // a.txt appears in none of the expected texts.
  const struct {
    const char* name;
    load_error failure;
    const char* words;
  } cases[] = {
      {"not opened", unreadable_file("a.txt", file_step::open, {not_found, 2}),
       "ファイルを開けません (ファイルが見つかりません)"},
      {"not read", unreadable_file("a.txt", file_step::read, {io_error, 5}),
       "ファイルを読み込めません (入出力エラーが起きました)"},
      {"no size", unreadable_file("a.txt", file_step::size, {permission_denied, 13}),
       "ファイルサイズを取得できません (読み取りの権限がありません)"},
      {"no size, no cause given", unreadable_file("a.txt", file_step::size, {}),
       "ファイルサイズを取得できません"},
      {"a cause the list lacks", unreadable_file("a.txt", file_step::open, {other, 133}),
       "ファイルを開けません (エラー番号 133)"},
      {"not a regular file", unreadable_file("a.txt", file_step::open, {not_a_regular_file}),
       "通常のファイルではありません (パイプ、デバイスなど)"},
      {"shrunk", unreadable_file("a.txt", file_step::read, {shrunk_while_read}),
       "読み込みの途中でファイルが短くなりました"},
      {"rewritten", unreadable_file("a.txt", file_step::read, {rewritten_while_read}),
       "読み込みの途中でファイルが書き換えられ続けています"},
      {"no verdict", unsupported_encoding("a.txt", std::nullopt),
       "文字コードを判定できませんでした"},
      {"another encoding", unsupported_encoding("a.txt", "ASCII"),
       "測定できない文字コードです (判定結果: ASCII)"},
      {"a verdict with control bytes", unsupported_encoding("a.txt", "X\n\x1B"),
       "測定できない文字コードです (判定結果: X\\x0A\\x1B)"},
      {"invalid bytes", invalid_bytes("a.txt", "SHIFT_JIS", 3, 1234, "\x81\xFF"),
       "SHIFT_JIS として読めないバイト列があります (3 行目, バイトオフセット 1234: 81 FF)"},
      {"invalid bytes, only their offset sought", invalid_bytes("a.txt", "utf-8", 0, 1234, ""),
       "utf-8 として読めないバイト列があります (バイトオフセット 1234)"},
  };
  // The row's name is streamed so that a failure tells which row it was, and the remaining rows
  // still run.
  for (const auto& c : cases) EXPECT_EQ(failure_words(c.failure), c.words) << c.name;
}

// Each cause the system can give, in the words both platforms share.
TEST(FailureWords, EachCause) {
  // These causes have words of their own, so the number passed below is 0 and must not show. The
  // cause other is left out because its text is made from the number.
  const struct {
    failure_cause cause;
    const char* words;
  } cases[] = {
      {not_found, "ファイルが見つかりません"},
      {directory_on_path_not_found, "パスの途中のディレクトリが見つかりません"},
      {drive_not_found, "ドライブが見つかりません"},
      {permission_denied, "読み取りの権限がありません"},
      {is_a_directory, "ディレクトリです"},
      {not_a_directory_on_path, "パスの途中にディレクトリでないものがあります"},
      {too_many_links, "シンボリックリンクが多すぎます"},
      {name_too_long, "パス名が長すぎます"},
      {bad_name, "ファイル名、ディレクトリ名またはドライブ名の書き方が正しくありません"},
      {bad_directory_name, "ディレクトリ名が正しくありません"},
      {network_path_not_found, "ネットワーク上の場所が見つかりません"},
      {network_share_not_found, "ネットワーク上の共有名が見つかりません"},
      {network_connection_lost, "ネットワークの接続が切れました"},
      {network_logon_failed, "ネットワーク上の場所にログオンできません"},
      {no_device, "デバイスがありません"},
      {device_not_ready, "デバイスの準備ができていません"},
      {cannot_open_this_kind, "開けない種類のファイルです"},
      {io_error, "入出力エラーが起きました"},
      {too_many_open_files, "開いているファイルが多すぎます"},
      {out_of_memory, "メモリが足りません"},
      {no_space, "デバイスに空きがありません"},
      {quota_exceeded, "ディスク使用量の制限を超えています"},
      {closed, "閉じられています"},
      {reader_gone, "読み手がいなくなりました"},
      {too_large_for_this_system, "ファイルが大きすぎて、このシステムでは扱えません"},
      {too_large, "ファイルが大きすぎます"},
      {interrupted, "シグナルで中断されました"},
      {busy_for_now, "ほかのプログラムが使用中のため、今は読めません"},
      {device_busy, "デバイスまたはファイルが使用中です"},
      {program_running, "実行中のプログラムのファイルで、使用中です"},
      {sharing_violation, "ほかのプログラムが使用中で、読み取りを許していません"},
      {lock_violation, "ほかのプログラムがファイルの一部をロックしています"},
      {already_exists, "ファイルがすでにあります"},
      {bad_address, "不正なアドレスです"},
      {not_readable_this_way, "この方法では読めないファイルです"},
      {not_supported, "ファイルシステムが対応していない操作です"},
      {read_only_file_system, "読み取り専用のファイルシステムです"},
      {not_seekable, "位置を指定して読めないファイルです"},
      {stale, "ファイルの参照が古くなりました (ネットワーク上のファイルシステム)"},
      {delete_pending, "削除されるところです"},
      {file_gone, "ファイルがなくなりました"},
      {virus_found, "ウイルスが見つかったため開けません"},
      {offline, "オフラインのファイルで、今は読めません"},
      {aborted, "操作が中断されました"},
  };
  // cause_name labels a failing row, which is why this table has no name column.
  for (const auto& c : cases) {
    EXPECT_EQ(cause_words(c.cause, 0), c.words) << cause_name(c.cause);
  }
  // The cause's words are wrapped in parentheses here just as for a file, and the 28 stays hidden
  // because no_space has its own words.
  EXPECT_EQ(output_failure_words({no_space, 28}),
            "標準出力に書き込めません (デバイスに空きがありません)");
}

// Windows says フォルダー where POSIX says ディレクトリ, in every message that names one.
TEST(FailureWords, FoldersOnWindows) {
  // The same causes as in the table above, with only the word for a directory changed.
  EXPECT_EQ(cause_words(is_a_directory, 0, wording::windows), "フォルダーです");
  EXPECT_EQ(cause_words(bad_name, 0, wording::windows),
            "ファイル名、フォルダー名またはドライブ名の書き方が正しくありません");
  // The wording given to failure_words has to reach the cause inside the parentheses, not just the
  // outer sentence.
  EXPECT_EQ(failure_words(unreadable_file("a", file_step::open, {not_a_directory_on_path, 3}),
                          wording::windows),
            "ファイルを開けません (パスの途中にフォルダーでないものがあります)");
  // Walking by value covers a cause added between not_found and other without touching this test.
  // One declared outside that range would be missed.
  for (int c = static_cast<int>(not_found); c <= static_cast<int>(other); ++c) {
    const std::string words = cause_words(static_cast<failure_cause>(c), 0, wording::windows);
    EXPECT_EQ(words.find("ディレクトリ"), std::string::npos) << words;
  }
  // Asking for POSIX by name gives the same words as the calls above that leave the wording out.
  EXPECT_EQ(cause_words(is_a_directory, 0, wording::posix), "ディレクトリです");
}

// Width of a line in half-width columns. Each UTF-16 unit is widened to one char32_t, so a
// character beyond the BMP would be measured as two surrogates instead of one character.
std::uint64_t columns(const std::string& utf8) {
  const std::u16string utf16 = utf16_from_utf8(utf8);
  return len_halfwidth(std::u32string(utf16.begin(), utf16.end()));  // the advice is in the BMP
}

// What each refusal advises, on each system: something to do, in lines a terminal of 80
// columns shows whole.
TEST(RefusalAdvice, EachRefusalOnEachSystem) {
  // A failure without a verdict is passed for each refusal, so the advice must also hold together
  // when there is no encoding to name.
  const load_error no_verdict = unsupported_encoding("a.txt", std::nullopt);
  for (const wording w : {wording::posix, wording::windows}) {
    // With nothing refused there is nothing to advise, and the list is empty rather than holding a
    // blank line.
    EXPECT_TRUE(refusal_advice(refusal::none, no_verdict, w).empty());
    // The range runs over the enumerators from utf16 to other_encoding, so a refusal declared
    // between them is checked as well.
    for (int r = static_cast<int>(refusal::utf16); r <= static_cast<int>(refusal::other_encoding);
         ++r) {
      const std::vector<std::string> lines = refusal_advice(static_cast<refusal>(r), no_verdict, w);
      EXPECT_GE(lines.size(), 2u) << r;
      for (const std::string& line : lines) {
        EXPECT_LE(columns(line), 80u) << line;
        // A line break inside an element would make two lines on the terminal while being measured
        // as one.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      }
    }
  }
}

// Saving again in UTF-8: with Notepad on Windows, with iconv from the verdict elsewhere.
TEST(RefusalAdvice, SavingAgainInUtf8) {
  // The verdict EUC-JP goes straight into the example command as the argument of -f.
  const load_error euc = unsupported_encoding("a.txt", "EUC-JP");
  EXPECT_EQ(refusal_advice(refusal::other_encoding, euc, wording::posix),
            (std::vector<std::string>{
                "測れるのは UTF-8 (BOM の有無を問わない)、Shift_JIS、コードページ 932 の",
                "テキストファイルです。", "UTF-8 で保存し直してから測ってください。",
                "例: iconv -f EUC-JP -t UTF-8 元のファイル > 新しいファイル"}));
  EXPECT_EQ(
      refusal_advice(refusal::utf16, unsupported_encoding("a.txt", "UTF-16"), wording::windows),
      (std::vector<std::string>{
          "UTF-16 のファイル (メモ帳の「UTF-16 LE」「UTF-16 BE」) は測れません。",
          "メモ帳で開き、「名前を付けて保存」の「エンコード」で「UTF-8」を選んで",
          "保存し直してから測ってください。"}));
  // A verdict's control bytes stay on their line.
  const std::vector<std::string> odd =
      refusal_advice(refusal::other_encoding, unsupported_encoding("a", "X\n"), wording::posix);
  // The line feed in the verdict comes out as the four characters \x0A, so the command stays on
  // one line. The last element is the one that carries the verdict.
  EXPECT_EQ(odd.back(), "例: iconv -f X\\x0A -t UTF-8 元のファイル > 新しいファイル");
}

// The page tells causes apart by name.
TEST(CauseName, OneForEachCause) {
  // The set keeps views, not copies, so it relies on the text behind each name lasting until the
  // loop ends.
  std::set<std::string_view> names;
  for (int c = static_cast<int>(not_found); c <= static_cast<int>(other); ++c) {
    const std::string_view name = cause_name(static_cast<failure_cause>(c));
    EXPECT_NE(name, "") << c;
    // insert reports false in second when the name is already there, which is how two causes
    // sharing a name are found.
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  // The value none has an empty name, which is why the loop can demand a name that is not empty
  // from the causes it visits.
  EXPECT_EQ(cause_name(none), "");
  EXPECT_EQ(cause_name(shrunk_while_read), "shrunk_while_read");
}

}  // namespace
}  // namespace habakazu
