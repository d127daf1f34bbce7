// The native program's allocator settings: big blocks (decoded pictures, atlas pages) come from
// the heap and stay there when freed, to be reused by the next scene's.
#pragma once

namespace plat {

/// Call first thing in main(). Without it each block of a few megabytes is mapped on its own:
/// freeing one unmaps it and the next one faults its pages in anew, and the kernel serialises
/// both with the page faults of the threads decoding pictures, so a scene change waits for
/// milliseconds. The heap then keeps what the biggest scene needed (a few megabytes more).
void keepBigBlocksInTheHeap();

}  // namespace plat
