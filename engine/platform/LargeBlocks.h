#pragma once

namespace engine {

/// Asks the C library to map every large block (pictures, sounds) on its own and to hand it
/// back to the system when freed, and hands back what is free now. By default the threshold
/// for that grows with each large block freed, so that pictures dropped and made again later
/// land in the heap, which keeps the pages: memory peaks climb over a long run. Call once the
/// game has loaded: during the load the heap serves the rasteriser's many temporary blocks,
/// which mapped one by one cost a start more in the kernel than the drawing itself.
void returnLargeBlocksToTheSystem();

/// Hands the free pages of every heap back to the system (after a burst of pictures freed).
void returnFreedMemory();

/// Asks the C library to shrink a thread's heap whenever a block freed there leaves much
/// free at its end. Call after threads have drawn many large temporary blocks: the library
/// never trims the end of a thread's heap otherwise (its threshold grows with the blocks),
/// and a cold start's rasteriser threads kept some 50 MB that way for the whole game.
void trimThreadHeaps();

}  // namespace engine
