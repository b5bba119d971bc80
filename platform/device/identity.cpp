// GetFileIdentityW: the host's device and inode numbers of what a device
// path leads to.
#include <sys/stat.h>

#include "platform/device/device_state.h"
#include "win32/device.h"

using namespace kv::device;

BOOL GetFileIdentityW(LPCWSTR path, FILE_IDENTITY* identity) {
    if (path == nullptr || identity == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host;
    if (!MapPath(path, &host))
        return FALSE;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    identity->volume = static_cast<ULONGLONG>(st.st_dev);
    identity->index = static_cast<ULONGLONG>(st.st_ino);
    return TRUE;
}
