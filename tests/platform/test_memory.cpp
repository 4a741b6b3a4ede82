#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/Memory.h"

namespace {

// The count follows what is held, for blocks in the heap and blocks mapped apart alike, and drops again
// when they are freed.
TEST(Memory, HeapInUseFollowsWhatIsHeld) {
  const size_t before = MemoryHeapInUse();
  if (before == 0) GTEST_SKIP() << "this allocator does not say what it holds";
  constexpr size_t kBlocks = 512, kSmall = 4096, kLarge = 8u << 20;
  std::vector<std::unique_ptr<char[]>> small;
  for (size_t i = 0; i < kBlocks; ++i) {
    small.emplace_back(new char[kSmall]);
    std::memset(small.back().get(), 1, kSmall);
  }
  std::unique_ptr<char[]> large(new char[kLarge]);
  std::memset(large.get(), 1, kLarge);
  const size_t held = MemoryHeapInUse();
  EXPECT_GE(held, before + kBlocks * kSmall + kLarge);
  small.clear();
  large.reset();
  EXPECT_LT(MemoryHeapInUse(), held - (kBlocks * kSmall + kLarge) / 2);
}

}  // namespace
