// How device paths map onto the host folder of the device.
#pragma once

#include <optional>
#include <string>

#include "win32/types.h"

namespace kv::device {
// Host path of a device path: "\" rooted, case-insensitive per component,
// never outside the root; at most 259 characters. nullopt when it cannot map
// (too long, leaves the root). A missing last component keeps its spelling.
std::optional<std::string> HostPath(LPCWSTR devicePath);
} // namespace kv::device
