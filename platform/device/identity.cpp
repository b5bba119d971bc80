// GetFileIdentityW: the host's device and inode numbers of what a device
// path leads to.
#include <sys/stat.h>

#include "platform/device/device_state.h"
#include "win32/device.h"
#include "win32/internal/device_open.h"

using namespace kv::device;

BOOL GetFileIdentityW(LPCWSTR path, FILE_IDENTITY* identity) {
    if (path == nullptr || identity == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<DevicePlace> place = LocateDevicePath(path);
    if (!place || place->st.st_mode == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const struct stat& st = place->st;
    identity->volume = static_cast<ULONGLONG>(st.st_dev);
    identity->index = static_cast<ULONGLONG>(st.st_ino);
    return TRUE;
}
