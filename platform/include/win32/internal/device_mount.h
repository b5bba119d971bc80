// Which host folder is the device. Used by the front ends, the tests and the
// platform.
#pragma once

#include <string>

namespace kv::device {
// Makes hostDir the device: hostDir/root is "\", hostDir/registry.reg its
// registry (loaded now; a file that cannot be parsed is kept unchanged,
// reported on stderr, and every change to the registry is refused). A missing
// folder is created empty. False on failure.
bool Mount(const std::string& hostDir);
// The mounted device folder, empty when none.
const std::string& MountedDir();
} // namespace kv::device
