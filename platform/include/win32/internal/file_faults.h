// The file layer's fault seam: the n-th write, sync or rename of a file
// replacement (replace_file.h), or the n-th extended attribute written,
// fails with a chosen errno value, so that tests see what a full disk, a
// failing medium, a refused rename or a file system without attributes does
// to the program, without mocks of the program itself.
#pragma once

#include <string>
#include <sys/types.h>

namespace kv::device {

enum class FileStep { kWrite, kSync, kRename, kXattr };

// From now on, the nth step of that kind (1 the next one) fails with error;
// each fault fires once. Several faults may be pending.
void InjectFileFault(FileStep step, int nth, int error);
// Forgets pending faults and restarts the counts.
void ClearFileFaults();
// Parses "STEP:N:ERROR" (STEP write, sync, rename or xattr; N from 1; ERROR a name
// such as ENOSPC or EIO, or a number) and injects it. False on bad text.
bool InjectFileFault(const std::string& text);

// The seam itself: the host calls, or the pending fault (errno set, -1).
ssize_t SeamWrite(int fd, const void* data, size_t size);
int SeamSync(int fd);
int SeamRename(int fromFolder, const char* from, int toFolder, const char* to);
int SeamSetXattr(const char* path, const char* name, const void* value, size_t size);

} // namespace kv::device
