// LoadStringW: RT_STRING blocks hold 16 strings each, counted UTF-16.
#include <cstring>

#include "platform/res/module_state.h"
#include "win32/resource.h"

// Walks the block's counted strings to the one asked for: id 35 is index 3 of block 3. A missing
// or cut-off block gives 0.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR out, int capacity) {
    if (out == nullptr || capacity < 0)
        return 0;
    if (capacity > 0)
        out[0] = 0;
    std::span<const uint8_t> block =
        kv::res::ResourceData(instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
    size_t offset = 0;
    for (UINT index = 0; index <= (id & 15); ++index) {
        if (block.size() < offset + 2)
            return 0;
        size_t length = size_t(block[offset]) | size_t(block[offset + 1]) << 8;
        // Length counts 2-byte units; the check keeps the reads below inside the block.
        if (length > (block.size() - offset - 2) / 2)
            return 0;
        if (index == (id & 15)) {
            const uint8_t* text = block.data() + offset + 2;
            // Capacity 0 hands out a pointer to the text in place; the text is counted, not
            // terminated, so callers need the returned length.
            if (capacity == 0) {
                // The module's bytes are owned and 4-aligned, so units are aligned.
                *reinterpret_cast<LPCWSTR*>(out) = reinterpret_cast<LPCWSTR>(text);
                return int(length);
            }
            // One unit is kept for the terminator: capacity 5 and length 8 copy 4.
            size_t copied = length < size_t(capacity - 1) ? length : size_t(capacity - 1);
            std::memcpy(out, text, copied * 2);
            out[copied] = 0;
            return int(copied);
        }
        offset += 2 + length * 2;
    }
    return 0;
}
