// Sixteen or thirty-two bytes at a time through the common case: the block loops behind the
// decoders' weighing, the code page 932 scan and detection's line-feed search. Each caller hands
// over at a character boundary and takes back whatever the blocks cannot decide. blocks.cpp picks
// the code at run time: the widest the processor has (block_loops.h instantiated for AVX2 on
// x86-64, for NEON on ARM and for SIMD128 in the page), or the portable code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace habakazu {

// The block codes. Each processor has at most one besides none, which runs unless a test asks for
// none (test_hooks.h). With none, every byte goes through the decoders' own loops.
enum class block_code { none, simd128, neon, avx2 };

// Whether the blocks below can take anything: not with block code none.
bool block_code_runs();

// Validates and weighs the longest run of whole blocks at the start of p[0, n) that hold
// only ASCII, two-byte UTF-8 sequences and three-byte ones led by E1..EC, EE or EF. Adds their
// weight to halfwidth and returns how many bytes it took: always a character boundary, 0 when the
// first block holds anything else.
std::size_t weigh_utf8_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth);

// The same for Shift_JIS and code page 932: blocks that hold only ASCII, half-width katakana and
// two-byte codes from the kanji rows and the common codes of kana, digits, capital Latin and Greek
// and punctuation (sjis_rows.h), all of which both encodings define alike and weigh 2. Such a block
// holds no code that only code page 932 defines. p must start at a character boundary.
std::size_t weigh_sjis_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth);

// Skips the bytes at the start of p[0, n), a block at a time, up to the first lead byte of a code
// that only code page 932 defines (87, ED, EE, F0..FC), framed as code page 932 frames bytes
// (81..9F and E0..FC lead and take the next byte with them, whatever it is). Returns how many bytes
// it skipped, always a frame boundary: that lead byte's offset, or where fewer bytes than a block
// are left. p must start at a frame boundary.
std::size_t skip_plain_sjis_blocks(const unsigned char* p, std::size_t n);

// For the writers' measures, where the characters of 64 bytes start, and which of them only take
// cells, each a character a reader sees unless marks that follow go on with it: narrow ones
// (printable ASCII 21..7E; in Shift_JIS, half-width katakana but the sound marks ﾞﾟ too) and wide
// ones that are no space, mark or punctuation that hangs at a row's end (UTF-8's three-byte
// characters and Shift_JIS's two-byte codes, but for those of CJK punctuation and full-width
// forms); and ASCII spaces (20), which take a cell too but count as spaces. Plain aggregates,
// without member initializers: the block files may be compiled for an instruction set the
// processor lacks, and must share no function with the others.
struct text_marks {
  std::uint64_t starts;  // bit k: a character starts at byte k
  std::uint64_t narrow;
  std::uint64_t wide;
  std::uint64_t spaces;
};

struct marked_steps {
  std::size_t steps;  // of 64 bytes, each with its marks
  std::size_t taken;  // a character boundary: the last character may run past the last step
};

// Validates the longest run of whole steps of 64 bytes at the start of p[0, n), up to max_steps,
// that hold what weigh_utf8_blocks takes, and marks their characters. p must start at a character
// boundary; nothing is taken when the blocks are not those of a block code.
marked_steps mark_utf8_blocks(const unsigned char* p, std::size_t n, text_marks* marks,
                              std::size_t max_steps);

// The same for the blocks that weigh_sjis_blocks takes.
marked_steps mark_sjis_blocks(const unsigned char* p, std::size_t n, text_marks* marks,
                              std::size_t max_steps);

// Writes the offsets of the line feeds in p[0, n) to offsets, in order, and returns how many there
// are. offsets must have room for n of them.
std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets);

}  // namespace habakazu
