// The programs built beside the running one are installed on the device as
// \Windows\NAME.exe: started from the device, they run on the same device,
// screen and zoom.
#pragma once

#include <string>

#include "platform/host/options.h"

namespace kv::host {

void InstallDevicePrograms(const std::string& deviceDir, const Options& options);

} // namespace kv::host
