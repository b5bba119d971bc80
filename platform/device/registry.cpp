// The registry API on the in-memory tree, kept in the device's registry.reg
// and shared with the device's other programs.
//
// As on Windows CE, the access mask is not checked. Subkeys and values are
// enumerated in the order of their creation (for a loaded file: the order of
// the file, which is written in that same order).
//
// The file is the registry; the tree is this program's reading of it. Every
// call first looks at the file's stamp and reads the file again when another
// program has replaced or changed it, so it sees the others' changes; open
// handles then lead to the same keys in the new reading, or are deleted
// with them. A change takes the device's registry lock, reads the file again
// if it changed, makes the change, writes the whole file anew (beside it,
// then renamed over it) and lets the lock go: no program's change is lost.
// A change that cannot be written is undone and its call returns the error,
// so memory and file never disagree. A file that cannot be read or parsed is
// left untouched and every change to the registry is refused until the file
// is one that reads; reading goes on from what was read last.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "platform/device/device_state.h"
#include "platform/device/registry_file.h"
#include "platform/device/registry_tree.h"
#include "win32/device.h"
#include "win32/internal/device_open.h"
#include "win32/internal/file_errors.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/program_name.h"
#include "win32/internal/replace_file.h"

namespace kv::device {

namespace {

const char kFileName[] = "registry.reg";

struct Registry {
    RegTree tree;
    std::string file;    // host path of the registry file; empty: the registry is in memory only
    HeldFolder folder;   // the device folder: where the file is read and replaced, the lock
    FileStamp read;      // of the file the tree was read from
    bool frozen = false; // that file could not be read: never written
    std::map<uintptr_t, std::shared_ptr<RegKey>> handles;
    // Counts up and is not reset by LoadRegistry, so a handle from before a reload is not mistaken
    // for a newer one.
    uintptr_t nextHandle = 0x1000;
};

// The roots are built on first use, so the calls work even before LoadRegistry has run. ResetTree
// fills all the roots together, so testing the first one is enough.
Registry& State() {
    static Registry registry;
    if (!registry.tree.roots[0])
        ResetTree(&registry.tree);
    return registry;
}

int FolderFd() {
    const HeldFolder& folder = State().folder;
    return folder ? folder->fd : -1;
}

FILETIME Now() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return FileTimeOf(ts);
}

// The key in fresh at the place of key in the tree read before, or null.
std::shared_ptr<RegKey> SamePlaceIn(const RegTree& fresh, const RegKey* key) {
    std::vector<const std::u16string*> names;
    while (key->parent != nullptr) {
        names.push_back(&key->name);
        key = key->parent;
    }
    const RegTree& old = State().tree;
    std::shared_ptr<RegKey> found;
    for (int i = 0; i < kRootCount; ++i) {
        if (old.roots[i].get() == key)
            found = fresh.roots[i];
    }
    for (size_t i = names.size(); found && i-- > 0;) {
        size_t at = found->subkeyIndex.Find(found->subkeys, *names[i]);
        found = at == NameIndex::kNone ? nullptr : found->subkeys[at];
    }
    return found;
}

// Makes fresh the registry: every open handle goes to the key at its place,
// or is deleted when fresh has none there.
void Adopt(RegTree* fresh) {
    Registry& r = State();
    for (auto& [value, key] : r.handles) {
        if (key->deleted)
            continue;
        std::shared_ptr<RegKey> same = SamePlaceIn(*fresh, key.get());
        if (same)
            key = std::move(same);
        else
            key->deleted = true;
    }
    for (int i = 0; i < kRootCount; ++i)
        std::swap(r.tree.roots[i], fresh->roots[i]);
}

// Reads the file into the tree, the last stamp taken. A file that cannot be
// read or parsed freezes the registry (said once, on stderr) and leaves the
// tree as it was read before.
void ReadFile() {
    Registry& r = State();
    std::string bytes, why;
    FileStamp stamp;
    RegTree fresh;
    bool read = false;
    bool grown = kv::crt::Grown(0, [&] {
        if (!ReadRegistryFile(FolderFd(), kFileName, &bytes, &stamp, &why))
            return;
        if (stamp.error == ENOENT) {
            ResetTree(&fresh); // no file: an empty registry
        } else if (!kv::crt::RoomToGrow(bytes.size() * 4)) {
            why = std::strerror(ENOMEM);
            return;
        } else if (!ParseRegText(std::move(bytes), &fresh, &why)) {
            why = "it cannot be parsed: " + why;
            return;
        }
        read = true;
    });
    if (!grown) {
        read = false;
        stamp = StampOf(FolderFd(), kFileName);
        why = std::strerror(ENOMEM);
    }
    r.read = stamp;
    if (!read) {
        r.frozen = true;
        std::fprintf(stderr,
                     "%s: cannot read the registry %s (%s); it is left as it is and "
                     "changes to the registry are refused\n",
                     kv::ProgramName(), r.file.c_str(), why.c_str());
        return;
    }
    r.frozen = false;
    Adopt(&fresh);
}

// Reads the file again when it is not the one the tree was read from.
void Refresh() {
    Registry& r = State();
    if (r.folder && !SameStamp(StampOf(FolderFd(), kFileName), r.read))
        ReadFile();
}

// A change in the making: the lock held and the tree brought up to date.
// error says why the change must not be made, when it must not.
struct Change {
    RegistryLock lock{FolderFd()};
    LONG error = ERROR_SUCCESS;
    Change() {
        Refresh();
        if (lock.Error() != 0) {
            std::fprintf(stderr,
                         "%s: the registry %s cannot be changed, another program "
                         "holds its lock (%s)\n",
                         kv::ProgramName(), State().file.c_str(), std::strerror(lock.Error()));
            error = ERROR_LOCK_VIOLATION;
        } else if (State().frozen) {
            error = ERROR_REGISTRY_CORRUPT;
        }
    }
};

// Writes the tree to the file: ERROR_SUCCESS, or the error that kept it from
// being stored.
LONG Store() {
    Registry& r = State();
    if (r.frozen)
        return ERROR_REGISTRY_CORRUPT;
    if (r.file.empty())
        return ERROR_SUCCESS;
    std::string text = FormatRegText(r.tree);
    Replacement replacement;
    int error = BeginReplacementAt(PathEnd{r.folder, kFileName}, r.file, &replacement);
    if (error == 0)
        error = WriteReplacement(&replacement, text.data(), text.size());
    if (error == 0)
        error = CommitReplacement(&replacement);
    else
        AbandonReplacement(&replacement);
    // A failure after the rename (the folder's sync) leaves the new text in place.
    if (error == 0 || replacement.replaced)
        r.read = StampOf(FolderFd(), kFileName);
    if (error == 0)
        return ERROR_SUCCESS;
    if (replacement.replaced) {
        std::fprintf(stderr,
                     "%s: the registry %s is written, but its folder could not be "
                     "synced (%s)\n",
                     kv::ProgramName(), r.file.c_str(), FileErrorText(error));
        return ERROR_SUCCESS;
    }
    std::fprintf(stderr, "%s: cannot write the registry %s: %s\n", kv::ProgramName(),
                 r.file.c_str(), FileErrorText(error));
    return static_cast<LONG>(ErrorFromErrno(error));
}

void SetDeleted(RegKey* key, bool deleted) {
    std::vector<RegKey*> pending{key};
    while (!pending.empty()) {
        RegKey* k = pending.back();
        pending.pop_back();
        k->deleted = deleted;
        for (auto& sub : k->subkeys)
            pending.push_back(sub.get());
    }
}

// What a change of one key's values or subkeys replaces, put back when the
// change cannot be stored.
struct KeyBefore {
    RegKey* key;
    FILETIME lastWrite;
    std::vector<RegValue> values;
    // Copies of the shared pointers, not of the keys. They keep a subkey that is removed from the
    // tree alive until the change is stored or undone.
    std::vector<std::shared_ptr<RegKey>> subkeys;
};

// Has to be taken before the first edit of the key, since StoreChange restores exactly what is
// captured here.
KeyBefore Before(RegKey* key) {
    return KeyBefore{key, key->lastWrite, key->values, key->subkeys};
}

// Stores the change made to before.key (stamped now); when it cannot be
// stored, the key is put back as it was, its deleted subkeys alive again.
LONG StoreChange(KeyBefore before) {
    FILETIME now = Now();
    before.key->lastWrite = now;
    LONG result = Store();
    if (result == ERROR_SUCCESS)
        return result;
    RegKey* key = before.key;
    key->lastWrite = before.lastWrite;
    RestoreLists(key, std::move(before.values), std::move(before.subkeys));
    for (auto& sub : key->subkeys)
        SetDeleted(sub.get(), false);
    return result;
}

// The key behind a handle, or null with the error in *error.
RegKey* KeyOf(HKEY handle, LONG* error) {
    Registry& r = State();
    auto value = reinterpret_cast<uintptr_t>(handle);
    // Root handles are fixed numbers and have no entry in the table. 0x80000002 gives index 2,
    // which is HKEY_LOCAL_MACHINE in kRootNames.
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount)
        return r.tree.roots[value - 0x80000000u].get();
    auto it = r.handles.find(value);
    if (it == r.handles.end()) {
        *error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    // The table still owns a deleted key, so the pointer is valid, but the key is no longer in the
    // tree and a change to it would not reach the file.
    if (it->second->deleted) {
        *error = ERROR_KEY_DELETED;
        return nullptr;
    }
    return it->second.get();
}

std::shared_ptr<RegKey> SharedOf(RegKey* key) {
    if (key->parent == nullptr) {
        for (auto& root : State().tree.roots) {
            if (root.get() == key)
                return root;
        }
        return nullptr;
    }
    const RegKey& parent = *key->parent;
    size_t at = parent.subkeyIndex.Find(parent.subkeys, key->name);
    return at == NameIndex::kNone ? nullptr : parent.subkeys[at];
}

// Every open gets its own number, even for a key that is already open, so closing one handle
// leaves the others usable.
HKEY NewHandle(RegKey* key) {
    Registry& r = State();
    uintptr_t value = r.nextHandle++;
    r.handles[value] = SharedOf(key);
    return reinterpret_cast<HKEY>(value);
}

// The "\"-separated components of a subkey path; empty components are passed
// over. False when a name cannot be a key name.
bool SplitKeyPath(LPCWSTR path, std::vector<std::u16string>* parts) {
    // A null path gives no components, which makes the callers that accept it work on the key
    // itself.
    if (path == nullptr)
        return true;
    std::u16string part;
    for (size_t i = 0;; ++i) {
        WCHAR c = path[i];
        // The terminator is handled like a separator, so the last component is checked and added
        // too. The path \Software\\App gives Software and App.
        if (c == u'\\' || c == 0) {
            if (part.size() > kMaxKeyName)
                return false;
            if (!part.empty())
                parts->push_back(part);
            part.clear();
            if (c == 0)
                return true;
            continue;
        }
        if (c == u'\r' || c == u'\n')
            return false; // the registry file cannot hold these in key names
        part += c;
    }
}

// With no components this returns the starting key.
RegKey* Walk(RegKey* key, const std::vector<std::u16string>& parts) {
    for (const std::u16string& part : parts) {
        key = FindSubkey(*key, part);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

size_t NameLength(LPCWSTR s) {
    size_t n = 0;
    while (s != nullptr && s[n] != 0)
        ++n;
    return n;
}

// Copies name into out (capacity *length units with the terminator).
LONG CopyName(const std::u16string& name, LPWSTR out, DWORD* length) {
    if (out == nullptr || length == nullptr)
        return ERROR_INVALID_PARAMETER;
    // The terminator counts towards the capacity but not towards the length returned: "Run" needs
    // *length to be 4 and sets it to 3. When the buffer is too small, neither it nor *length is
    // changed.
    if (name.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
    out[name.size()] = 0;
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies data into out; *size is the capacity in, the size out.
LONG CopyData(const std::vector<BYTE>& data, BYTE* out, DWORD* size) {
    // Without a buffer this is a size query, and it succeeds. A buffer that is too small also gets
    // the needed size, but with ERROR_MORE_DATA.
    if (out == nullptr) {
        if (size != nullptr)
            *size = static_cast<DWORD>(data.size());
        return ERROR_SUCCESS;
    }
    if (size == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (*size < data.size()) {
        *size = static_cast<DWORD>(data.size());
        return ERROR_MORE_DATA;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!data.empty())
        std::memcpy(out, data.data(), data.size());
    *size = static_cast<DWORD>(data.size());
    return ERROR_SUCCESS;
}

} // namespace

void LoadRegistry(const std::string& file) {
    Registry& r = State();
    r.handles.clear();
    r.file = file;
    r.frozen = false;
    r.read = FileStamp();
    ResetTree(&r.tree);
    size_t slash = file.rfind('/');
    std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    // Not O_PATH: the lock is taken on it.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    r.folder = fd >= 0 ? std::make_shared<const FolderHandle>(fd) : nullptr;
    if (!r.folder) {
        r.frozen = true;
        std::fprintf(stderr,
                     "%s: cannot open the device folder %s (%s); changes to the "
                     "registry are refused\n",
                     kv::ProgramName(), folder.c_str(), std::strerror(errno));
        return;
    }
    ReadFile();
}

} // namespace kv::device

using namespace kv::device;

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*keyClass*/,
                     DWORD /*options*/, REGSAM /*access*/, void* /*security*/, HKEY* result,
                     DWORD* disposition) {
    Change change;
    LONG error = ERROR_SUCCESS;
    RegKey* parent = KeyOf(key, &error);
    if (parent == nullptr)
        return error;
    std::vector<std::u16string> parts;
    if (result == nullptr || !SplitKeyPath(subKey, &parts))
        return ERROR_INVALID_PARAMETER;
    RegKey* target = parent;
    size_t existing = 0;
    while (existing < parts.size() && FindSubkey(*target, parts[existing]) != nullptr)
        target = FindSubkey(*target, parts[existing++]);
    bool created = existing < parts.size();
    if (created) {
        if (change.error != ERROR_SUCCESS)
            return change.error;
        if (DepthOf(*target) + parts.size() - existing > kMaxKeyDepth)
            return ERROR_INVALID_PARAMETER;
        KeyBefore before = Before(target);
        FILETIME now = Now();
        for (size_t i = existing; i < parts.size(); ++i) {
            target = AddSubkey(target, parts[i]);
            target->lastWrite = now;
        }
        LONG stored = StoreChange(std::move(before));
        if (stored != ERROR_SUCCESS)
            return stored;
    }
    *result = NewHandle(target);
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD /*options*/, REGSAM /*access*/, HKEY* result) {
    Refresh();
    LONG error = ERROR_SUCCESS;
    RegKey* parent = KeyOf(key, &error);
    if (parent == nullptr)
        return error;
    std::vector<std::u16string> parts;
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (!SplitKeyPath(subKey, &parts))
        return ERROR_FILE_NOT_FOUND;
    RegKey* target = Walk(parent, parts);
    if (target == nullptr)
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(target);
    return ERROR_SUCCESS;
}

// Closing a root does nothing and succeeds. Other handles are erased without KeyOf, so one on a
// deleted key can still be closed, which releases its share of that key.
LONG RegCloseKey(HKEY key) {
    auto value = reinterpret_cast<uintptr_t>(key);
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount)
        return ERROR_SUCCESS;
    return State().handles.erase(value) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    Change change;
    LONG error = ERROR_SUCCESS;
    RegKey* parent = KeyOf(key, &error);
    if (parent == nullptr)
        return error;
    std::vector<std::u16string> parts;
    if (subKey == nullptr || !SplitKeyPath(subKey, &parts))
        return ERROR_INVALID_PARAMETER;
    if (change.error != ERROR_SUCCESS)
        return change.error;
    RegKey* target = Walk(parent, parts);
    if (target == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (target->parent == nullptr)
        return ERROR_ACCESS_DENIED; // a root key
    RegKey* owner = target->parent;
    KeyBefore before = Before(owner);
    SetDeleted(target, true);
    RemoveSubkey(owner, target);
    return StoreChange(std::move(before));
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD* classLength, DWORD* /*reserved*/,
                      DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                      DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptor,
                      FILETIME* lastWrite) {
    Refresh();
    LONG error = ERROR_SUCCESS;
    RegKey* k = KeyOf(key, &error);
    if (k == nullptr)
        return error;
    if (keyClass != nullptr) {
        if (classLength == nullptr || *classLength < 1)
            return ERROR_MORE_DATA;
        keyClass[0] = 0;
    }
    if (classLength != nullptr)
        *classLength = 0;
    size_t longestKey = 0, longestName = 0, largestData = 0;
    for (const auto& sub : k->subkeys)
        longestKey = std::max(longestKey, sub->name.size());
    for (const RegValue& value : k->values) {
        longestName = std::max(longestName, value.name.size());
        largestData = std::max(largestData, value.data.size());
    }
    struct Out {
        DWORD* field;
        size_t value;
    } outs[] = {{subKeys, k->subkeys.size()},
                {maxSubKeyLength, longestKey},
                {maxClassLength, 0},
                {values, k->values.size()},
                {maxValueNameLength, longestName},
                {maxValueLength, largestData},
                {securityDescriptor, 0}};
    for (const Out& out : outs) {
        if (out.field != nullptr)
            *out.field = static_cast<DWORD>(out.value);
    }
    if (lastWrite != nullptr)
        *lastWrite = k->lastWrite;
    return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* /*reserved*/,
                   LPWSTR keyClass, DWORD* classLength, FILETIME* lastWrite) {
    Refresh();
    LONG error = ERROR_SUCCESS;
    RegKey* k = KeyOf(key, &error);
    if (k == nullptr)
        return error;
    if (index >= k->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    const RegKey& sub = *k->subkeys[index];
    LONG result = CopyName(sub.name, name, nameLength);
    if (result != ERROR_SUCCESS)
        return result;
    if (keyClass != nullptr && classLength != nullptr && *classLength > 0)
        keyClass[0] = 0;
    if (classLength != nullptr)
        *classLength = 0;
    if (lastWrite != nullptr)
        *lastWrite = sub.lastWrite;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD size) {
    Change change;
    LONG error = ERROR_SUCCESS;
    RegKey* k = KeyOf(key, &error);
    if (k == nullptr)
        return error;
    if ((data == nullptr && size > 0) || NameLength(name) > kMaxValueName)
        return ERROR_INVALID_PARAMETER;
    if (change.error != ERROR_SUCCESS)
        return change.error;
    KeyBefore before = Before(k);
    std::vector<BYTE> bytes(data, data + (data != nullptr ? size : 0));
    SetValue(k, name != nullptr ? std::u16string(name) : std::u16string(), type, std::move(bytes));
    return StoreChange(std::move(before));
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* size) {
    Refresh();
    LONG error = ERROR_SUCCESS;
    RegKey* k = KeyOf(key, &error);
    if (k == nullptr)
        return error;
    RegValue* value = FindValue(*k, name != nullptr ? std::u16string(name) : std::u16string());
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = value->type;
    return CopyData(value->data, data, size);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* /*reserved*/,
                   DWORD* type, BYTE* data, DWORD* dataSize) {
    Refresh();
    LONG error = ERROR_SUCCESS;
    RegKey* k = KeyOf(key, &error);
    if (k == nullptr)
        return error;
    if (index >= k->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& value = k->values[index];
    LONG result = CopyName(value.name, name, nameLength);
    if (result != ERROR_SUCCESS)
        return result;
    if (type != nullptr)
        *type = value.type;
    return CopyData(value.data, data, dataSize);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    Change change;
    LONG error = ERROR_SUCCESS;
    RegKey* k = KeyOf(key, &error);
    if (k == nullptr)
        return error;
    if (change.error != ERROR_SUCCESS)
        return change.error;
    std::u16string wanted = name != nullptr ? std::u16string(name) : std::u16string();
    if (FindValue(*k, wanted) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    KeyBefore before = Before(k);
    RemoveValue(k, wanted);
    return StoreChange(std::move(before));
}
