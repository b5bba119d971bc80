// Dialog templates of either form from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "win32/internal/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = kv::res::ParseDialogTemplate({data, size});
    if (parsed) {
        size_t total = 0;
        for (const kv::res::DialogItem& item : parsed->items)
            total += item.className.size() + item.text.name.size() + item.creationData.size();
        if (total > size)
            __builtin_trap(); // nothing parsed can be larger than the input
    }
    return 0;
}
