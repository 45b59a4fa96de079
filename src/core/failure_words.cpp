#include "failure_words.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>

namespace habakazu {
namespace {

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

constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < std::size(kCauses); ++i) {
    if (kCauses[i].cause != static_cast<failure_cause>(i)) return false;
  }
  return kCauses[std::size(kCauses) - 1].cause == other;
}
static_assert(in_enum_order(), "kCauses lists every cause once, in the enum's order");

const cause_entry& entry_of(failure_cause cause) {
  return kCauses[static_cast<std::size_t>(cause)];
}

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

}  // namespace

std::string hex_bytes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
    if (!out.empty()) out += ' ';
    out += hex;
  }
  return out;
}

std::string cause_words(failure_cause cause, std::int64_t code) {
  const std::string words(entry_of(cause).words);
  return cause == other ? words + std::to_string(code) : words;
}

std::string_view cause_name(failure_cause cause) { return entry_of(cause).name; }

std::string failure_words(const load_error& e) {
  switch (e.kind) {
    case load_failure::unreadable:
      if (is_own_finding(e.cause)) return std::string(entry_of(e.cause).words);
      if (e.cause == none) return std::string(step_words(e.step));
      return std::string(step_words(e.step)) + " (" + cause_words(e.cause, e.code) + ")";
    case load_failure::unsupported_encoding:
      if (!e.label) return "文字コードを判定できませんでした";
      return "測定できない文字コードです (判定結果: " + printable_path(*e.label) + ")";
    case load_failure::invalid_bytes: {
      const std::string rejected = e.label.value_or("") + " として読めないバイト列があります (";
      if (e.line == 0) return rejected + "バイトオフセット " + std::to_string(e.offset) + ")";
      return rejected + std::to_string(e.line) + " 行目, バイトオフセット " +
             std::to_string(e.offset) + ": " + hex_bytes(e.bytes) + ")";
    }
  }
  return "";
}

std::string output_failure_words(system_failure why) {
  return "標準出力に書き込めません (" + cause_words(why.cause, why.code) + ")";
}

}  // namespace habakazu
