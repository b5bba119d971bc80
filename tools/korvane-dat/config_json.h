// The configuration as one JSON object.
#pragma once

#include <string>

// {"LauncherHeight": ..., ..., "groups": [{"groupname": ..., "ItemCount": n,
// "items": [{"Name": ..., ...}]}, ...]} of LauncherConfig.
std::string ConfigJson();
