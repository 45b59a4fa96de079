// Telling code page 932 from Shift_JIS, which the detector does not: whether a file holds a
// two-byte code that code page 932 defines and Shift_JIS does not. Used by detection's label rule.
#pragma once

#include <cstddef>
#include <string_view>

namespace habakazu {

// Frames bytes as code page 932 does, in as many calls as they come in, from the file's first byte
// to its last: 81..9F and E0..FC lead and take the next byte with them, whatever it is; every other
// byte stands alone. Bytes that code page 932 rejects do not end the scan.
struct cp932_scan {
  bool found = false;     // a pair that code page 932 defines and Shift_JIS does not
  int pending_lead = -1;  // a lead byte whose next byte comes with the next call
};

void scan_cp932(cp932_scan& scan, const unsigned char* p, std::size_t n);

// A chunk scanned apart from the bytes before it, so that threads can scan chunks out of order:
// from just after its first byte that cannot lead, where a character starts whatever came
// before. join_cp932 then takes the bytes up to there in order and adds the rest.
struct cp932_chunk_scan {
  std::size_t framed_from = 0;  // after the first byte that cannot lead; n if there is none
  cp932_scan rest;              // the scan of the bytes from there to the chunk's end
};

cp932_chunk_scan scan_cp932_apart(const unsigned char* p, std::size_t n);
// The same for a chunk already known to hold no such code from framed_from on (it is valid
// Shift_JIS there): only where framed_from is and which lead byte, if any, ends the chunk.
cp932_chunk_scan frame_cp932_apart(const unsigned char* p, std::size_t n);
// As scan_cp932(scan, p, n), for the chunk that `apart` was scanned from.
void join_cp932(cp932_scan& scan, const cp932_chunk_scan& apart, const unsigned char* p,
                std::size_t n);

}  // namespace habakazu
