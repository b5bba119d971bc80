// The registry file parser: any bytes either fail cleanly or give a tree
// within the registry's limits (name lengths, depth) whose text reads back
// into the same tree (same keys, values, types and bytes, in the same order).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/device/registry_tree.h"

namespace {

void Dump(const kv::device::RegKey& key, size_t depth, std::string* out) {
    if (depth > kv::device::kMaxKeyDepth ||
        (depth > 0 && key.name.size() > kv::device::kMaxKeyName))
        std::abort();
    auto units = [out](const std::u16string& s) {
        *out += std::to_string(s.size()) + ":";
        for (char16_t c : s) {
            *out += static_cast<char>(c & 0xFF);
            *out += static_cast<char>(c >> 8);
        }
    };
    units(key.name);
    for (const kv::device::RegValue& value : key.values) {
        if (value.name.size() > kv::device::kMaxValueName)
            std::abort();
        units(value.name);
        *out += std::to_string(value.type) + "/" + std::to_string(value.data.size()) + ":";
        out->append(value.data.begin(), value.data.end());
    }
    *out += "{";
    for (const auto& sub : key.subkeys)
        Dump(*sub, depth + 1, out);
    *out += "}";
}

std::string Dump(const kv::device::RegTree& tree) {
    std::string out;
    for (const auto& root : tree.roots)
        Dump(*root, 0, &out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kv::device::RegTree tree;
    std::string error;
    if (!kv::device::ParseRegText(text, &tree, &error))
        return 0;
    kv::device::RegTree again;
    if (!kv::device::ParseRegText(kv::device::FormatRegText(tree), &again, &error) ||
        Dump(again) != Dump(tree))
        std::abort();
    return 0;
}
