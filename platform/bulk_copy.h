#pragma once
// Copies into a small buffer that is read again at once, such as the display
// driver's transfer area. The string move memcpy uses for blocks of some
// kilobytes is slower than 32-byte vector moves when the target stays in the
// first-level cache, so CPUs with AVX2 take those.

#include <cstddef>
#include <cstdint>

namespace platform {

// The bytes [source, source + count) to target; the two do not overlap.
void CopyIntoCachedBuffer(uint8_t* target, const uint8_t* source, size_t count);

}  // namespace platform
