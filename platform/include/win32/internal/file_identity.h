// What caches of file contents check a file against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "win32/types.h"

namespace kv::device {
// Where a file is on the host, its size, modification and change time
// (nanoseconds; the change time no program can set back), inode and device.
struct FileIdentity {
    std::string hostPath;
    bool folder = false;
    bool regular = false; // a regular file (not a folder, FIFO, device or socket)
    uint64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of what a device path names (a link followed; the root is a
// folder); nullopt when it cannot map or does not exist.
std::optional<FileIdentity> IdentifyFile(LPCWSTR devicePath);
} // namespace kv::device
