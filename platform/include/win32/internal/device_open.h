// Opening host files beneath a folder held open, confined by the kernel:
// openat2 with RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS where the kernel has
// it, else (and for absolute links that lead back inside) a walk of one name
// at a time, each opened with O_NOFOLLOW, links read and followed in place,
// ".." never above the base. Nothing is resolved through a path string that
// the host walks again later: a name swapped for a link between a check and
// an open is refused, never followed out.
//
// And device paths resolved once to the folder that holds their last name,
// held open, so that every open, replacement and listing of the device
// happens relative to that folder.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "win32/types.h"

namespace kv::device {

// A host folder held open (O_PATH), closed with its last owner.
struct FolderHandle {
    int fd = -1;
    explicit FolderHandle(int held) : fd(held) {}
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
};
using HeldFolder = std::shared_ptr<const FolderHandle>;

// The base a walk may not leave: its folder held open, and its absolute host
// path, which an absolute link must begin with to lead back inside ("/" for
// a base that is the whole host).
struct Confinement {
    HeldFolder folder;
    std::string absolute;
};
// hostFolder held open as a confinement (folder null when it cannot be opened).
Confinement ConfineTo(const std::string& hostFolder);
// Whether the kernel's own resolution (openat2) is used; tests of the walk
// that stands in for it where the kernel lacks it turn it off.
void UseKernelResolution(bool use);

// open(2) of relative below base, never leaving it (flags as for openat;
// O_CLOEXEC is added). The descriptor, or -1 with errno: EXDEV for a path
// or link that leads out, ELOOP for too many links.
int OpenBeneath(const Confinement& base, const std::string& relative, int flags, mode_t mode = 0);

// Where a path below base ends: the folder that holds its last name (held
// open) and that name, a link there followed while followLast, else kept;
// an empty name when the path ends in a folder without a name of its own
// (the base, "." or ".."). The name need not exist. 0, or the errno of the
// failure.
struct PathEnd {
    HeldFolder folder;
    std::string name;
};
int ResolveBeneath(const Confinement& base, const std::string& relative, bool followLast,
                   PathEnd* end);
// open(2) of a path's end: relative to its folder, the last name never
// followed (a name that has become a link gives ELOOP).
int OpenPathEnd(const PathEnd& end, int flags, mode_t mode = 0);

// A path of an open file itself ("/proc/self/fd/N"), for the calls that take
// only paths (extended attributes, permissions): the file it was opened
// as, whatever its names become. hostPath where the host has no /proc.
std::string PathOfOpenFile(int fd, const std::string& hostPath);

// The mounted device's root as a confinement (folder null when none is mounted).
Confinement DeviceRoot();

// A device path resolved: the host path it names (for messages and as a key
// of caches), the folder that holds its last name, and what it names.
struct DevicePlace {
    std::string hostPath;
    HeldFolder folder;    // holds name; null for the root
    std::string name;     // its host spelling; empty for the root
    std::string relative; // host path below the root ("" for the root)
    bool link = false;    // name is a symbolic link, leading inside the root
    struct stat st {};    // what it names, a link followed; st_mode 0 when missing
};
// The place of a device path: case-insensitive per component, never outside
// the root (a link leading out or nowhere maps nowhere), at most 259
// characters; nullopt when it cannot map, with *why (when given) the reason:
// kLeadsOutside (file_errors.h), ENAMETOOLONG, ELOOP, else ENOENT.
std::optional<DevicePlace> LocateDevicePath(LPCWSTR devicePath, int* why = nullptr);
// open(2) of what a place names, confined to the root: relative to its held
// folder; a link (or a name that has become one) beneath the root.
int OpenDevicePlace(const DevicePlace& place, int flags, mode_t mode = 0);

} // namespace kv::device
