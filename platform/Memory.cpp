#include "platform/Memory.h"

#include <cstdlib>  // defines __GLIBC__ with glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KELVARAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARAN_ASAN 1
#endif
#endif
#if defined(KELVARAN_ASAN)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int kLargeBlockBytes = 128 * 1024;

}  // namespace

void MemoryReturnLargeBlocks() {
#if defined(__GLIBC__)
  // glibc's threshold for mapping a block apart starts at 128 KiB but rises to the size of every mapped
  // block freed, up to 32 MiB. The game frees large blocks at each level start (decoded images, the
  // driver's staging copies) and the driver frees each frame's streaming storage, so after the first
  // few the large blocks land in the heap between smaller ones that stay, and the heap's pages stay
  // resident with holes (about 20 MB in a busy mission). A fixed threshold keeps them mapped apart.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

size_t MemoryHeapInUse() {
#if defined(KELVARAN_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // blocks in the heap and blocks mapped apart
#else
  return 0;
#endif
}
