// Text blocks from a first chunk of 64 KB, enough for a few hundred texts,
// then chunks of 2 MB aligned to 2 MB and advised as huge pages. Chunks are kept for the life of
// the process; freed blocks wait on their size's list. Under AddressSanitizer
// every block is its own heap allocation, so that misuse is still caught.
#include "config/text_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TEXT_BLOCKS_FROM_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXT_BLOCKS_FROM_MALLOC 1
#endif
#endif

namespace {

static_assert(TEXT_BLOCK_STEP >= sizeof(void*), "a free block holds the link to the next");

#ifndef TEXT_BLOCKS_FROM_MALLOC

constexpr size_t kSmallestChunk = 64u << 10;
constexpr size_t kLargestChunk = 2u << 20; // one huge page
constexpr size_t kSizes = TEXT_BLOCK_LARGEST / TEXT_BLOCK_STEP;

struct FreeBlock {
    FreeBlock* next;
};

struct Blocks {
    FreeBlock* free[kSizes] = {};
    char* next = nullptr; // unused room of the newest chunk
    char* end = nullptr;
    size_t chunkBytes = kSmallestChunk; // of the next chunk
};

Blocks blocks;

// A chunk of bytes, aligned to bytes when that is a huge page; nullptr when
// it cannot be mapped.
char* MapChunk(size_t bytes) {
    size_t extra = bytes == kLargestChunk ? bytes : 0;
    void* mapped =
        mmap(nullptr, bytes + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<char*>(mapped);
    if (extra != 0) {
        uintptr_t address = reinterpret_cast<uintptr_t>(start);
        uintptr_t aligned = (address + bytes - 1) & ~(uintptr_t{bytes} - 1);
        size_t head = aligned - address;
        if (head != 0)
            munmap(start, head);
        if (extra - head != 0)
            munmap(reinterpret_cast<char*>(aligned) + bytes, extra - head);
        start = reinterpret_cast<char*>(aligned);
        madvise(start, bytes, MADV_HUGEPAGE); // advice only: small pages serve as well
    }
    return start;
}

// Starts a new chunk; smaller ones are tried when a large one cannot be had.
bool Grow() {
    for (size_t bytes = blocks.chunkBytes; bytes >= kSmallestChunk; bytes /= 2) {
        char* chunk = MapChunk(bytes);
        if (chunk == nullptr)
            continue;
        blocks.next = chunk;
        blocks.end = chunk + bytes;
        blocks.chunkBytes = kLargestChunk;
        return true;
    }
    return false;
}

#endif

} // namespace

#ifdef TEXT_BLOCKS_FROM_MALLOC

void* TakeTextBlock(size_t bytes) {
    return std::malloc(bytes);
}

void GiveBackTextBlock(void* block, size_t) {
    std::free(block);
}

#else

void* TakeTextBlock(size_t bytes) {
    FreeBlock*& reusable = blocks.free[bytes / TEXT_BLOCK_STEP - 1];
    if (reusable != nullptr) {
        FreeBlock* block = reusable;
        reusable = block->next;
        return block;
    }
    if (static_cast<size_t>(blocks.end - blocks.next) < bytes) {
        // The rest of the chunk goes to the free lists in the largest blocks
        // it holds, then a new chunk starts.
        while (static_cast<size_t>(blocks.end - blocks.next) >= TEXT_BLOCK_STEP) {
            size_t left = static_cast<size_t>(blocks.end - blocks.next);
            size_t piece = left < TEXT_BLOCK_LARGEST ? left / TEXT_BLOCK_STEP * TEXT_BLOCK_STEP
                                                     : TEXT_BLOCK_LARGEST;
            GiveBackTextBlock(blocks.next, piece);
            blocks.next += piece;
        }
        if (!Grow())
            return nullptr;
    }
    void* block = blocks.next;
    blocks.next += bytes;
    return block;
}

void GiveBackTextBlock(void* block, size_t bytes) {
    FreeBlock*& list = blocks.free[bytes / TEXT_BLOCK_STEP - 1];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = list;
    list = freed;
}

#endif
