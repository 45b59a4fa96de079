#include "cp932_scan.h"

#include "blocks.h"
#include "decoders.h"

namespace habakazu {
namespace {

// Lead bytes of the codes that only code page 932 defines.
bool is_special_lead(unsigned char b) {
  return b == 0x87 || b == 0xED || b == 0xEE || (b >= 0xF0 && b <= 0xFC);
}

// After the first byte that cannot lead, or n.
std::size_t framed_from(const unsigned char* p, std::size_t n) {
  return first_sure_boundary(decoder::cp932, p, n).value_or(n);
}

}  // namespace

void scan_cp932(cp932_scan& scan, const unsigned char* p, std::size_t n) {
  if (scan.found || n == 0) return;
  std::size_t i = 0;
  if (scan.pending_lead >= 0) {
    scan.found = defined_by_cp932_only(static_cast<unsigned char>(scan.pending_lead), p[0]);
    scan.pending_lead = -1;
    i = 1;
  }
  std::size_t blocks_from = 0;  // after blocks give up, go on byte by byte for a block's length
  while (i < n && !scan.found) {
    if (i >= blocks_from) {
      i += skip_plain_sjis_blocks(p + i, n - i);
      if (i == n) break;
      // The blocks stop at a code the loop must look at, or where they cannot run (fewer bytes
      // than a block, or no block code): then they are tried again only a block further on.
      blocks_from = i + (is_special_lead(p[i]) ? 2 : 32);
    }
    if (!is_sjis_lead_value(p[i])) {
      ++i;
    } else if (i + 1 == n) {
      scan.pending_lead = p[i];
      ++i;
    } else {
      scan.found = defined_by_cp932_only(p[i], p[i + 1]);
      i += 2;
    }
  }
}

cp932_chunk_scan scan_cp932_apart(const unsigned char* p, std::size_t n) {
  cp932_chunk_scan apart;
  apart.framed_from = framed_from(p, n);
  scan_cp932(apart.rest, p + apart.framed_from, n - apart.framed_from);
  return apart;
}

cp932_chunk_scan frame_cp932_apart(const unsigned char* p, std::size_t n) {
  cp932_chunk_scan apart;
  apart.framed_from = framed_from(p, n);
  // A character starts after the last byte that cannot lead; the lead bytes after it pair up.
  std::size_t leads_at_end = 0;
  while (leads_at_end < n - apart.framed_from && is_sjis_lead_value(p[n - 1 - leads_at_end])) {
    ++leads_at_end;
  }
  if (leads_at_end % 2 == 1) apart.rest.pending_lead = p[n - 1];
  return apart;
}

void join_cp932(cp932_scan& scan, const cp932_chunk_scan& apart, const unsigned char* p,
                std::size_t n) {
  // The byte before framed_from cannot lead, so nothing is pending after it.
  scan_cp932(scan, p, apart.framed_from);
  if (scan.found || apart.framed_from == n) return;
  scan.found = apart.rest.found;
  scan.pending_lead = apart.rest.pending_lead;
}

}  // namespace habakazu
