#include "decode/scale_integers.h"

// On x86-64 the loop is also built for AVX2 (four doubles a step instead of two) and the
// processor's best version is chosen when the program starts. AVX2 brings no fused
// multiply-add by itself, and the build forbids contraction besides. Not under
// ThreadSanitizer, whose instrumented resolver would run before the sanitizer starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define DOVIX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DOVIX_VECTOR_CLONES
#endif

namespace dovix {

DOVIX_VECTOR_CLONES
void scale_integers(const std::int32_t* ints, std::int64_t count, double reference, double scale,
                    float* out) {
  for (std::int64_t i = 0; i < count; ++i) {
    out[i] = static_cast<float>(reference + scale * static_cast<double>(ints[i]));
  }
}

}  // namespace dovix
