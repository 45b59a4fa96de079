#include "text_loading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <uchardet/uchardet.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace habakazu {
namespace {

#include "sjis_tables.inc"

// ---- Reading files ----

}  // namespace

std::string system_error_cause(int error) {
  switch (error) {
    case ENOENT:
      return "ファイルが見つかりません";
    case EACCES:
    case EPERM:
      return "読み取りの権限がありません";
    case EISDIR:
      return "ディレクトリです";
    case ENOTDIR:
      return "パスの途中にディレクトリでないものがあります";
    case ELOOP:
      return "シンボリックリンクが多すぎます";
    case ENAMETOOLONG:
      return "パス名が長すぎます";
    case EIO:
      return "入出力エラーが起きました";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます";
    case ENOMEM:
      return "メモリが足りません";
    case ENOSPC:
      return "デバイスに空きがありません";
    case EBADF:
      return "閉じられています";
    case EPIPE:
      return "読み手がいなくなりました";
    default:
      return "エラー番号 " + std::to_string(error);
  }
}

namespace {

[[noreturn]] void fail_unreadable(const std::string& path, const char* what, int error) {
  throw load_error(load_failure::unreadable,
                   printable_path(path) + ": " + what + " (" + system_error_cause(error) + ")");
}

struct fd_closer {
  void operator()(const int* fd) const {
    ::close(*fd);
    delete fd;
  }
};
using unique_fd = std::unique_ptr<int, fd_closer>;

// The file's bytes, read whole; the file is closed again before this returns.
std::string read_file(const std::string& path) {
  const int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw < 0) fail_unreadable(path, "ファイルを開けません", errno);
  const unique_fd fd(new int(raw));

  struct stat st {};
  if (::fstat(raw, &st) != 0) fail_unreadable(path, "ファイルを開けません", errno);
  if (S_ISDIR(st.st_mode)) fail_unreadable(path, "ファイルを開けません", EISDIR);

  std::string bytes;
  std::size_t used = 0;
  bytes.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 1 << 16);
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(raw, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_unreadable(path, "ファイルを読み込めません", errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return bytes;
}

// ---- Detection ----

// uchardet keeps lengths in 32 bits inside, so no single call may hand it more than this.
constexpr std::size_t kMaxFeed = std::size_t{1} << 30;

struct detector_deleter {
  void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

void feed(uchardet_t detector, std::string_view piece) {
  do {
    const std::size_t n = std::min(piece.size(), kMaxFeed);
    if (uchardet_handle_data(detector, piece.data(), n) != 0) throw std::bad_alloc();
    piece.remove_prefix(n);
  } while (!piece.empty());
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return upper(x) == upper(y);
  });
}

// ---- Decoders ----

constexpr std::string_view kSignature = "\xEF\xBB\xBF";

// Well-formed UTF-8: the length a lead byte announces (0: not a lead byte) and the range its
// second byte must fall in, which rules out overlong forms, surrogates and values past U+10FFFF.
// Every further byte is 80..BF.
struct utf8_lead {
  std::uint8_t length;
  std::uint8_t second_min;
  std::uint8_t second_max;
};

constexpr std::array<utf8_lead, 256> make_utf8_leads() {
  std::array<utf8_lead, 256> leads{};
  for (int b = 0x00; b <= 0x7F; ++b) leads[b] = {1, 0, 0};
  for (int b = 0xC2; b <= 0xDF; ++b) leads[b] = {2, 0x80, 0xBF};
  for (int b = 0xE0; b <= 0xEF; ++b) leads[b] = {3, 0x80, 0xBF};
  leads[0xE0] = {3, 0xA0, 0xBF};
  leads[0xED] = {3, 0x80, 0x9F};
  for (int b = 0xF0; b <= 0xF4; ++b) leads[b] = {4, 0x80, 0xBF};
  leads[0xF0] = {4, 0x90, 0xBF};
  leads[0xF4] = {4, 0x80, 0x8F};
  return leads;
}

constexpr std::array<utf8_lead, 256> kUtf8Leads = make_utf8_leads();

std::optional<invalid_sequence> decode_utf8(std::string_view bytes, std::u32string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    const utf8_lead lead = kUtf8Leads[b];
    if (lead.length == 1) {
      text.push_back(b);
      ++i;
      continue;
    }
    if (lead.length == 0) return invalid_sequence{i, 1};
    if (i + 1 == n || p[i + 1] < lead.second_min || p[i + 1] > lead.second_max) {
      return invalid_sequence{i, 1};
    }
    char32_t c = (b & (0x7F >> lead.length)) << 6 | (p[i + 1] & 0x3F);
    for (std::size_t k = 2; k < lead.length; ++k) {
      if (i + k == n || (p[i + k] & 0xC0) != 0x80) return invalid_sequence{i, k};
      c = c << 6 | (p[i + k] & 0x3F);
    }
    text.push_back(c);
    i += lead.length;
  }
  return std::nullopt;
}

struct sjis_tables {
  const char16_t* single;
  const unsigned char* row_of_lead;
  const char16_t (*two_byte)[256 - kTrailFirst];
};

constexpr sjis_tables kShiftJis{kShiftJisSingle, kShiftJisRowOfLead, kShiftJisTwoByte};
constexpr sjis_tables kCp932{kCp932Single, kCp932RowOfLead, kCp932TwoByte};

// The code point of a lead and trail byte, or 0 when the pair is undefined.
char16_t two_byte_code(const sjis_tables& tables, unsigned char lead, unsigned char trail) {
  const unsigned row = tables.row_of_lead[lead];
  if (row == 0 || trail < kTrailFirst) return 0;
  return tables.two_byte[row][trail - kTrailFirst];
}

// Bytes that may follow a lead byte in either encoding.
bool is_trail_byte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

std::optional<invalid_sequence> decode_sjis(const sjis_tables& tables, std::string_view bytes,
                                            std::u32string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const char16_t single = tables.single[p[i]];
    if (single != kNotSingle) {
      text.push_back(single);
      ++i;
      continue;
    }
    if (tables.row_of_lead[p[i]] == 0 || i + 1 == n || !is_trail_byte(p[i + 1])) {
      return invalid_sequence{i, 1};
    }
    const char16_t c = two_byte_code(tables, p[i], p[i + 1]);
    if (c == 0) return invalid_sequence{i, 2};
    text.push_back(c);
    i += 2;
  }
  return std::nullopt;
}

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

// The line that follows these bytes; CR LF, LF and a lone CR each end a line.
std::size_t line_number(std::string_view before) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n' ||
        (before[i] == '\r' && (i + 1 == before.size() || before[i + 1] != '\n')))
      ++line;
  }
  return line;
}

}  // namespace

std::string printable_path(std::string_view path) {
  std::string out;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

bool holds_cp932_only_code(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i + 1 < n) {
    if (kCp932.row_of_lead[p[i]] == 0) {
      ++i;
      continue;
    }
    if (two_byte_code(kCp932, p[i], p[i + 1]) != 0 && two_byte_code(kShiftJis, p[i], p[i + 1]) == 0)
      return true;
    i += 2;
  }
  return false;
}

std::optional<std::string> encoding_label(std::string_view verdict, bool starts_with_signature,
                                          bool holds_cp932_only_code) {
  if (verdict.empty()) return std::nullopt;
  if (equals_ignoring_case(verdict, "UTF-8")) return starts_with_signature ? "utf-8-sig" : "utf-8";
  if (equals_ignoring_case(verdict, "SHIFT_JIS"))
    return holds_cp932_only_code ? "CP932" : "SHIFT_JIS";
  return std::string(verdict);
}

detection_result check_encoding(const std::string& file_path) {
  const std::unique_ptr<uchardet, detector_deleter> detector(uchardet_new());
  if (!detector) throw std::bad_alloc();
  const std::string bytes = read_file(file_path);

  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    const std::size_t length = lf == std::string_view::npos ? rest.size() : lf + 1;
    feed(detector.get(), rest.substr(0, length));
    rest.remove_prefix(length);
  }
  uchardet_data_end(detector.get());

  const std::string_view verdict = uchardet_get_charset(detector.get());
  return {encoding_label(verdict, bytes.starts_with(kSignature), holds_cp932_only_code(bytes))};
}

std::optional<decoder> decoder_for(std::string_view label) {
  if (label == "utf-8") return decoder::utf8;
  if (label == "utf-8-sig") return decoder::utf8_sig;
  if (label == "SHIFT_JIS") return decoder::shift_jis;
  if (label == "CP932") return decoder::cp932;
  return std::nullopt;
}

std::optional<invalid_sequence> decode(decoder d, std::string_view bytes, std::u32string& text) {
  switch (d) {
    case decoder::utf8:
      return decode_utf8(bytes, text);
    case decoder::utf8_sig: {
      if (!bytes.starts_with(kSignature)) return decode_utf8(bytes, text);
      auto invalid = decode_utf8(bytes.substr(kSignature.size()), text);
      if (invalid) invalid->offset += kSignature.size();
      return invalid;
    }
    case decoder::shift_jis:
      return decode_sjis(kShiftJis, bytes, text);
    case decoder::cp932:
      return decode_sjis(kCp932, bytes, text);
  }
  return std::nullopt;
}

std::u32string read_text(const std::string& file_path, const std::optional<std::string>& label) {
  if (!label) {
    throw load_error(load_failure::unsupported_encoding,
                     printable_path(file_path) + ": 文字コードを判定できませんでした");
  }
  const std::optional<decoder> d = decoder_for(*label);
  if (!d) {
    throw load_error(load_failure::unsupported_encoding,
                     printable_path(file_path) +
                         ": 測定できない文字コードです (判定結果: " + printable_path(*label) + ")");
  }

  const std::string bytes = read_file(file_path);
  std::u32string text;
  text.reserve(bytes.size());
  if (const auto invalid = decode(*d, bytes, text)) {
    const std::size_t line = line_number(std::string_view(bytes).substr(0, invalid->offset));
    throw load_error(load_failure::invalid_bytes,
                     printable_path(file_path) + ": " + *label +
                         " として読めないバイト列があります (" + std::to_string(line) +
                         " 行目, バイトオフセット " + std::to_string(invalid->offset) + ": " +
                         hex_bytes(bytes.substr(invalid->offset, invalid->length)) + ")");
  }
  return text;
}

}  // namespace habakazu
