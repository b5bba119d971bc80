// Device shortcut files.
#include <cstddef>
#include <cstdint>

#include "platform/image/lnk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto shortcut = kv::image::ParseShortcut(std::span<const uint8_t>(data, size));
    if (shortcut && shortcut->target.empty())
        __builtin_trap(); // a parsed shortcut always names a target
    return 0;
}
