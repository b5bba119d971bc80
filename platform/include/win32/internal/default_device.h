// The device the editor runs on when no folder is given.
#pragma once

#include <string>

namespace kv::device {
// The default device: $XDG_DATA_HOME (or ~/.local/share)/korvane-setup/device.
std::string DefaultDeviceDir();
// Creates dir from the sample device when dir does not exist yet (the
// sample's attribute list is applied to the copies); *created (if given)
// tells whether it was made now. False on failure.
bool PrepareDefaultDevice(const std::string& dir, const std::string& sampleDir,
                          bool* created = nullptr);
} // namespace kv::device
