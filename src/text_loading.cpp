#include "text_loading.h"

#include <sys/mman.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "block_weigh.h"
#include "regular_file.h"
#include "width_count.h"

namespace habakazu {
namespace {
#include "sjis_tables.inc"
}  // namespace

namespace {

// ---- Detection ----

// Detection reads the file in chunks of this size, which stay in cache while they are scanned.
constexpr std::size_t kReadChunk = std::size_t{1} << 18;

// From this size on, a second thread pays for itself.
constexpr std::size_t kReadAheadFrom = std::size_t{8} << 20;

struct detector_deleter {
  void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

void feed(uchardet_t detector, const char* bytes, std::size_t n) {
  in_detector_calls(n, [&](std::size_t offset, std::size_t length) {
    if (uchardet_handle_data(detector, bytes + offset, length) != 0) throw std::bad_alloc();
  });
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return upper(x) == upper(y);
  });
}

constexpr std::string_view kSignature = "\xEF\xBB\xBF";

// ---- Decoders ----
//
// One loop per encoding, generic over what becomes of each character: kept (for tests and
// anything that needs the code points) or only weighed (for the counts, which need no more).

// Eight bytes at a time while all are ASCII; returns where the run ends.
std::size_t ascii_run_end(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080u) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

struct keep_characters {
  static constexpr bool by_blocks = false;
  std::u32string* text;
  void ascii(const unsigned char* p, std::size_t n) { text->append(p, p + n); }
  void character(char32_t c) { text->push_back(c); }
};

struct weigh_characters {
  static constexpr bool by_blocks = true;  // whole blocks of common text go through block_weigh
  std::uint64_t halfwidth = 0;
  void ascii(const unsigned char* p, std::size_t n) {
    std::size_t line_ends = 0;
    for (std::size_t i = 0; i < n; ++i) line_ends += (p[i] == '\n') | (p[i] == '\r');
    halfwidth += n - line_ends;
  }
  void character(char32_t c) { halfwidth += width_weight(c); }
};

// Moves i over what the block loops (when the sink only weighs) and the ASCII fast path can take
// from a character boundary; false when they take nothing. After the blocks give up, they are
// tried again only a block's length further on, so that text they cannot take costs little.
template <typename Sink, typename Blocks>
bool take_easy_bytes(const unsigned char* p, std::size_t n, std::size_t& i,
                     std::size_t& blocks_from, Sink& sink, Blocks blocks) {
  if constexpr (Sink::by_blocks) {
    if (i >= blocks_from) {
      const std::size_t taken = blocks(p + i, n - i, sink.halfwidth);
      i += taken;
      blocks_from = i + 32;
      if (taken > 0) return true;
    }
  }
  if (p[i] >= 0x80) return false;
  const std::size_t end = ascii_run_end(p, i, n);
  sink.ascii(p + i, end - i);
  i = end;
  return true;
}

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

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The loops work on a local copy of the sink: stores to it could otherwise alias the input bytes
// and keep its running sum out of a register.
template <typename Sink>
std::optional<invalid_sequence> decode_utf8(const unsigned char* p, std::size_t n, Sink& sink_out) {
  Sink sink = sink_out;
  std::optional<invalid_sequence> invalid;
  std::size_t i = 0;
  std::size_t blocks_from = 0;
  while (i < n) {
    if (take_easy_bytes(p, n, i, blocks_from, sink, weigh_utf8_blocks)) continue;
    const utf8_lead& lead = kUtf8Leads[p[i]];
    if (lead.length == 0 || i + 1 == n || p[i + 1] < lead.second_min ||
        p[i + 1] > lead.second_max) {
      invalid = invalid_sequence{i, 1};
      break;
    }
    const char32_t low = p[i + 1] & 0x3F;
    if (lead.length == 2) {
      sink.character((p[i] & 0x1F) << 6 | low);
      i += 2;
      continue;
    }
    if (i + 2 == n || !is_continuation(p[i + 2])) {
      invalid = invalid_sequence{i, 2};
      break;
    }
    if (lead.length == 3) {
      sink.character((p[i] & 0x0F) << 12 | low << 6 | (p[i + 2] & 0x3F));
      i += 3;
      continue;
    }
    if (i + 3 == n || !is_continuation(p[i + 3])) {
      invalid = invalid_sequence{i, 3};
      break;
    }
    sink.character((p[i] & 0x07) << 18 | low << 12 | (p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F));
    i += 4;
  }
  sink_out = sink;
  return invalid;
}

struct sjis_tables {
  const char16_t* single;
  const unsigned char* row_of_lead;
  const char16_t (*two_byte)[256 - kTrailFirst];
};

constexpr sjis_tables kShiftJis{kShiftJisSingle, kShiftJisRowOfLead, kShiftJisTwoByte};
constexpr sjis_tables kCp932{kCp932Single, kCp932RowOfLead, kCp932TwoByte};

// Bytes that may follow a lead byte in either encoding.
bool is_trail_byte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The code point of a lead and trail byte, or 0 when the pair is undefined.
char16_t two_byte_code(const sjis_tables& tables, unsigned char lead, unsigned char trail) {
  const unsigned row = tables.row_of_lead[lead];
  if (row == 0 || trail < kTrailFirst) return 0;
  return tables.two_byte[row][trail - kTrailFirst];
}

// Both tables map 00..7F to ASCII (their generator checks it), so ASCII runs skip the tables.
template <typename Sink>
std::optional<invalid_sequence> decode_sjis(const sjis_tables& tables, const unsigned char* p,
                                            std::size_t n, Sink& sink_out) {
  Sink sink = sink_out;
  std::optional<invalid_sequence> invalid;
  std::size_t i = 0;
  std::size_t blocks_from = 0;
  while (i < n) {
    if (take_easy_bytes(p, n, i, blocks_from, sink, weigh_sjis_blocks)) continue;
    const char16_t single = tables.single[p[i]];
    if (single != kNotSingle) {
      sink.character(single);
      ++i;
      continue;
    }
    if (tables.row_of_lead[p[i]] == 0 || i + 1 == n || !is_trail_byte(p[i + 1])) {
      invalid = invalid_sequence{i, 1};
      break;
    }
    const char16_t c = two_byte_code(tables, p[i], p[i + 1]);
    if (c == 0) {
      invalid = invalid_sequence{i, 2};
      break;
    }
    sink.character(c);
    i += 2;
  }
  sink_out = sink;
  return invalid;
}

template <typename Sink>
std::optional<invalid_sequence> decode_with(decoder d, std::string_view bytes, Sink& sink) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  switch (d) {
    case decoder::utf8:
      return decode_utf8(p, bytes.size(), sink);
    case decoder::utf8_sig: {
      if (!bytes.starts_with(kSignature)) return decode_utf8(p, bytes.size(), sink);
      auto invalid = decode_utf8(p + kSignature.size(), bytes.size() - kSignature.size(), sink);
      if (invalid) invalid->offset += kSignature.size();
      return invalid;
    }
    case decoder::shift_jis:
      return decode_sjis(kShiftJis, p, bytes.size(), sink);
    case decoder::cp932:
      return decode_sjis(kCp932, p, bytes.size(), sink);
  }
  return std::nullopt;
}

// ---- Telling code page 932 from Shift_JIS ----

// Frames bytes as code page 932 does, in as many calls as they come in, from the file's first byte
// to its last: 81..9F and E0..FC lead and take the next byte with them, whatever it is; every other
// byte stands alone. Looks for a pair that code page 932 defines and Shift_JIS does not.
struct cp932_scan {
  bool found = false;
  int pending_lead = -1;  // a lead byte whose next byte comes with the next call
};

bool is_frame_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool is_cp932_only(unsigned char lead, unsigned char next) {
  return two_byte_code(kCp932, lead, next) != 0 && two_byte_code(kShiftJis, lead, next) == 0;
}

void scan_cp932(cp932_scan& scan, const unsigned char* p, std::size_t n) {
  if (scan.found || n == 0) return;
  std::size_t i = 0;
  if (scan.pending_lead >= 0) {
    scan.found = is_cp932_only(static_cast<unsigned char>(scan.pending_lead), p[0]);
    scan.pending_lead = -1;
    i = 1;
  }
  std::size_t blocks_from = 0;  // after blocks give up, go on byte by byte for a block's length
  while (i < n && !scan.found) {
    if (i >= blocks_from) {
      i += skip_plain_sjis_blocks(p + i, n - i);
      blocks_from = i + 32;
      if (i == n) break;
    }
    if (!is_frame_lead(p[i])) {
      ++i;
    } else if (i + 1 == n) {
      scan.pending_lead = p[i];
      ++i;
    } else {
      scan.found = is_cp932_only(p[i], p[i + 1]);
      i += 2;
    }
  }
}

}  // namespace

bool holds_cp932_only_code(std::string_view bytes) {
  cp932_scan scan;
  scan_cp932(scan, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return scan.found;
}

std::optional<std::string> encoding_label(std::string_view verdict, bool starts_with_signature,
                                          bool holds_cp932_only_code) {
  if (verdict.empty()) return std::nullopt;
  if (equals_ignoring_case(verdict, "UTF-8")) return starts_with_signature ? "utf-8-sig" : "utf-8";
  if (equals_ignoring_case(verdict, "SHIFT_JIS")) {
    return holds_cp932_only_code ? "CP932" : "SHIFT_JIS";
  }
  return std::string(verdict);
}

namespace {

// A piece that runs on past the chunk it starts in is gathered here, so that it reaches the
// detector in one call. It grows by remapping, never by copying, and a long piece's memory is
// given back once it has been fed.
class held_piece {
 public:
  held_piece() = default;
  held_piece(const held_piece&) = delete;
  held_piece& operator=(const held_piece&) = delete;
  ~held_piece() { release(); }

  void append(const char* bytes, std::size_t n) {
    if (n == 0) return;
    if (n > capacity_ - size_) grow(size_ + n);
    std::memcpy(data_ + size_, bytes, n);
    size_ += n;
  }
  bool empty() const { return size_ == 0; }
  std::string_view bytes() const { return {data_, size_}; }
  void clear() {
    size_ = 0;
    if (capacity_ > kKept) release();
  }

 private:
  static constexpr std::size_t kKept = std::size_t{1} << 20;

  void grow(std::size_t least) {
    const std::size_t page = 4096;
    const std::size_t wanted = (std::max({least, 2 * capacity_, kKept}) + page - 1) / page * page;
    void* moved = data_ == nullptr ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(moved);
    capacity_ = wanted;
  }
  void release() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Splits the chunks of the file, as they come in, into LF-ended pieces: a piece within a chunk
// goes out straight from it, a piece across chunks from a held copy.
class piece_splitter {
 public:
  explicit piece_splitter(const std::function<void(std::string_view)>& piece) : piece_(piece) {}

  void take(const char* chunk, std::size_t n) {
    const std::size_t count =
        find_line_feeds(reinterpret_cast<const unsigned char*>(chunk), n, line_feeds_.get());
    std::size_t begin = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t end = line_feeds_[k] + 1;
      if (held_.empty()) {
        piece_(std::string_view(chunk + begin, end - begin));
      } else {
        held_.append(chunk + begin, end - begin);
        finish_piece();
      }
      begin = end;
    }
    held_.append(chunk + begin, n - begin);
  }

  // The last piece, which has no LF.
  void finish_piece() {
    if (!held_.empty()) piece_(held_.bytes());
    held_.clear();
  }

 private:
  const std::function<void(std::string_view)>& piece_;
  held_piece held_;
  std::unique_ptr<std::uint32_t[]> line_feeds_{new std::uint32_t[kReadChunk]};
};

// What detection learns from the bytes besides the detector's verdict, as they come in.
struct byte_scan {
  std::string head;  // the first bytes, enough to see a signature
  cp932_scan scan;

  void take(const char* chunk, std::size_t n) {
    if (head.size() < kSignature.size()) {
      head.append(chunk, std::min(n, kSignature.size() - head.size()));
    }
    scan_cp932(scan, reinterpret_cast<const unsigned char*>(chunk), n);
  }
};

// On a large file one thread reads (and looks at the bytes) while the caller's thread splits
// and feeds what was read: a few chunks travel between them.
class read_ahead {
 public:
  read_ahead(int fd, const std::string& path, byte_scan& findings)
      : reader_([this, fd, &path, &findings] { read_all(fd, path, findings); }) {}

  ~read_ahead() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
  }

  // Calls take(chunk, n) for every chunk in order; rethrows what stopped the reader.
  template <typename Take>
  void for_each_chunk(Take take) {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return filled_ > taken_ || failure_; });
      if (filled_ == taken_) std::rethrow_exception(failure_);
      const std::size_t slot = taken_ % kChunks;
      lock.unlock();
      if (sizes_[slot] == 0) return;  // the end of the file
      take(chunk(slot), sizes_[slot]);
      lock.lock();
      ++taken_;
      lock.unlock();
      changed_.notify_all();
    }
  }

 private:
  static constexpr std::size_t kChunks = 4;

  void read_all(int fd, const std::string& path, byte_scan& findings) {
    try {
      for (std::size_t got = 1; got > 0;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return filled_ - taken_ < kChunks || stopping_; });
        if (stopping_) return;
        const std::size_t slot = filled_ % kChunks;
        lock.unlock();
        got = read_some(fd, path, chunk(slot), kReadChunk);
        findings.take(chunk(slot), got);
        sizes_[slot] = got;
        lock.lock();
        ++filled_;
        lock.unlock();
        changed_.notify_all();
      }
    } catch (...) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::current_exception();
      }
      changed_.notify_all();
    }
  }

  char* chunk(std::size_t slot) { return storage_.get() + slot * kReadChunk; }

  std::unique_ptr<char[]> storage_{new char[kChunks * kReadChunk]};
  std::array<std::size_t, kChunks> sizes_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t filled_ = 0;  // chunks read, ever
  std::size_t taken_ = 0;   // chunks fed, ever
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread reader_;  // last, so that it starts when the rest is ready
};

}  // namespace

byte_findings read_pieces(const std::string& file_path,
                          const std::function<void(std::string_view)>& piece) {
  piece_splitter splitter(piece);
  byte_scan findings;
  {
    const opened_file file(file_path);
    const auto take = [&](const char* chunk, std::size_t n) { splitter.take(chunk, n); };
    std::optional<read_ahead> reader;
    if (file.size() >= kReadAheadFrom) {
      try {
        reader.emplace(file.fd(), file_path, findings);
      } catch (const std::system_error&) {
        // No thread to be had: one thread does it all.
      }
    }
    if (reader) {
      reader->for_each_chunk(take);
    } else {
      const std::unique_ptr<char[]> chunk(new char[kReadChunk]);
      while (const std::size_t got = read_some(file.fd(), file_path, chunk.get(), kReadChunk)) {
        findings.take(chunk.get(), got);
        take(chunk.get(), got);
      }
    }
    splitter.finish_piece();
  }  // the file is closed before the caller hears that the data has ended
  return {findings.head == kSignature, findings.scan.found};
}

detection_result check_encoding(const std::string& file_path) {
  const std::unique_ptr<uchardet, detector_deleter> detector(uchardet_new());
  if (!detector) throw std::bad_alloc();
  const byte_findings findings = read_pieces(
      file_path, [&](std::string_view piece) { feed(detector.get(), piece.data(), piece.size()); });
  uchardet_data_end(detector.get());

  const std::string_view verdict = uchardet_get_charset(detector.get());
  return {encoding_label(verdict, findings.starts_with_signature, findings.holds_cp932_only_code)};
}

std::optional<decoder> decoder_for(std::string_view label) {
  if (label == "utf-8") return decoder::utf8;
  if (label == "utf-8-sig") return decoder::utf8_sig;
  if (label == "SHIFT_JIS") return decoder::shift_jis;
  if (label == "CP932") return decoder::cp932;
  return std::nullopt;
}

std::optional<invalid_sequence> decode(decoder d, std::string_view bytes, std::u32string& text) {
  keep_characters sink{&text};
  return decode_with(d, bytes, sink);
}

std::optional<invalid_sequence> weigh(decoder d, std::string_view bytes, std::uint64_t& halfwidth) {
  weigh_characters sink;
  const auto invalid = decode_with(d, bytes, sink);
  halfwidth = sink.halfwidth;
  return invalid;
}

}  // namespace habakazu
