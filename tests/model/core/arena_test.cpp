// What the store gives back is poisoned for AddressSanitizer, so that the
// sanitizer run sees a use of it; only built under the sanitizer.
#include <gtest/gtest.h>

#include "core/arena.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>

namespace {

bool AllPoisoned(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!__asan_address_is_poisoned(p + i)) return false;
  return true;
}

TEST(ArenaPoison, ReleasedAndClearedRoomIsPoisonedAndWhatIsHandedOutIsNot) {
  constexpr size_t kBig = size_t(3) << 20;  // more than a chunk
  vxArena arena;
  auto* a = static_cast<char*>(arena.Allocate(64, 8));
  auto* b = static_cast<char*>(arena.Allocate(64, 8));
  EXPECT_EQ(__asan_region_is_poisoned(a, 64), nullptr);
  EXPECT_EQ(__asan_region_is_poisoned(b, 64), nullptr);
  EXPECT_TRUE(AllPoisoned(b + 64, 64));  // not handed out yet
  vxArena::Release(a, 64);
  EXPECT_TRUE(AllPoisoned(a, 64));
  EXPECT_EQ(__asan_region_is_poisoned(b, 64), nullptr);
  auto* big = static_cast<char*>(arena.Allocate(kBig, 16));
  EXPECT_EQ(__asan_region_is_poisoned(big, kBig), nullptr);

  arena.Clear();
  EXPECT_TRUE(AllPoisoned(b, 64));
  EXPECT_TRUE(AllPoisoned(big, 4096));
  EXPECT_TRUE(AllPoisoned(big + kBig - 4096, 4096));
  // Room handed out after the Clear is whole; what was cleared stays gone.
  auto* c = static_cast<char*>(arena.Allocate(kBig, 8));
  EXPECT_EQ(__asan_region_is_poisoned(c, kBig), nullptr);
  EXPECT_TRUE(AllPoisoned(b, 64));
}

TEST(ArenaPoisonDeathTest, AUseOfReleasedRoomIsReported) {
  vxArena arena;
  auto* p = static_cast<volatile int*>(arena.Allocate(sizeof(int), alignof(int)));
  *p = 1;
  vxArena::Release(const_cast<int*>(p), sizeof(int));
  EXPECT_DEATH(*p = 2, "use-after-poison");
}

}  // namespace
#endif
