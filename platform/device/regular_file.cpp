// Opening files to read: regular files only, bounded, never blocking.
#include "win32/internal/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "win32/internal/device_open.h"

namespace kv::device {

namespace {

// Whether st is of a file that may be read whole: errno-style, 0 when so.
int Readable(const struct stat& st, uint64_t maxBytes) {
    if (!S_ISREG(st.st_mode))
        return kNotRegularFile;
    return uint64_t(st.st_size) > maxBytes ? EFBIG : 0;
}

} // namespace

int CheckRegularFile(int fd, uint64_t maxBytes, struct stat* st) {
    if (fd < 0)
        return -1;
    struct stat own;
    if (st == nullptr)
        st = &own;
    int error = fstat(fd, st) != 0 ? errno : Readable(*st, maxBytes);
    if (error == 0)
        return fd;
    close(fd);
    errno = error;
    return -1;
}

int OpenRegularFile(const std::string& hostPath, bool followLinks, uint64_t maxBytes,
                    struct stat* st) {
    return CheckRegularFile(open(hostPath.c_str(), kReadFlags | (followLinks ? 0 : O_NOFOLLOW)),
                            maxBytes, st);
}

int OpenRegularDeviceFile(LPCWSTR devicePath, uint64_t maxBytes, struct stat* st) {
    int why = ENOENT;
    std::optional<DevicePlace> place = LocateDevicePath(devicePath, &why);
    if (!place) {
        errno = why;
        return -1;
    }
    // What is known not to be one is never opened (a device may act on it).
    if (place->st.st_mode != 0 && Readable(place->st, maxBytes) != 0) {
        errno = Readable(place->st, maxBytes);
        return -1;
    }
    return CheckRegularFile(OpenDevicePlace(*place, kReadFlags), maxBytes, st);
}

} // namespace kv::device
