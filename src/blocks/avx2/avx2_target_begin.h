// Opens the region of a source file that is compiled for AVX2: only the block loops that run
// where the processor has it. Include it after every other header, and close the region with
// avx2_target_end.h. blocks.cpp asks the processor for every feature named here.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,popcnt")
#endif
