// Opening the host file that a device path was mapped to.
#pragma once

#include <string>

namespace kv::device {
// open(2) of a host path that a device path was just mapped to, confined to
// the device's root: relative to its folder when the device holds that
// folder open (the kernel then walks one name, never a link), else beneath
// the root (device_open.h). The descriptor, or -1 with errno (EXDEV for a
// path outside the root).
int OpenHostFile(const std::string& hostPath, int flags);
} // namespace kv::device
