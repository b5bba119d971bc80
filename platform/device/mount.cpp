// Mounting a host folder as the device, and host errors as Win32 errors.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/device/device_state.h"
#include "win32/device.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/file_errors.h"
#include "win32/internal/program_name.h"

namespace kv::device {

// Built on the first call and handed out by reference, so there is one mount at a time. Until
// Mount has filled it, root is empty and HostPathAndStat maps no path.
MountState& Mounted() {
    static MountState state;
    return state;
}

const std::string& MountedDir() {
    return Mounted().dir;
}

bool Mount(const std::string& hostDir) {
    if (hostDir.empty())
        return false;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(hostDir, ec).lexically_normal();
    if (ec)
        return false;
    std::string dirText = dir.string();
    while (dirText.size() > 1 && dirText.back() == '/')
        dirText.pop_back();
    std::string root = dirText + "/root";
    // A missing root is made; a link there is never made real where it leads.
    struct stat st;
    bool linked = lstat(root.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (!linked)
        std::filesystem::create_directories(root, ec);
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr,
                     linked ? "%s: %s is a link to no folder\n"
                            : "%s: cannot make the device folder %s\n",
                     kv::ProgramName(), root.c_str());
        return false;
    }
    // A root that is a link may lead elsewhere inside the device folder,
    // never out of it (a folder unpacked from an archive can hold any link).
    char resolved[PATH_MAX], resolvedDir[PATH_MAX];
    if (realpath(root.c_str(), resolved) == nullptr ||
        realpath(dirText.c_str(), resolvedDir) == nullptr)
        return false;
    size_t n = std::strlen(resolvedDir);
    if (std::strncmp(resolved, resolvedDir, n) != 0 || (resolved[n] != '/' && n > 1)) {
        std::fprintf(stderr, "%s: %s is a link that leads out of the device folder\n",
                     kv::ProgramName(), root.c_str());
        return false;
    }
    MountState& m = Mounted();
    ForgetKeptFolders(); // held open for the device mounted before
    m.dir = dirText;
    m.root = root;
    m.realRoot = resolved;
    LoadRegistry(dirText + "/registry.reg");
    return true;
}

DWORD ErrorFromErrno(int error) {
    struct Mapping {
        int error;
        DWORD code;
    };
    static const Mapping kMappings[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EROFS, ERROR_ACCESS_DENIED},
        {EISDIR, ERROR_ACCESS_DENIED},
        {EBUSY, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_ALREADY_EXISTS},
        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
        {ENOSPC, ERROR_DISK_FULL},
        {EDQUOT, ERROR_DISK_FULL},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {EXDEV, ERROR_NOT_SAME_DEVICE},
        {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
        {ENOTSUP, ERROR_NOT_SUPPORTED},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
        // Neither is a file the device may use, like a folder opened as one.
        {kNotRegularFile, ERROR_ACCESS_DENIED},
        {kLeadsOutside, ERROR_ACCESS_DENIED},
    };
    for (const Mapping& m : kMappings) {
        if (m.error == error)
            return m.code;
    }
    return ERROR_GEN_FAILURE;
}

} // namespace kv::device
