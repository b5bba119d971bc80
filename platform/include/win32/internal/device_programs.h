// The programs the front end installs on the device: CreateProcessW of
// their device path starts the host program with the given arguments as a
// process of its own.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace kv::win {

void InstallDeviceProgram(const std::u16string& devicePath, const std::string& hostProgram,
                          const std::vector<std::string>& arguments);

} // namespace kv::win
