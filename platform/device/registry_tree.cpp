// Operations on the in-memory registry tree.
#include "platform/device/registry_tree.h"
#include "platform/device/device_state.h"

namespace kv::device {

// Builds and searches the key tree that the registry calls work on. Lookups scan the lists in
// order and ignore case, and new entries go at the end, which keeps the creation order. The order
// of these names must match the root handle numbers, since KeyOf uses the handle's offset as the
// index.
const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                            "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

void ResetTree(RegTree* tree) {
    for (int i = 0; i < kRootCount; ++i) {
        tree->roots[i] = std::make_shared<RegKey>();
        std::string name = kRootNames[i];
        tree->roots[i]->name.assign(name.begin(), name.end());
    }
}

RegKey* FindSubkey(const RegKey& key, const std::u16string& name) {
    for (const std::shared_ptr<RegKey>& sub : key.subkeys) {
        if (EqualNoCase(sub->name, name))
            return sub.get();
    }
    return nullptr;
}

RegKey* AddSubkey(RegKey* key, const std::u16string& name) {
    // Returning the existing key keeps names unique within a parent, whatever their case.
    if (RegKey* existing = FindSubkey(*key, name))
        return existing;
    auto sub = std::make_shared<RegKey>();
    sub->name = name;
    sub->parent = key;
    key->subkeys.push_back(sub);
    return sub.get();
}

RegValue* FindValue(RegKey& key, const std::u16string& name) {
    for (RegValue& value : key.values) {
        if (EqualNoCase(value.name, name))
            return &value;
    }
    return nullptr;
}

void SetValue(RegKey* key, const std::u16string& name, DWORD type, std::vector<BYTE> data) {
    RegValue* value = FindValue(*key, name);
    if (value == nullptr) {
        // An existing value keeps its place and first spelling; only type and data are replaced.
        key->values.push_back(RegValue{name, type, {}});
        value = &key->values.back();
    }
    value->type = type;
    value->data = std::move(data);
}

} // namespace kv::device
