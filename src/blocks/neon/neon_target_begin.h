// Opens the region of a source file that is compiled for NEON: only the block loops that run where
// the processor has it. 64-bit ARM always has it; 32-bit ARM (armhf) is built for processors that
// may lack it, and blocks.cpp asks. Include it after every other header, and close the region
// with neon_target_end.h.
#if defined(__arm__)
#pragma GCC push_options
#pragma GCC target("fpu=neon")
#endif
