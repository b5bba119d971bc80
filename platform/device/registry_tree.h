// The registry in memory, and its text form (a .reg file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device_state.h"
#include "win32/types.h"

namespace kv::device {

// The registry's own limits: the longest key name and value name, and how
// deep keys nest below their root key.
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;
constexpr size_t kMaxKeyDepth = 512;

struct RegValue {
    std::u16string name; // empty: the key's default value ("@" in the text)
    DWORD type = 0;
    std::vector<BYTE> data;
};
struct RegKey;

// The hash of a name ignoring case: equal for names that EqualNoCase holds equal.
uint32_t HashNoCase(const std::u16string& name);

// Positions in a list of names (a key's subkeys or its values), found by
// name ignoring case in constant time: an open-addressed table of each
// name's hash and position, made once the list outgrows a few names (a
// shorter list is searched in turn). Adding at the end takes constant time
// (amortized); a removal rebuilds the table from the hashes it holds, a list
// replaced whole is hashed anew.
class NameIndex {
  public:
    static constexpr size_t kNone = SIZE_MAX;
    // The position of name in list, or kNone.
    template <class List> size_t Find(const List& list, const std::u16string& name) const;
    // The list got one name at its end.
    template <class List> void Appended(const List& list);
    // The list lost the name at position.
    void Removed(size_t position);
    // The list was replaced whole.
    template <class List> void Rebuild(const List& list);

  private:
    static constexpr size_t kScanned = 8; // lists up to this long have no table
    void Insert(uint64_t slot);
    void Grow(size_t names);
    // hash << 32 | (position + 1), 0 free; empty, or one slot taken for
    // each name of the list and at least as many free.
    std::vector<uint64_t> slots_;
};

// A key: its name as first spelled, its subkeys and values in the order of
// their creation (or of the file they were read from), each list with its
// index by name. Open handles share ownership, so a deleted key lives on,
// marked deleted, until closed. Only the functions below change the lists.
struct RegKey {
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey(); // iterative: a key however deep goes without deep recursion

    std::u16string name;
    RegKey* parent = nullptr;
    bool deleted = false;
    FILETIME lastWrite = {0, 0};
    std::vector<std::shared_ptr<RegKey>> subkeys;
    std::vector<RegValue> values;
    NameIndex subkeyIndex, valueIndex;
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
// Removes sub from key's subkeys (without marking it deleted).
void RemoveSubkey(RegKey* key, const RegKey* sub);
RegValue* FindValue(RegKey& key, const std::u16string& name);
void SetValue(RegKey* key, const std::u16string& name, DWORD type, std::vector<BYTE> data);
// False when key has no value of that name.
bool RemoveValue(RegKey* key, const std::u16string& name);
// Puts back lists taken before a change (their indexes are rebuilt).
void RestoreLists(RegKey* key, std::vector<RegValue> values,
                  std::vector<std::shared_ptr<RegKey>> subkeys);
// How many levels below its root key key stands (a root key: 0).
size_t DepthOf(const RegKey& key);

// Parses the bytes of a .reg file in either of regedit's forms ("REGEDIT4"
// in code page 1252, "Windows Registry Editor Version 5.00" in UTF-16LE) or
// this program's earlier UTF-8 form, into tree, which is reset first. False
// with a message naming the line on error, a file beyond the registry's
// limits included.
// The bytes are let go once decoded.
bool ParseRegText(std::string bytes, RegTree* tree, std::string* error);
// The bytes of tree as "Windows Registry Editor Version 5.00" in UTF-16LE,
// which ParseRegText reads back into an equal tree: every key, empty or not,
// and every value with its exact bytes and type.
std::string FormatRegText(const RegTree& tree);

// ---- NameIndex's templates --------------------------------------------------

inline const std::u16string& NameOf(const RegValue& value) {
    return value.name;
}
inline const std::u16string& NameOf(const std::shared_ptr<RegKey>& key) {
    return key->name;
}

template <class List> size_t NameIndex::Find(const List& list, const std::u16string& name) const {
    if (slots_.empty()) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (EqualNoCase(NameOf(list[i]), name))
                return i;
        }
        return kNone;
    }
    uint32_t hash = HashNoCase(name);
    size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        uint64_t slot = slots_[at];
        if (slot == 0)
            return kNone;
        size_t position = static_cast<uint32_t>(slot) - 1;
        if (slot >> 32 == hash && EqualNoCase(NameOf(list[position]), name))
            return position;
    }
}

template <class List> void NameIndex::Appended(const List& list) {
    if (list.size() <= kScanned)
        return;
    if (slots_.empty()) {
        Rebuild(list);
        return;
    }
    if (2 * list.size() > slots_.size())
        Grow(list.size());
    Insert(uint64_t{HashNoCase(NameOf(list.back()))} << 32 | list.size());
}

template <class List> void NameIndex::Rebuild(const List& list) {
    slots_.clear();
    if (list.size() <= kScanned)
        return;
    Grow(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        Insert(uint64_t{HashNoCase(NameOf(list[i]))} << 32 | (i + 1));
}

} // namespace kv::device
