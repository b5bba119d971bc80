// Files the programs read (the settings file, icons, bitmaps, shortcut
// files, the registry file, a host tool's input), all opened one way:
// without blocking (a FIFO or a device never hangs the reader), never as a
// controlling terminal, closed on exec; checked to be a regular file before
// a byte is read, and bounded in size before anything is allocated for
// them. Failures come as errno values: kNotRegularFile (file_errors.h) for
// a folder, FIFO, device or socket, EFBIG for a file beyond the bound,
// kLeadsOutside for a device path whose link leads out, else the host's.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "win32/internal/file_errors.h"
#include "win32/types.h"

namespace kv::device {

constexpr uint64_t kAnySize = UINT64_MAX;

// A host file given by its path: the user's own (a host tool's argument)
// with followLinks, else not followed at its last name (a file kept beside
// a device, such as its registry). The descriptor (*st its state), or -1
// with errno.
int OpenRegularFile(const std::string& hostPath, bool followLinks, uint64_t maxBytes,
                    struct stat* st);
// A device file, by device path, confined to the device's root.
int OpenRegularDeviceFile(LPCWSTR devicePath, uint64_t maxBytes, struct stat* st);
// The same checks of a descriptor just opened (with O_NONBLOCK): fd, or -1
// with errno and fd closed.
int CheckRegularFile(int fd, uint64_t maxBytes, struct stat* st);
// The flags every read opens with.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace kv::device
