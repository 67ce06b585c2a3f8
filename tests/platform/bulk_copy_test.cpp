// CopyIntoCachedBuffer moves exactly the bytes asked for, whatever the
// alignment of either side and wherever the length ends against the vector
// steps, and touches nothing around the target.

#include "platform/bulk_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(BulkCopy, CopiesExactlyTheBytesAtAnyAlignment) {
  constexpr size_t kGuard = 64;
  constexpr uint8_t kUntouched = 0xEE;
  for (size_t count : {0, 1, 31, 255, 256, 257, 383, 384, 4133, 32767}) {
    for (size_t targetShift : {0, 1, 5, 31, 32, 59}) {
      for (size_t sourceShift : {0, 3, 16}) {
        SCOPED_TRACE(testing::Message()
                     << count << " bytes, target +" << targetShift << ", source +" << sourceShift);
        std::vector<uint8_t> source(count + sourceShift);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + 1);
        std::vector<uint8_t> target(kGuard + targetShift + count + kGuard, kUntouched);
        uint8_t* to = target.data() + kGuard + targetShift;
        platform::CopyIntoCachedBuffer(to, source.data() + sourceShift, count);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(to[i], source[sourceShift + i]) << "byte " << i;
        for (size_t i = 0; i < kGuard + targetShift; ++i) ASSERT_EQ(target[i], kUntouched) << "before, " << i;
        for (size_t i = kGuard + targetShift + count; i < target.size(); ++i)
          ASSERT_EQ(target[i], kUntouched) << "after, " << i;
      }
    }
  }
}

}  // namespace
