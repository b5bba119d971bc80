// State and helpers shared by the device's files (not part of the contract).
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "win32/internal/device_open.h"
#include "win32/types.h"

namespace kv::device {

// Host folder of the mounted device and its file-system root ("\").
struct MountState {
    std::string dir;
    std::string root;
    std::string realRoot; // root with symlinks resolved, for confinement checks
};
MountState& Mounted();

// Maps an errno value of a failed host call to a Win32 error code.
DWORD ErrorFromErrno(int error);

// A host time as a FILETIME (100-nanosecond units since 1601-01-01 UTC).
inline FILETIME FileTimeOf(const timespec& t) {
    int64_t ticks = (static_cast<int64_t>(t.tv_sec) + 11644473600LL) * 10000000LL + t.tv_nsec / 100;
    if (ticks < 0)
        ticks = 0;
    return FILETIME{static_cast<DWORD>(ticks),
                    static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

// Simple case folding of one UTF-16 unit (the device compares names this way).
WCHAR FoldCase(WCHAR c);
bool EqualNoCase(const std::u16string& a, const std::u16string& b);

// Device names (device_names.cpp): whether one unit may stand in a name;
// whether a name is one the device can have; and the device name of a host
// name, false when the host name is none the device can have (not UTF-8,
// too long, or holding a unit no device name holds).
bool IsDeviceNameUnit(WCHAR c);
bool IsDeviceName(std::u16string_view name);
bool DeviceNameOf(const std::string& hostName, std::u16string* name);

// Loads the registry file into memory (registry.cpp).
void LoadRegistry(const std::string& file);

} // namespace kv::device

namespace kv::device {

// DOS attribute bits kept in the user.DOSATTRIB extended attribute, stored
// as the text "0x<hex>" (the Samba and Wine convention).
constexpr DWORD kXattrBits = 0x2 /*hidden*/ | 0x4 /*system*/;
// The DOS bits stored for hostPath (0 when it has none or the file system
// keeps no extended attributes).
DWORD ReadDosBits(const std::string& hostPath);
// The same for a file whose state st was just looked up (a link followed):
// the bits read before are given while its change time stands; else read
// from fd when it is open on that file (no path walked again).
DWORD ReadDosBits(const std::string& hostPath, const struct stat& st, int fd = -1);
// Forgets the bits kept by the above.
void ForgetKnownDosBits();
// Whether a file time is at least two seconds old: a change since then
// shows as a new time, since the clock has ticked.
bool Settled(const timespec& time);
// Stores bits (only kXattrBits are kept; 0 removes the attribute). False
// with the last error set when the file system cannot keep them.
bool WriteDosBits(const std::string& hostPath, DWORD bits);
// Whether the folder's file system keeps user extended attributes.
bool XattrSupported(const std::string& hostDir);
// Read-only: the owner's write permission is off.
bool IsReadOnlyMode(unsigned mode);

// The host path of a device path, or false with ERROR_PATH_NOT_FOUND set.
bool MapPath(LPCWSTR devicePath, std::string* hostPath);
// HostPath, and in *last the stat of what the path names (a link followed),
// st_mode 0 when it does not exist or is the root. last may be null.
std::optional<std::string> HostPathAndStat(LPCWSTR devicePath, struct stat* last);
// Forgets the folders held open and their names, and the DOS bits kept.
void ForgetKeptFolders();

// LocateDevicePath's own walk (host_path.cpp); LocateDevicePath gives what
// it found for a path again while a file-state pass lives
// (file_state_pass.cpp), and ForgetPassPlaces drops that.
std::optional<DevicePlace> LocateDevicePathNow(LPCWSTR devicePath, int* why);
void ForgetPassPlaces();
// LocateDevicePath without a copy: while a pass lives, what the pass keeps
// (valid until it ends); else, or without memory to keep it, *now.
const std::optional<DevicePlace>&
LocatedDevicePath(LPCWSTR devicePath, std::optional<DevicePlace>* now, int* why = nullptr);

} // namespace kv::device
