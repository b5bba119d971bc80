// A second reader of "Windows Registry Editor Version 5.00" files, written
// for the tests from the grammar regedit exports (UTF-16LE with its
// byte-order mark, CR LF, hex lines continued with "\" and two blanks), and
// the registry file's form for expected texts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/device/registry_tree.h"

namespace kv::test {

struct GenuineValue {
    std::u16string name; // empty: the default value, "@"
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const GenuineValue& o) const {
        return name == o.name && type == o.type && data == o.data;
    }
};

// Key path ("HKEY_CURRENT_USER\Software\...") -> its values in file order.
using GenuineKeys = std::map<std::u16string, std::vector<GenuineValue>>;

struct GenuineFile {
    bool ok = false;
    std::string error;        // what broke the grammar, and on which line
    GenuineKeys keys;         // every key line of the file
    size_t widestHexLine = 0; // columns of the widest line of hex data, "\" included
};

// Reads bytes strictly: anything outside the grammar fails with a message.
GenuineFile ReadGenuine(const std::string& bytes);

// The keys of a tree as the file names them: each key below a root, and a
// root that has values or subkeys.
GenuineKeys KeysOf(const kv::device::RegTree& tree);

// keys without the keys that have no values and only stand for the path of
// a key below them (a file may or may not spell those out).
GenuineKeys WithoutBareParents(const GenuineKeys& keys);

// The bytes of a registry file in the form the device writes: "\n" in lines
// becomes CR LF, the text UTF-16LE after a byte-order mark.
std::string DeviceRegFile(const std::string& utf8Lines);

// A printable form of keys for failure messages.
std::string Describe(const GenuineKeys& keys);

} // namespace kv::test
