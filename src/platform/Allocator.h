// How the C library's allocator hands memory back to the system.
#pragma once

// Large blocks (pictures decoded for upload, sound decoded whole, the
// solver's tables) are mapped on their own and return to the system when
// freed, and free memory at the heap's top is given back early. Without
// this, the allocator raises its mapping threshold after the first large
// block is freed, and every later picture stays resident after its upload.
// Call once, first thing in main.
void keepFreedMemoryReturnable();
