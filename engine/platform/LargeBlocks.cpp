#include "engine/platform/LargeBlocks.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // Pictures of a few megabytes and more (backgrounds, skies) go straight to the system.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

}  // namespace engine
