// Operations on the in-memory registry tree.
#include "platform/device/registry_tree.h"

#include <algorithm>

#include "platform/device/device_state.h"

namespace kv::device {

// Keeps the key tree and the name tables over its lists in step. Lookups go through a key's
// NameIndex, and a change to a list is followed at once by the matching call on its index:
// Appended after a push_back, Removed after an erase, Rebuild after a replacement. A table slot
// holds a position in the list, so a skipped call would make later lookups return the wrong entry.
// Parents own their subkeys, while the way back up is a bare pointer.
const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                            "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

uint32_t HashNoCase(const std::u16string& name) {
    uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a over the folded units
    for (char16_t c : name) {
        hash = (hash ^ FoldCase(c)) * 0x100000001b3ull;
    }
    // Mixes the high half into the low one, so that all 64 bits count in the 32 kept.
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// Needs a table with a free slot, or the probe never ends; Grow sees to that. With 16 slots and a
// hash ending in 5, a name goes to slot 5, or to 7 when 5 and 6 are taken.
void NameIndex::Insert(uint64_t slot) {
    size_t mask = slots_.size() - 1;
    size_t at = (slot >> 32) & mask;
    while (slots_[at] != 0)
        at = (at + 1) & mask;
    slots_[at] = slot;
}

void NameIndex::Grow(size_t names) {
    size_t size = 16;
    // The size stays a power of two, as the masks need: 9 names give 32 slots, 20 give 64.
    while (size < 2 * names)
        size *= 2;
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(size, 0);
    // The mask has changed with the size, so each old slot must find its place again.
    for (uint64_t slot : old) {
        if (slot != 0)
            Insert(slot);
    }
}

void NameIndex::Removed(size_t position) {
    if (slots_.empty())
        return;
    // Zeroing the slot alone would not do: Find stops at the first free slot and would miss names
    // that had probed past it.
    std::vector<uint64_t> kept;
    kept.reserve(slots_.size() / 2);
    auto stored = static_cast<uint32_t>(position + 1);
    for (uint64_t slot : slots_) {
        auto at = static_cast<uint32_t>(slot);
        if (slot == 0 || at == stored)
            continue;
        // Later names move up by one: with position 3 gone (stored as 4), a stored 5 becomes 4.
        // The hash in the high half is untouched, as the low half is at least 2 here.
        kept.push_back(at > stored ? slot - 1 : slot);
    }
    // Must come before Grow, which would otherwise put the old slots back as well.
    slots_.clear();
    if (kept.size() <= kScanned)
        return;
    Grow(kept.size());
    for (uint64_t slot : kept)
        Insert(slot);
}

// Each key that goes with its last owner hands its subkeys to the loop, so
// the depth of the tree never becomes the depth of the stack. A key that an
// open handle keeps has lost its parent: it is deleted, and goes later the
// same way.
RegKey::~RegKey() {
    std::vector<std::shared_ptr<RegKey>> pending = std::move(subkeys);
    while (!pending.empty()) {
        std::shared_ptr<RegKey> key = std::move(pending.back());
        pending.pop_back();
        if (key.use_count() != 1) {
            key->parent = nullptr;
            key->deleted = true;
            continue;
        }
        for (std::shared_ptr<RegKey>& sub : key->subkeys)
            pending.push_back(std::move(sub));
        // Drops the null pointers left by the moves. The key's own destructor would otherwise take
        // them up and, their use_count being 0, write through them.
        key->subkeys.clear();
    }
}

void ResetTree(RegTree* tree) {
    for (int i = 0; i < kRootCount; ++i) {
        tree->roots[i] = std::make_shared<RegKey>();
        std::string name = kRootNames[i];
        tree->roots[i]->name.assign(name.begin(), name.end());
    }
}

RegKey* FindSubkey(const RegKey& key, const std::u16string& name) {
    size_t at = key.subkeyIndex.Find(key.subkeys, name);
    return at == NameIndex::kNone ? nullptr : key.subkeys[at].get();
}

RegKey* AddSubkey(RegKey* key, const std::u16string& name) {
    if (RegKey* existing = FindSubkey(*key, name))
        return existing;
    auto sub = std::make_shared<RegKey>();
    sub->name = name;
    sub->parent = key;
    key->subkeys.push_back(std::move(sub));
    key->subkeyIndex.Appended(key->subkeys);
    // sub was moved from above, so the pointer is taken from the list.
    return key->subkeys.back().get();
}

void RemoveSubkey(RegKey* key, const RegKey* sub) {
    size_t at = key->subkeyIndex.Find(key->subkeys, sub->name);
    // The name may by now belong to another key, so the entry must be this very object.
    if (at == NameIndex::kNone || key->subkeys[at].get() != sub)
        return;
    // This may destroy sub if the list was its last owner; only the position is used from here on.
    key->subkeys.erase(key->subkeys.begin() + static_cast<ptrdiff_t>(at));
    key->subkeyIndex.Removed(at);
}

// The pointer leads into the vector, so adding or removing a value of this key makes it invalid.
RegValue* FindValue(RegKey& key, const std::u16string& name) {
    size_t at = key.valueIndex.Find(key.values, name);
    return at == NameIndex::kNone ? nullptr : &key.values[at];
}

void SetValue(RegKey* key, const std::u16string& name, DWORD type, std::vector<BYTE> data) {
    RegValue* value = FindValue(*key, name);
    if (value == nullptr) {
        key->values.push_back(RegValue{name, type, {}});
        key->valueIndex.Appended(key->values);
        value = &key->values.back();
    }
    // A value that existed keeps its place and its first spelling; only type and data change.
    value->type = type;
    value->data = std::move(data);
}

bool RemoveValue(RegKey* key, const std::u16string& name) {
    size_t at = key->valueIndex.Find(key->values, name);
    if (at == NameIndex::kNone)
        return false;
    key->values.erase(key->values.begin() + static_cast<ptrdiff_t>(at));
    key->valueIndex.Removed(at);
    return true;
}

void RestoreLists(RegKey* key, std::vector<RegValue> values,
                  std::vector<std::shared_ptr<RegKey>> subkeys) {
    key->values = std::move(values);
    key->subkeys = std::move(subkeys);
    // The old tables describe the lists just replaced, so both are hashed anew.
    key->valueIndex.Rebuild(key->values);
    key->subkeyIndex.Rebuild(key->subkeys);
}

size_t DepthOf(const RegKey& key) {
    size_t depth = 0;
    for (const RegKey* k = key.parent; k != nullptr; k = k->parent)
        ++depth;
    return depth;
}

} // namespace kv::device
