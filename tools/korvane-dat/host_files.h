// The tool's host files: the input read as it is, the output replaced whole.
#pragma once

#include <cstdio>
#include <string>

// Opens path, a regular file, for reading. Null, with the reason on stderr,
// when it cannot be read.
FILE* OpenInput(const std::string& path);
// Whether reading input failed (not just ended); the reason is then on
// stderr.
bool InputFailed(FILE* input, const std::string& path);
// Replaces path whole with the settings file of LauncherConfig, through a
// temporary file of this process beside it (synced, renamed over path, the
// folder synced); leftovers of killed runs are removed. False, with the
// reason on stderr and path as it was, when it cannot be written.
bool WriteSettingsOutput(const std::string& path);
