// The device's fonts: the families built into the device, each drawn by a
// host face standing in for it, and the TrueType files (.ttf, .ttc) the
// device holds in \Windows and in the folder its registry names as its font
// path (HKEY_LOCAL_MACHINE\Software\Microsoft\FontPath, value FontPath).
// The host's other fonts are not the device's: nothing lists them.
#pragma once

#include <string>
#include <vector>

namespace kv::gdi {

struct BuiltInFamily {
    const char* device; // the family's name on the device
    const char* host;   // the host family that draws it
};
// The built-in families, in order ignoring case.
const std::vector<BuiltInFamily>& BuiltInFamilies();
// The host family of a built-in family named face (case ignored); null for
// any other face.
const char* StandInFor(const std::string& face);

struct DeviceFontFile {
    std::string path;                  // the open file itself, /proc/self/fd/N
    std::vector<std::string> families; // of each of its faces, once each
};
// The device's own font files as they are now: each opened confined to the
// device's root, checked to be a regular file and kept open while it stays
// the same file (device, inode, size, modification and change time), so
// that its faces are read from that file whatever its name becomes. At most
// 64 files are held in a run; the files beyond them are not read.
std::vector<DeviceFontFile> DeviceFontFiles();

} // namespace kv::gdi
