#include "detection.h"

#include <uchardet/uchardet.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "blocks.h"
#include "cp932_scan.h"
#include "encodings.h"
#include "page_memory.h"
#include "read_ahead.h"

namespace habakazu {
namespace {

// From this size on, a second thread that reads ahead pays for itself.
constexpr std::uint64_t kReadAheadFrom = std::uint64_t{8} << 20;

struct detector_deleter {
  void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

void feed(uchardet_t detector, std::string_view piece) {
  in_detector_calls(piece.size(), [&](std::uint64_t offset, std::uint64_t length) {
    // Both within the piece, so within size_t.
    const char* const at = piece.data() + static_cast<std::size_t>(offset);
    if (uchardet_handle_data(detector, at, static_cast<std::size_t>(length)) != 0) {
      throw std::bad_alloc();
    }
  });
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return upper(x) == upper(y);
  });
}

// A piece that runs on past the chunk it starts in is gathered here, so that it reaches the
// detector in one call. It grows by remapping where the platform can (page_memory.h), and a
// long piece's memory is given back once it has been fed.
class held_piece {
 public:
  held_piece() = default;
  held_piece(const held_piece&) = delete;
  held_piece& operator=(const held_piece&) = delete;
  ~held_piece() { release(); }

  void append(const char* bytes, std::size_t n) {
    if (n == 0) return;
    // A piece longer than the address space (on a 32-bit system) cannot be held.
    if (n > SIZE_MAX - size_) throw std::bad_alloc();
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
    if (least > SIZE_MAX - page) throw std::bad_alloc();
    const std::size_t doubled = capacity_ <= (SIZE_MAX - page) / 2 ? 2 * capacity_ : least;
    const std::size_t wanted = (std::max({least, doubled, kKept}) + page - 1) / page * page;
    data_ = data_ == nullptr ? take_pages(wanted) : resize_pages(data_, capacity_, wanted);
    capacity_ = wanted;
  }
  void release() {
    if (data_ != nullptr) give_back_pages(data_, capacity_);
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
  std::unique_ptr<std::uint32_t[]> line_feeds_{new std::uint32_t[kChunkSize]};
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

}  // namespace

std::optional<std::string> encoding_label(std::string_view verdict, bool starts_with_signature,
                                          bool holds_cp932_only_code) {
  if (verdict.empty()) return std::nullopt;
  // The detector names UTF-8 and Shift_JIS in its own way and tells neither variant apart.
  if (equals_ignoring_case(verdict, "UTF-8")) {
    return std::string(label_of(starts_with_signature ? decoder::utf8_sig : decoder::utf8));
  }
  if (equals_ignoring_case(verdict, "SHIFT_JIS")) {
    return std::string(label_of(holds_cp932_only_code ? decoder::cp932 : decoder::shift_jis));
  }
  return std::string(verdict);
}

byte_findings read_pieces(const byte_source& source,
                          const std::function<void(std::string_view)>& piece) {
  piece_splitter splitter(piece);
  byte_scan findings;
  {
    const chunk_use split = [&](const char* chunk, std::size_t n) { splitter.take(chunk, n); };
    std::optional<read_ahead> reader;
    if (source.size() >= kReadAheadFrom) {
      try {
        reader.emplace(source, [&](const char* chunk, std::size_t n) { findings.take(chunk, n); });
      } catch (const std::system_error&) {
        // No thread to be had: one thread does it all.
      }
    }
    if (reader) {
      reader->for_each_chunk(split);
    } else {
      const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
      std::uint64_t offset = 0;
      while (const std::size_t got = source.read_at(chunk.get(), kChunkSize, offset)) {
        findings.take(chunk.get(), got);
        split(chunk.get(), got);
        offset += got;
      }
    }
  }  // the reading thread has ended before the caller hears that the data has ended
  fail_if_shrunk(source);
  splitter.finish_piece();
  return {findings.head == kSignature, findings.scan.found};
}

detection_result check_encoding(const byte_source& source) {
  const std::unique_ptr<uchardet, detector_deleter> detector(uchardet_new());
  if (!detector) throw std::bad_alloc();
  const byte_findings findings =
      read_pieces(source, [&](std::string_view piece) { feed(detector.get(), piece); });
  uchardet_data_end(detector.get());

  const std::string_view verdict = uchardet_get_charset(detector.get());
  return {encoding_label(verdict, findings.starts_with_signature, findings.holds_cp932_only_code)};
}

}  // namespace habakazu
