// The registered modules and their resource directories.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win32/internal/dialog_template.h"
#include "win32/types.h"

namespace kv::res {

struct ResourceEntry {
    NameOrId type;
    NameOrId name;
    uint16_t language = 0;
    std::span<const uint8_t> data;
};

struct Module {
    std::vector<uint8_t> bytes; // the .res image, owned
    std::vector<ResourceEntry> entries;
};

// The module behind an instance handle; nullptr stands for the program's.
// nullptr when the handle is not a registered module.
const Module* ModuleOf(HINSTANCE instance);
// The resource of a type and name in the language asked, else in the
// user's default language, else a language-neutral one, else the first of
// that name; nullptr when there is none (the last error then tells whether
// the type or the name was missing). Language 0 asks for none.
const ResourceEntry* FindEntry(const Module& module, LPCWSTR name, LPCWSTR type,
                               LANGID language = 0);
// Data of a resource of the module, or an empty span.
std::span<const uint8_t> ResourceData(HINSTANCE instance, LPCWSTR name, LPCWSTR type);
// Drop what was loaded from a module that goes away.
void ForgetMenusOf(const Module* module);
// Whether a resource name (MAKEINTRESOURCE, "#123" or a string) names entry.
bool NameMatches(const NameOrId& entry, LPCWSTR name);

} // namespace kv::res
