// The registry file on the host: reading it safely, its stamp, the lock of
// its changes.
#include "platform/device/registry_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "win32/internal/file_errors.h"
#include "win32/internal/program_name.h"
#include "win32/internal/regular_file.h"

namespace kv::device {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FileStamp StampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.error = 0;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

// How long a change waits for another program's change to end.
constexpr std::chrono::seconds kLockWait{10};

// Errors of flock that say the file system keeps no such locks (NFS
// mounts without lock support, some FUSE file systems).
bool LocksUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EBADF ||
           error == EINVAL;
}

} // namespace

bool SameStamp(const FileStamp& a, const FileStamp& b) {
    if (a.error != b.error)
        return false;
    return a.error != 0 || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                            SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed));
}

FileStamp StampOf(int folder, const char* name) {
    struct stat st;
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        FileStamp missing;
        missing.error = errno;
        return missing;
    }
    return StampFrom(st);
}

bool ReadRegistryFile(int folder, const char* name, std::string* bytes, FileStamp* stamp,
                      std::string* why) {
    bytes->clear();
    const size_t limit = static_cast<size_t>(kMaxRegistryFileBytes);
    struct stat st = {};
    int fd = CheckRegularFile(openat(folder, name, kReadFlags | O_NOFOLLOW), limit, &st);
    int error = fd < 0 ? errno : 0;
    // The stamp of what stands there (a link itself), so that it is not read
    // again until it changes.
    *stamp = st.st_mode != 0 ? StampFrom(st) : StampOf(folder, name);
    if (error == ENOENT)
        return true;
    if (fd >= 0) {
        // Read to the end, which may lie past the size if the file grows
        // meanwhile, but never past the limit.
        bytes->resize(static_cast<size_t>(st.st_size) + 1);
        size_t done = 0;
        for (;;) {
            if (done == bytes->size()) {
                if (done > limit)
                    break;
                bytes->resize(std::min(done * 2, limit + 1));
            }
            ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : 0;
                break;
            }
            done += static_cast<size_t>(n);
        }
        bytes->resize(done);
        if (error == 0 && done > limit)
            error = EFBIG;
        close(fd);
    }
    if (error == 0)
        return true;
    *why = error == ELOOP   ? "it is a symbolic link"
           : error == EFBIG ? "larger than the registry's limit of 1 GiB"
                            : FileErrorText(error);
    bytes->clear();
    bytes->shrink_to_fit();
    errno = error;
    return false;
}

RegistryLock::RegistryLock(int folder) {
    if (folder < 0)
        return;
    auto deadline = std::chrono::steady_clock::now() + kLockWait;
    std::chrono::milliseconds pause{1};
    for (;;) {
        if (flock(folder, LOCK_EX | LOCK_NB) == 0) {
            folder_ = folder;
            return;
        }
        int error = errno;
        if (error == EINTR)
            continue;
        if (LocksUnsupported(error)) {
            static bool said = false;
            if (!said)
                std::fprintf(stderr,
                             "%s: the device folder's file system keeps no locks "
                             "(%s); a change another program makes to the registry at the same "
                             "moment may be lost\n",
                             kv::ProgramName(), std::strerror(error));
            said = true;
            return;
        }
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            error_ = error;
            return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds{20});
    }
}

RegistryLock::~RegistryLock() {
    if (folder_ >= 0)
        flock(folder_, LOCK_UN);
}

} // namespace kv::device
