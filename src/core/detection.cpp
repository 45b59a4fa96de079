#include "detection.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "blocks.h"
#include "chunked_reading.h"
#include "cp932_scan.h"
#include "detector_calls.h"
#include "encodings.h"
#include "load_error.h"
#include "page_memory.h"
#include "processors.h"
#include "test_hooks.h"

namespace habakazu {
namespace {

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

// What the thread that read a chunk finds in it before its turn comes: where its line feeds are
// and how code page 932 frames it.
struct chunk_findings {
  std::unique_ptr<std::uint32_t[]> line_feeds{new std::uint32_t[kReadSize]};
  std::size_t line_feed_count = 0;
  cp932_chunk_scan cp932;
};

// Splits the chunks of the file, in order, into LF-ended pieces: a piece within a chunk goes out
// straight from it, a piece across chunks from a held copy; a piece longer than a read, from a
// mapping of the file where the source can map it, so that the memory held does not grow with a
// line's length. A file of short lines has tens of millions of pieces, so each goes straight to
// its consumer, not through a std::function.
template <typename Piece>
class piece_splitter {
 public:
  piece_splitter(const byte_source& source, Piece& piece) : source_(source), piece_(piece) {}

  void take(std::uint64_t offset, const char* chunk, std::size_t n, const chunk_findings& found) {
    std::size_t begin = 0;
    std::size_t k = 0;
    if (length_ != 0 && found.line_feed_count > 0) {
      begin = found.line_feeds[k++] + 1;
      add(chunk, begin);
      finish_piece();
    }
    // The pieces within the chunk: tens of thousands in a chunk of short lines.
    for (; k < found.line_feed_count; ++k) {
      const std::size_t end = found.line_feeds[k] + 1;
      piece_(std::string_view(chunk + begin, end - begin));
      begin = end;
    }
    if (begin == n) return;
    if (length_ == 0) start_ = offset + begin;
    add(chunk + begin, n - begin);
  }

  // The last piece, which has no LF.
  void finish_piece() {
    if (length_ == 0) return;
    if (mapped_) {
      // A piece longer than the address space (on a 32-bit system) can be neither mapped nor held.
      if (length_ > SIZE_MAX) throw std::bad_alloc();
      const auto n = static_cast<std::size_t>(length_);
      if (const std::unique_ptr<mapped_bytes> view = source_.map(start_, n)) {
        piece_(std::string_view(view->data(), n));
        if (!view->whole()) {
          fail_if_shrunk(source_);
          throw unreadable_file(source_.path(), file_step::read, {failure_cause::io_error});
        }
      } else {
        read_held(n);
        piece_(held_.bytes());
      }
    } else {
      piece_(held_.bytes());
    }
    held_.clear();
    length_ = 0;
    mapped_ = tried_mapping_ = false;
  }

 private:
  void add(const char* bytes, std::size_t n) {
    length_ += n;
    if (mapped_) return;
    // Past a read's length, a piece is mapped if the source can map its start.
    if (length_ > kReadSize && !tried_mapping_) {
      tried_mapping_ = true;
      if (length_ <= SIZE_MAX && source_.map(start_, static_cast<std::size_t>(length_))) {
        mapped_ = true;
        held_.clear();
        return;
      }
    }
    held_.append(bytes, n);
  }

  // The piece, read again into memory: its mapping failed after all (the address space ran out,
  // or the file was cut).
  void read_held(std::size_t n) {
    held_.clear();
    const std::unique_ptr<char[]> buffer(new char[kReadSize]);
    for (std::size_t done = 0; done < n;) {
      const std::size_t want = std::min(kReadSize, n - done);
      const std::size_t got = source_.read_at(buffer.get(), want, start_ + done);
      if (got < want) fail_shrunk(source_);
      held_.append(buffer.get(), got);
      done += got;
    }
  }

  const byte_source& source_;
  Piece& piece_;
  held_piece held_;
  std::uint64_t start_ = 0;   // where the piece being gathered starts in the source
  std::uint64_t length_ = 0;  // of it so far
  bool mapped_ = false;       // it is not held: it goes out from a mapping
  bool tried_mapping_ = false;
};

// What detection learns from the bytes besides the detector's verdict: each chunk is looked at
// by the thread that read it, in any order, then taken in the file's order.
class byte_scan {
 public:
  void look(const char* chunk, std::size_t n, bool no_cp932_only_codes,
            chunk_findings& found) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk);
    found.line_feed_count = find_line_feeds(bytes, n, found.line_feeds.get());
    // Once a code is found, the rest of the file cannot change the answer.
    if (cp932_found_.load(std::memory_order_relaxed)) return;
    found.cp932 = no_cp932_only_codes ? frame_cp932_apart(bytes, n) : scan_cp932_apart(bytes, n);
  }

  void take(const char* chunk, std::size_t n, const chunk_findings& found) {
    if (head_.size() < kSignature.size()) {
      head_.append(chunk, std::min(n, kSignature.size() - head_.size()));
    }
    if (!cp932_.found) {
      join_cp932(cp932_, found.cp932, reinterpret_cast<const unsigned char*>(chunk), n);
      cp932_found_.store(cp932_.found, std::memory_order_relaxed);
    }
  }

  byte_findings findings() const { return {head_ == kSignature, cp932_.found}; }

 private:
  std::string head_;  // the first bytes, enough to see a signature
  cp932_scan cp932_;
  std::atomic<bool> cp932_found_{false};  // cp932_.found, for the threads that look
};

// Nothing else to do with the chunks.
class no_listener final : public chunk_listener {
 public:
  void begin(unsigned) override {}
  void look(unsigned, std::uint64_t, const char*, std::size_t) override {}
  void take(unsigned, std::uint64_t, const char*, std::size_t) override {}
};

// Past this many, more reading threads cost the chunks' take in order, on one thread at a time,
// more than they save (a file of short lines hands the detector a piece per line).
constexpr unsigned kMostReadingThreads = 8;

// read_pieces, for any consumer of pieces.
template <typename Piece>
byte_findings split_into_pieces(const byte_source& source, Piece& piece, chunk_listener& also) {
  piece_splitter<Piece> splitter(source, piece);
  byte_scan scan;
  const unsigned threads = threads_for(source.size(), kMostReadingThreads);
  std::vector<chunk_findings> found(chunk_slots(threads));
  also.begin(chunk_slots(threads));
  read_in_chunks(
      source, threads,
      [&](unsigned slot, std::uint64_t offset, const char* chunk, std::size_t n) {
        also.look(slot, offset, chunk, n);
        scan.look(chunk, n, also.rules_out_cp932_only_codes(slot), found[slot]);
      },
      [&](unsigned slot, std::uint64_t offset, const char* chunk, std::size_t n) {
        scan.take(chunk, n, found[slot]);
        splitter.take(offset, chunk, n, found[slot]);
        also.take(slot, offset, chunk, n);
      });
  splitter.finish_piece();
  // Also a cut while the last piece was read from a mapping.
  fail_if_shrunk(source);
  return scan.findings();
}

}  // namespace

detection_result judged(std::string_view verdict, const byte_findings& findings) {
  if (verdict.empty()) return {};
  // The detector names UTF-8 and Shift_JIS in its own way and tells neither variant apart.
  std::optional<decoder> d;
  if (equals_ignoring_case(verdict, "UTF-8")) {
    d = findings.starts_with_signature ? decoder::utf8_sig : decoder::utf8;
  } else if (equals_ignoring_case(verdict, "SHIFT_JIS")) {
    d = findings.holds_cp932_only_code ? decoder::cp932 : decoder::shift_jis;
  } else {
    // A verdict spelled as one of the labels names its decoder, as the label does.
    d = decoder_for(verdict);
  }
  return {std::string(d ? label_of(*d) : verdict), d};
}

decoder measurable_decoder(const std::string& path, const detection_result& detected) {
  if (!detected.named) throw unsupported_encoding(path, detected.encoding);
  return *detected.named;
}

byte_findings read_pieces(const byte_source& source,
                          const std::function<void(std::string_view)>& piece) {
  no_listener nothing;
  return split_into_pieces(source, piece, nothing);
}

detection_result check_encoding(const byte_source& source) {
  no_listener nothing;
  return check_encoding(source, nothing);
}

detection_result check_encoding(const byte_source& source, chunk_listener& also) {
  const std::unique_ptr<uchardet, detector_deleter> detector(uchardet_new());
  if (!detector) throw std::bad_alloc();
  const auto to_detector = [&](std::string_view piece) { feed(detector.get(), piece); };
  const byte_findings findings = split_into_pieces(source, to_detector, also);
  uchardet_data_end(detector.get());

  return judged(uchardet_get_charset(detector.get()), findings);
}

}  // namespace habakazu
