// The heap blocks of long compact texts: sizes in steps of 16 bytes up to
// 512, carved side by side from large chunks and kept on one free list per
// size for reuse. A load of many long texts so touches few, large pages
// (huge pages where the system grants them) instead of making one heap
// allocation and several page faults per text. Used on one thread only, as
// the configuration is.
#pragma once

#include <cstddef>

#define TEXT_BLOCK_STEP 16
#define TEXT_BLOCK_LARGEST 512

// A block of bytes (a multiple of TEXT_BLOCK_STEP, at most
// TEXT_BLOCK_LARGEST), aligned to TEXT_BLOCK_STEP; nullptr when no room can
// be had.
void* TakeTextBlock(size_t bytes);
// Returns a block of TakeTextBlock(bytes) for reuse.
void GiveBackTextBlock(void* block, size_t bytes);
