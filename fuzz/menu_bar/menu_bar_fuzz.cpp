// The SHMENUBAR resource reader on arbitrary bytes: it never reads past the
// end, and what it accepts fits in the bytes it was given.
#include <cstdint>
#include <cstdlib>

#include "platform/shell/menu_bar_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv::shell::MenuBarLayout layout;
    if (kv::shell::ParseMenuBarResource({data, size}, &layout) && 4 + layout.buttons.size() * 14 > size)
        std::abort();
    return 0;
}
