// How the C library's allocator hands out memory to this process.
#pragma once

#include <cstddef>

// Large blocks (128 KiB and up: decoded images, texture and buffer storage in the GL driver, level
// tables) are mapped on their own and returned to the system when freed. Called once at the start,
// before any thread runs.
void MemoryReturnLargeBlocks();

// Bytes the program holds from the allocator now, freed blocks not counted (under AddressSanitizer, its
// allocator's count, without the freed blocks it keeps back): the same point of play reached twice
// holds the same amount unless memory leaks. 0 where the allocator does not say.
size_t MemoryHeapInUse();
