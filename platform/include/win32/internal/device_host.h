// Host side of the device: which host folder is the device, and how device
// paths map onto it. Used by the front ends, the tests and the platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "win32/types.h"

namespace kv::device {

// Makes hostDir the device: hostDir/root is "\", hostDir/registry.reg its
// registry (loaded now; a file that cannot be parsed is kept unchanged,
// reported on stderr, and every change to the registry is refused). A missing folder is created
// empty. False on failure.
bool Mount(const std::string& hostDir);
// The mounted device folder, empty when none.
const std::string& MountedDir();
// Host path of a device path: "\" rooted, case-insensitive per component,
// never outside the root; at most 259 characters. nullopt when it cannot map
// (too long, leaves the root). A missing last component keeps its spelling.
std::optional<std::string> HostPath(LPCWSTR devicePath);
// What caches of file contents check a file against: where it is on the
// host, its size, modification time (nanoseconds) and inode.
struct FileIdentity {
    std::string hostPath;
    bool folder = false;
    uint64_t size = 0;
    int64_t modified = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of what a device path names (a link followed; the root is a
// folder); nullopt when it cannot map or does not exist.
std::optional<FileIdentity> IdentifyFile(LPCWSTR devicePath);
// open(2) of a host path that a device path was just mapped to, confined to
// the device's root: relative to its folder when the device holds that
// folder open (the kernel then walks one name, never a link), else beneath
// the root (device_open.h). The descriptor, or -1 with errno (EXDEV for a
// path outside the root).
int OpenHostFile(const std::string& hostPath, int flags);
// The device's clock (GetLocalTime, the current time of the date and time
// texts) runs from start as far as elapsedMs() says, not with the host's:
// the headless driver's virtual clock. A null elapsedMs gives back the host's.
void SetVirtualDeviceClock(const SYSTEMTIME& start, uint32_t (*elapsedMs)());

// UTF-8 <-> UTF-16 at the host boundary.
std::string ToUtf8(LPCWSTR s);
std::u16string FromUtf8(const std::string& s);

} // namespace kv::device

namespace kv::device {
// The default device: $XDG_DATA_HOME (or ~/.local/share)/korvane-setup/device.
std::string DefaultDeviceDir();
// Creates dir from the sample device when dir does not exist yet (the
// sample's attribute list is applied to the copies); *created (if given)
// tells whether it was made now. False on failure.
bool PrepareDefaultDevice(const std::string& dir, const std::string& sampleDir,
                          bool* created = nullptr);
} // namespace kv::device
