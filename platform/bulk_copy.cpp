#include "platform/bulk_copy.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

#if defined(__x86_64__) && defined(__GNUC__)

// Below this the call of memcpy costs more than any way of moving the bytes.
constexpr size_t kVectorCopyMinimum = 256;

// Stores go to 32-byte aligned places, as a store that straddles two cache
// lines costs two; the loads take the source as it lies.
[[gnu::target("avx2")]] void CopyWithVectors(uint8_t* target, const uint8_t* source, size_t count) {
  constexpr size_t kVector = 32;
  constexpr size_t kStep = 4 * kVector;
  size_t i = (kVector - reinterpret_cast<uintptr_t>(target) % kVector) % kVector;
  std::memcpy(target, source, i);
  for (; i + kStep <= count; i += kStep) {
    const auto* from = reinterpret_cast<const __m256i*>(source + i);
    auto* to = reinterpret_cast<__m256i*>(target + i);
    const __m256i a = _mm256_loadu_si256(from);
    const __m256i b = _mm256_loadu_si256(from + 1);
    const __m256i c = _mm256_loadu_si256(from + 2);
    const __m256i d = _mm256_loadu_si256(from + 3);
    _mm256_store_si256(to, a);
    _mm256_store_si256(to + 1, b);
    _mm256_store_si256(to + 2, c);
    _mm256_store_si256(to + 3, d);
  }
  std::memcpy(target + i, source + i, count - i);
}

bool HasVectorCopy() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

void CopyIntoCachedBuffer(uint8_t* target, const uint8_t* source, size_t count) {
  if (count == 0) return;  // the pointers may then be null, which memcpy must not get
#if defined(__x86_64__) && defined(__GNUC__)
  if (count >= kVectorCopyMinimum && HasVectorCopy()) {
    CopyWithVectors(target, source, count);
    return;
  }
#endif
  std::memcpy(target, source, count);
}

}  // namespace platform
