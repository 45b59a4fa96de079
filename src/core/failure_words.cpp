/*
 * Turns failures and refusals into the Japanese text shown to the user. One table, indexed by the
 * cause's enum value, supplies each cause's name and words; failure_words and output_failure_words
 * build a one-line message around them, while refusal_advice returns several lines on what to do
 * next. The wording argument picks Windows terms and Windows steps where they differ. Nothing here
 * changes shared state, so each result depends only on the arguments.
 */
#include "failure_words.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>

namespace habakazu {
namespace {

// The words are mostly a fragment that goes in parentheses after a step, so they carry no final
// full stop.
struct cause_entry {
  failure_cause cause;
  std::string_view name;
  std::string_view words;
};

using enum failure_cause;

// In the enum's order.
constexpr cause_entry kCauses[] = {
    {none, "", ""},
    {not_found, "not_found", "ファイルが見つかりません"},
    {directory_on_path_not_found, "directory_on_path_not_found",
     "パスの途中のディレクトリが見つかりません"},
    {drive_not_found, "drive_not_found", "ドライブが見つかりません"},
    {permission_denied, "permission_denied", "読み取りの権限がありません"},
    {is_a_directory, "is_a_directory", "ディレクトリです"},
    {not_a_directory_on_path, "not_a_directory_on_path",
     "パスの途中にディレクトリでないものがあります"},
    {too_many_links, "too_many_links", "シンボリックリンクが多すぎます"},
    {name_too_long, "name_too_long", "パス名が長すぎます"},
    {bad_name, "bad_name", "ファイル名、ディレクトリ名またはドライブ名の書き方が正しくありません"},
    {bad_directory_name, "bad_directory_name", "ディレクトリ名が正しくありません"},
    {network_path_not_found, "network_path_not_found", "ネットワーク上の場所が見つかりません"},
    {network_share_not_found, "network_share_not_found", "ネットワーク上の共有名が見つかりません"},
    {network_connection_lost, "network_connection_lost", "ネットワークの接続が切れました"},
    {network_logon_failed, "network_logon_failed", "ネットワーク上の場所にログオンできません"},
    {no_device, "no_device", "デバイスがありません"},
    {device_not_ready, "device_not_ready", "デバイスの準備ができていません"},
    {cannot_open_this_kind, "cannot_open_this_kind", "開けない種類のファイルです"},
    {io_error, "io_error", "入出力エラーが起きました"},
    {too_many_open_files, "too_many_open_files", "開いているファイルが多すぎます"},
    {out_of_memory, "out_of_memory", "メモリが足りません"},
    {no_space, "no_space", "デバイスに空きがありません"},
    {quota_exceeded, "quota_exceeded", "ディスク使用量の制限を超えています"},
    {closed, "closed", "閉じられています"},
    {reader_gone, "reader_gone", "読み手がいなくなりました"},
    {too_large_for_this_system, "too_large_for_this_system",
     "ファイルが大きすぎて、このシステムでは扱えません"},
    {too_large, "too_large", "ファイルが大きすぎます"},
    {interrupted, "interrupted", "シグナルで中断されました"},
    {busy_for_now, "busy_for_now", "ほかのプログラムが使用中のため、今は読めません"},
    {device_busy, "device_busy", "デバイスまたはファイルが使用中です"},
    {program_running, "program_running", "実行中のプログラムのファイルで、使用中です"},
    {sharing_violation, "sharing_violation",
     "ほかのプログラムが使用中で、読み取りを許していません"},
    {lock_violation, "lock_violation", "ほかのプログラムがファイルの一部をロックしています"},
    {already_exists, "already_exists", "ファイルがすでにあります"},
    {bad_address, "bad_address", "不正なアドレスです"},
    {not_readable_this_way, "not_readable_this_way", "この方法では読めないファイルです"},
    {not_supported, "not_supported", "ファイルシステムが対応していない操作です"},
    {read_only_file_system, "read_only_file_system", "読み取り専用のファイルシステムです"},
    {not_seekable, "not_seekable", "位置を指定して読めないファイルです"},
    {stale, "stale", "ファイルの参照が古くなりました (ネットワーク上のファイルシステム)"},
    {delete_pending, "delete_pending", "削除されるところです"},
    {file_gone, "file_gone", "ファイルがなくなりました"},
    {virus_found, "virus_found", "ウイルスが見つかったため開けません"},
    {offline, "offline", "オフラインのファイルで、今は読めません"},
    {aborted, "aborted", "操作が中断されました"},
    // habakazu's own findings: whole sentences, with no step in front.
    {not_a_regular_file, "not_a_regular_file",
     "通常のファイルではありません (パイプ、デバイスなど)"},
    {shrunk_while_read, "shrunk_while_read", "読み込みの途中でファイルが短くなりました"},
    {rewritten_while_read, "rewritten_while_read",
     "読み込みの途中でファイルが書き換えられ続けています"},
    {other, "other", "エラー番号 "},
};

// entry_of indexes the table without searching, so row i must hold the cause whose value is i. A
// cause added to the enum without a row here shifts the rows after it and stops the build. The
// loop alone would accept a table cut short at its end; the last line catches that by requiring
// the final row to be other, the enum's last value.
constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < std::size(kCauses); ++i) {
    if (kCauses[i].cause != static_cast<failure_cause>(i)) return false;
  }
  return kCauses[std::size(kCauses) - 1].cause == other;
}
static_assert(in_enum_order(), "kCauses lists every cause once, in the enum's order");

// There is no range check: the cause must be one of the enumerators, for which in_enum_order
// guarantees a row.
const cause_entry& entry_of(failure_cause cause) {
  return kCauses[static_cast<std::size_t>(cause)];
}

// These causes have words that stand as a full message, so failure_words prints them without a
// step. A new cause of this kind has to be added here as well as to the table.
bool is_own_finding(failure_cause cause) {
  return cause == not_a_regular_file || cause == shrunk_while_read || cause == rewritten_while_read;
}

std::string_view step_words(file_step step) {
  switch (step) {
    case file_step::open:
      return "ファイルを開けません";
    case file_step::read:
      return "ファイルを読み込めません";
    case file_step::size:
      return "ファイルサイズを取得できません";
  }
  return "";
}

// Explorer and Windows' own messages say フォルダー where POSIX systems say ディレクトリ.
std::string in_system_words(std::string words, wording w) {
  // The table is written in the POSIX terms, so other wordings need no change.
  if (w != wording::windows) return words;
  constexpr std::string_view kDirectory = "ディレクトリ", kFolder = "フォルダー";
  // The search resumes after the inserted word, whose length differs from the one it replaced: in
  // UTF-8, 18 bytes become 15. Words that name directories twice are thus converted in both
  // places.
  for (std::size_t at = words.find(kDirectory); at != std::string::npos;
       at = words.find(kDirectory, at + kFolder.size())) {
    words.replace(at, kDirectory.size(), kFolder);
  }
  return words;
}

// The advice's words, in lines of at most 80 columns, as a terminal shows them.
constexpr std::string_view kNotText = "で、文字だけのファイルではありません。";
// Follows the name of a file type, as in 「Word 文書」(.docx), to complete the sentence.
constexpr std::string_view kToPage = "で保存すれば、ブラウザー版のページでも数えられます。";
constexpr std::string_view kNotepad = "メモ帳で開き、「名前を付けて保存」の「エンコード」で";

// Saving the text again in UTF-8 with the system's tools: "保存し直" and then `then`.
std::vector<std::string> save_as_utf8(wording w, std::string_view from, std::string_view then) {
  // The Windows steps have the user pick the encoding in a dialog, so `from` goes unused here.
  if (w == wording::windows) {
    // `then` must begin with the verb's ending, since the stem is cut after 直: "すと測れます" gives
    // 保存し直すと測れます, and "してから測ってください" gives 保存し直してから測ってください.
    return {std::string(kNotepad) + "「UTF-8」を選んで", "保存し直" + std::string(then) + "。"};
  }
  // `from` lands in a command the user may copy, so it should be a name that iconv accepts, or a
  // plain placeholder.
  return {"UTF-8 で保存し直" + std::string(then) + "。",
          "例: iconv -f " + std::string(from) + " -t UTF-8 元のファイル > 新しいファイル"};
}

// Takes the first list by value so that it can be extended and returned; `more` follows it in
// order.
std::vector<std::string> joined(std::vector<std::string> lines,
                                const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

}  // namespace

// Bytes E3 81 become "E3 81"; empty input gives an empty string.
std::string hex_bytes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    char hex[4];
    // Without the cast, a byte such as E3 could be a negative char and print as FFFFFFE3, cut to
    // fit the buffer. With it there are two digits and the terminating null, within the four
    // chars.
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
    if (!out.empty()) out += ' ';
    out += hex;
  }
  return out;
}

// Only other uses the code: its words end in a space, so code 5 gives "エラー番号 5".
std::string cause_words(failure_cause cause, std::int64_t code, wording w) {
  const std::string words = in_system_words(std::string(entry_of(cause).words), w);
  return cause == other ? words + std::to_string(code) : words;
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view cause_name(failure_cause cause) { return entry_of(cause).name; }

std::string failure_words(const load_error& e, wording w) {
  switch (e.kind) {
    case load_failure::unreadable:
      // Tested before the step is worded, because these sentences already say what happened.
      if (is_own_finding(e.cause)) return std::string(entry_of(e.cause).words);
      // With no cause known, the step stands alone; otherwise the parentheses would be empty.
      if (e.cause == none) return std::string(step_words(e.step));
      return std::string(step_words(e.step)) + " (" + cause_words(e.cause, e.code, w) + ")";
    case load_failure::unsupported_encoding:
      // A missing label means the detector reached no verdict, which is a different message from a
      // verdict that cannot be measured.
      if (!e.label) return "文字コードを判定できませんでした";
      return "測定できない文字コードです (判定結果: " + printable_path(*e.label) + ")";
    case load_failure::invalid_bytes: {
      // The parenthesis opened here is closed by both returns below.
      const std::string rejected = e.label.value_or("") + " として読めないバイト列があります (";
      if (e.line == 0) return rejected + "バイトオフセット " + std::to_string(e.offset) + ")";
      return rejected + std::to_string(e.line) + " 行目, バイトオフセット " +
             std::to_string(e.offset) + ": " + hex_bytes(e.bytes) + ")";
    }
  }
  return "";
}

std::string output_failure_words(system_failure why, wording w) {
  return "標準出力に書き込めません (" + cause_words(why.cause, why.code, w) + ")";
}

// Each string is one output line, broken by hand to keep the width limit, so a sentence may run on
// into the next string. Rewording one means checking its width and its neighbours.
std::vector<std::string> refusal_advice(refusal r, const load_error& e, wording w) {
  const bool windows = w == wording::windows;
  switch (r) {
    case refusal::none:
      return {};
    case refusal::utf16:
      return joined(
          {windows ? "UTF-16 のファイル (メモ帳の「UTF-16 LE」「UTF-16 BE」) は測れません。"
                   : "UTF-16 のファイルは測れません。"},
          save_as_utf8(w, "UTF-16", "してから測ってください"));
    case refusal::word_document:
      return {"Word の文書 (.docx) など" + std::string(kNotText),
              "Word で「名前を付けて保存」の「ファイルの種類」を「書式なし」にして保存し",
              "直すか、ブラウザー版のページで数えてください (Word の文書の本文を数えます)。"};
    case refusal::old_word_document:
      return {"Word 97-2003 の文書 (.doc) など" + std::string(kNotText),
              "Word で「名前を付けて保存」の「ファイルの種類」を「書式なし」にして保存し",
              "直してから測ってください。", "「Word 文書」(.docx) " + std::string(kToPage)};
    case refusal::open_document:
      return {"OpenDocument の文書 (.odt など)" + std::string(kNotText),
              "LibreOffice で「名前を付けて保存」の「ファイルの種類」を「テキスト」にして",
              "保存し直してから測ってください。",
              "「Word 2007-365」(.docx) " + std::string(kToPage)};
    case refusal::rich_text:
      return {"リッチテキスト (.rtf) の文書" + std::string(kNotText),
              "Word で「名前を付けて保存」の「ファイルの種類」を「書式なし」(ワードパッド",
              "では「テキスト ドキュメント」) にして保存し直してから測ってください。"};
    case refusal::pdf:
      return {"PDF のファイル" + std::string(kNotText),
              "PDF にする前の文書を、文字だけのファイル (テキストファイル) として保存し",
              "直してから測ってください。"};
    case refusal::empty:
      return {"空のファイル (0 バイト) です。habakazu は日本語を含むテキストを測ります",
              "(文字がなければ、文字コードを決められません)。保存し忘れていないか、",
              "別のファイルを選んでいないか確かめてください。"};
    case refusal::ascii_only:
      // Saving as plain UTF-8 would leave ASCII text byte for byte the same and bring the same
      // refusal. The advice therefore asks for a BOM, whose three bytes mark the file as UTF-8.
      return joined(
          {"ASCII の文字 (半角の英数字と記号) だけのファイルです。habakazu は日本語を",
           "含むテキストを測ります (ASCII の文字はどの文字コードでも同じバイト列なので、",
           "文字コードを一つに決められません)。"},
          windows ? std::vector<std::string>{std::string(kNotepad) + "「BOM 付き UTF-8」を選んで",
                                             "保存し直すと、UTF-8 として測れます。"}
                  : std::vector<std::string>{"先頭に BOM (EF BB BF) を付けて UTF-8 で"
                                             "保存し直すと、UTF-8 として測れます。"});
    case refusal::too_short:
      // The iconv example names SHIFT_JIS rather than e.label, since the advice is that the
      // verdict itself may be mistaken.
      return joined({"ファイルが短いため、文字コードを判定できなかったのかもしれません (ごく短い",
                     "Shift_JIS の文章は、別の文字コードと判定されることがあります)。"},
                    save_as_utf8(w, "SHIFT_JIS", "すと測れます"));
    case refusal::other_encoding: {
      std::vector<std::string> lines;
      // Only a file without any verdict gets the hint that it may not be text at all.
      if (!e.label) {
        lines.push_back(
            "画像などの、文字だけのファイル (テキストファイル) でないファイルかもしれません。");
      }
      lines.push_back("測れるのは UTF-8 (BOM の有無を問わない)、Shift_JIS、コードページ 932 の");
      lines.push_back("テキストファイルです。");
      // Without a label, a Japanese placeholder takes the encoding's place in the iconv example,
      // for the user to fill in.
      const std::string from = e.label ? printable_path(*e.label) : "元の文字コード";
      return joined(lines, save_as_utf8(w, from, "してから測ってください"));
    }
  }
  return {};
}

}  // namespace habakazu
