#pragma once

namespace engine {

/// Asks the C library to map every large block (pictures, sounds) on its own and to hand it
/// back to the system when freed. By default the threshold for that grows with each large
/// block freed, so that pictures dropped and made again later land in the heap, which keeps
/// the pages: memory peaks climb over a long run (and a cold start, whose pictures are
/// freed by the cache's writer thread, would leave them resident). Call once, first thing.
void returnLargeBlocksToTheSystem();

}  // namespace engine
