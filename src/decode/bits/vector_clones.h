#pragma once

// On x86-64 a function marked so is also built for AVX2 and the processor's best version
// is chosen when the program starts. AVX2 brings no fused multiply-add by itself, and the
// build forbids contraction besides. Not under ThreadSanitizer, whose instrumented
// resolver would run before the sanitizer starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define DOVIX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DOVIX_VECTOR_CLONES
#endif
