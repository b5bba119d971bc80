// The registry in memory, and its text form (a .reg file).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win32/types.h"

namespace kv::device {

struct RegValue {
    std::u16string name; // empty: the key's default value ("@" in the text)
    DWORD type = 0;
    std::vector<BYTE> data;
};

// A key: its name as first spelled, its subkeys and values in the order of
// their creation (or of the file they were read from). Open handles share
// ownership, so a deleted key lives on, marked deleted, until closed.
struct RegKey {
    std::u16string name;
    RegKey* parent = nullptr;
    bool deleted = false;
    FILETIME lastWrite = {0, 0};
    std::vector<std::shared_ptr<RegKey>> subkeys;
    std::vector<RegValue> values;
};

// The four root keys, in the order they are written.
constexpr int kRootCount = 4;
extern const char* const kRootNames[kRootCount]; // "HKEY_CLASSES_ROOT" ...
struct RegTree {
    std::shared_ptr<RegKey> roots[kRootCount];
};
void ResetTree(RegTree* tree);

// Lookup and creation by name, ignoring case.
RegKey* FindSubkey(const RegKey& key, const std::u16string& name);
RegKey* AddSubkey(RegKey* key, const std::u16string& name); // existing or new
RegValue* FindValue(RegKey& key, const std::u16string& name);
void SetValue(RegKey* key, const std::u16string& name, DWORD type, std::vector<BYTE> data);

// Parses the bytes of a .reg file in either of regedit's forms ("REGEDIT4"
// in code page 1252, "Windows Registry Editor Version 5.00" in UTF-16LE) or
// this program's earlier UTF-8 form, into tree, which is reset first. False
// with a message naming the line on error.
bool ParseRegText(const std::string& bytes, RegTree* tree, std::string* error);
// The bytes of tree as "Windows Registry Editor Version 5.00" in UTF-16LE,
// which ParseRegText reads back into an equal tree: every key, empty or not,
// and every value with its exact bytes and type.
std::string FormatRegText(const RegTree& tree);

} // namespace kv::device
