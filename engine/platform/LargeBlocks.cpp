#include "engine/platform/LargeBlocks.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // 128 KiB is the library's own starting threshold; setting it keeps it there.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    returnFreedMemory();
}

void trimThreadHeaps() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
