// The configuration as one JSON object.
#pragma once

#include <cstdio>

// Writes {"LauncherHeight": ..., ..., "groups": [{"groupname": ..., "ItemCount":
// n, "items": [{"Name": ..., ...}]}, ...]} of LauncherConfig to out, piece by
// piece. False when a write failed.
bool WriteConfigJson(FILE* out);
