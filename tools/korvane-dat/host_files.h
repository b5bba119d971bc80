// The tool's host files: the input read as it is, the output replaced whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Opens path, a regular file of at most maxBytes, for reading, without
// blocking on a FIFO or device. Null, with the reason on stderr ("larger
// than LIMIT" for a larger file), when it cannot be read.
FILE* OpenInput(const std::string& path, uint64_t maxBytes, const char* limit);
// Whether reading input failed (not just ended); the reason is then on
// stderr.
bool InputFailed(FILE* input, const std::string& path);
// Replaces path whole with the settings file of LauncherConfig, through a
// temporary file of this process beside it (synced, renamed over path, the
// folder synced); leftovers of killed runs are removed. OUTPUT_WRITTEN;
// OUTPUT_FAILED, with the reason on stderr and path as it was, when it cannot
// be written; OUTPUT_UNSYNCED, with a warning on stderr, when path holds the
// new contents but its folder could not be synced, so that a crash may still
// bring the old file back.
int WriteSettingsOutput(const std::string& path);
#define OUTPUT_FAILED 0
#define OUTPUT_WRITTEN 1
#define OUTPUT_UNSYNCED 2
