// Detection: the detector's verdict on a file, turned into an encoding label. The file is read
// once, as a stream, and handed to the detector in LF-ended pieces, each whole in one call; beside
// it, the bytes are looked at for a signature and for codes that only code page 932 defines.
// Used by measure_text, which weighs the chunks as they pass (chunk_listener); read_pieces and
// encoding_label are also for tests and fuzzing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "byte_source.h"

namespace habakazu {

struct detection_result {
  // "utf-8", "utf-8-sig", "SHIFT_JIS" or "CP932"; any other verdict of the detector as it gave
  // it; nothing when the detector reached no verdict.
  std::optional<std::string> encoding;
};

// Feeds the source's LF-ended pieces to a fresh detector and turns its verdict into a label.
// Throws load_error when the source cannot be read or is smaller at the end of reading than it
// was at open.
detection_result check_encoding(const byte_source& source);

// What else is done with the bytes while detection reads them, so that they are read only once
// (measure_text weighs them). Each chunk of the source goes to look() on the thread that read it,
// in any order, then to take() in the source's order; worker tells the threads apart.
class chunk_listener {
 public:
  virtual ~chunk_listener() = default;
  // Before the first chunk: the workers are numbered 0 .. workers − 1.
  virtual void begin(unsigned workers) = 0;
  virtual void look(unsigned worker, std::uint64_t offset, const char* chunk, std::size_t n) = 0;
  // After look(): true when the chunk is known to hold no two-byte code that only code page 932
  // defines from just after its first byte that cannot lead (it is valid Shift_JIS there), so
  // that detection need not look for one.
  virtual bool rules_out_cp932_only_codes(unsigned /*worker*/) const { return false; }
  virtual void take(unsigned worker, std::uint64_t offset, const char* chunk, std::size_t n) = 0;
};

// check_encoding, handing every chunk to `also` too.
detection_result check_encoding(const byte_source& source, chunk_listener& also);
// The same for the file at the path (POSIX builds; by_path.cpp).
detection_result check_encoding(const std::string& file_path);

// The label for a detector verdict, given what the file starts with and whether it holds a
// two-byte code that code page 932 defines and Shift_JIS does not.
std::optional<std::string> encoding_label(std::string_view verdict, bool starts_with_signature,
                                          bool holds_cp932_only_code);

// What detection learns from a file's bytes besides the detector's verdict.
struct byte_findings {
  bool starts_with_signature = false;  // EF BB BF
  bool holds_cp932_only_code = false;  // as holds_cp932_only_code() says of the whole file
};

// Reads the whole source and hands each LF-ended piece to `piece` in one call, however long it
// is (a piece that spans reads is held in memory while it is handed over), in order.
// check_encoding feeds them to the detector; tests record them. Throws load_error as
// check_encoding does.
byte_findings read_pieces(const byte_source& source,
                          const std::function<void(std::string_view)>& piece);

// The detector keeps lengths in 32 bits, so a piece of 4 GiB or more (and only such a piece)
// reaches it in consecutive calls of at most this many bytes. 64-bit whatever size_t is.
inline constexpr std::uint64_t kLongestDetectorCall = (std::uint64_t{1} << 32) - 4096;

// Calls call(offset, length) for consecutive spans that cover [0, n), none of them empty or
// longer than kLongestDetectorCall.
template <typename Call>
void in_detector_calls(std::uint64_t n, Call call) {
  for (std::uint64_t offset = 0; offset < n;) {
    const std::uint64_t length = std::min(n - offset, kLongestDetectorCall);
    call(offset, length);
    offset += length;  // never past n, so never around
  }
}

}  // namespace habakazu
