// Closes the region that neon_target_begin.h opened.
#if defined(__arm__)
#pragma GCC pop_options
#endif
