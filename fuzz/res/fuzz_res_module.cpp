// .res images from arbitrary bytes, and the lookups over what they hold:
// strings, menus, dialog templates.
#include <cstddef>
#include <cstdint>

#include "win32/internal/dialog_template.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HINSTANCE module = kv::res::RegisterModule({data, size});
    if (module == nullptr)
        return 0;
    WCHAR text[64];
    // String tables hold 16 strings a block, with block number id / 16 + 1: 15 falls in block 1,
    // 16 in block 2 and 40022 in block 2502.
    for (UINT id : {0u, 1u, 15u, 16u, 40022u})
        LoadStringW(module, id, text, 64);
    for (WORD id = 1; id < 4; ++id) {
        LoadMenuW(module, MAKEINTRESOURCEW(id));
        HRSRC dialog = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
        if (dialog != nullptr) {
            auto bytes = kv::res::ResourceBytesAt(LockResource(LoadResource(module, dialog)));
            if (bytes)
                kv::res::ParseDialogTemplate(*bytes);
        }
    }
    // Win32 reads a name of the form "#1" as the integer id 1, here combined with a type given by
    // name.
    FindResourceW(module, u"#1", u"NAME");
    // Without this, modules would pile up from one input to the next.
    kv::res::UnregisterModule(module);
    return 0;
}
