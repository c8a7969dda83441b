#include "platform/Allocator.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Blocks from this size on get a mapping of their own; free memory above it at the heap's top is trimmed.
constexpr int kReturnableBlock = 128 * 1024;

}  // namespace

void keepFreedMemoryReturnable() {
#if defined(__GLIBC__)
    // Setting the threshold fixes it: the allocator no longer raises it on its own.
    mallopt(M_MMAP_THRESHOLD, kReturnableBlock);
    mallopt(M_TRIM_THRESHOLD, kReturnableBlock);
#endif
}
