// LocalAlloc and LocalFree on the host heap.
#include <cstdlib>

#include "win32/types.h"
#include "win32/internal/memory_reserve.h"

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    // A zero-byte request still gives a distinct block, as on the device.
    size_t size = bytes == 0 ? 1 : bytes;
    void* block = nullptr;
    if (kv::crt::RoomToGrow(size)) {
        block = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
        if (block == nullptr)
            kv::crt::NoteOutOfMemory();
    }
    if (block == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

HLOCAL LocalFree(HLOCAL block) {
    std::free(block);
    return nullptr;
}
