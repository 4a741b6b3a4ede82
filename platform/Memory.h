// How the C library's allocator hands out memory to this process.
#pragma once

// Large blocks (128 KiB and up: decoded images, texture and buffer storage in the GL driver, level
// tables) are mapped on their own and returned to the system when freed. Called once at the start,
// before any thread runs.
void MemoryReturnLargeBlocks();
