#include "platform/desktop/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat {

void keepBigBlocksInTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 64 << 20);   // blocks under 64 MB from the heap
  mallopt(M_TRIM_THRESHOLD, 256 << 20);  // and the heap not given back under 256 MB free
#endif
}

}  // namespace plat
