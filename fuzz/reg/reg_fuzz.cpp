// The registry file parser: any bytes either fail cleanly or give a tree
// whose text reads back into the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/device/registry_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kv::device::RegTree tree;
    std::string error;
    if (!kv::device::ParseRegText(text, &tree, &error))
        return 0;
    std::string written = kv::device::FormatRegText(tree);
    kv::device::RegTree again;
    if (!kv::device::ParseRegText(written, &again, &error) ||
        kv::device::FormatRegText(again) != written)
        std::abort();
    return 0;
}
