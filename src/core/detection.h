// Detection: the detector's verdict on a file, turned into an encoding label. The file is read
// once, as a stream, and handed to the detector in LF-ended pieces, each whole in one call; beside
// it, the bytes are looked at for a signature and for codes that only code page 932 defines.
// Used by measure_text, which weighs the chunks as they pass (chunk_listener).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "byte_source.h"
#include "encodings.h"

namespace habakazu {

struct detection_result {
  // "utf-8", "utf-8-sig", "SHIFT_JIS" or "CP932"; any other verdict of the detector as it gave
  // it; nothing when the detector reached no verdict.
  std::optional<std::string> encoding;
  // The decoder that the label names; nothing for any other verdict.
  std::optional<decoder> named;
};

// What detection learns from a file's bytes besides the detector's verdict.
struct byte_findings {
  bool starts_with_signature = false;  // EF BB BF
  bool holds_cp932_only_code = false;  // as holds_cp932_only_code() says of the whole file
};

// Feeds the source's LF-ended pieces to a fresh detector and turns its verdict into a label.
// Throws load_error when the source cannot be read or is smaller at the end of reading than it
// was at open.
detection_result check_encoding(const byte_source& source);

// What else is done with the bytes while detection reads them, so that they are read only once
// (measure_text weighs them). Each chunk of the source goes to look() on the thread that read it,
// in any order, then to take() in the source's order, on any thread; slot tells apart the chunks
// between the two (chunked_reading.h).
class chunk_listener {
 public:
  virtual ~chunk_listener() = default;
  // Before the first chunk: the slots are numbered 0 .. slots − 1.
  virtual void begin(unsigned slots) = 0;
  virtual void look(unsigned slot, std::uint64_t offset, const char* chunk, std::size_t n) = 0;
  // After look(): true when the chunk is known to hold no two-byte code that only code page 932
  // defines from just after its first byte that cannot lead (it is valid Shift_JIS there), so
  // that detection need not look for one.
  virtual bool rules_out_cp932_only_codes(unsigned /*slot*/) const { return false; }
  virtual void take(unsigned slot, std::uint64_t offset, const char* chunk, std::size_t n) = 0;
};

// check_encoding, handing every chunk to `also` too.
detection_result check_encoding(const byte_source& source, chunk_listener& also);

// The decoder that detection found. Throws load_error (unsupported_encoding, with the verdict)
// when there is none; the path names the source in it.
decoder measurable_decoder(const std::string& path, const detection_result& detected);

}  // namespace habakazu
