// FindResourceW and friends over the registered modules.
#include "platform/res/module_state.h"
#include "win32/resource.h"

using kv::res::ResourceEntry;

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language) {
    const kv::res::Module* found = kv::res::ModuleOf(module);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const ResourceEntry* entry = kv::res::FindEntry(*found, name, type, language);
    // The handle is the address of the entry inside the module, so it holds only while the module
    // stays registered.
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    // This language is 0, which FindEntry takes as none asked, so the search starts at the user's
    // default language.
    return FindResourceExW(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

namespace {

// The entry behind a handle, when it is one of the module's.
const ResourceEntry* EntryOf(HMODULE module, HRSRC resource) {
    const kv::res::Module* found = kv::res::ModuleOf(module);
    if (found == nullptr || resource == nullptr)
        return nullptr;
    // Compares addresses only, so a handle of another module is refused without being
    // dereferenced.
    for (const ResourceEntry& entry : found->entries) {
        if (reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&entry)) == resource)
            return &entry;
    }
    return nullptr;
}

} // namespace

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* entry = EntryOf(module, resource);
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Points into the module's own bytes: nothing is copied or to be freed, and UnregisterModule
    // ends its life.
    return const_cast<uint8_t*>(entry->data.data());
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* entry = EntryOf(module, resource);
    // 0 stands for an unknown handle as well as for an empty resource.
    return entry ? DWORD(entry->data.size()) : 0;
}

LPVOID LockResource(HGLOBAL loaded) {
    return loaded;
}
