// File operations on the device: open, delete, create folder, copy, move.
// Each resolves its paths once (device_open.h) and works relative to the
// folders they lead to, held open: a folder swapped for a link meanwhile
// is never followed out of the device.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/device/device_state.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/device_open.h"
#include "win32/internal/regular_file.h"
#include "win32/internal/replace_file.h"
#include "win32/internal/utf8.h"

using namespace kv::device;

namespace {

// The place of a device path, or false with the last error
// ERROR_PATH_NOT_FOUND and errno the reason.
bool Locate(LPCWSTR devicePath, DevicePlace* place) {
    int why = ENOENT;
    std::optional<DevicePlace> found = LocateDevicePath(devicePath, &why);
    if (!found) {
        errno = why;
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    *place = std::move(*found);
    return true;
}

// Fails with error as errno and its last error: a missing file in a missing
// folder is a missing path, as on the device.
void Fail(int error, const DevicePlace& place) {
    DWORD code = ErrorFromErrno(error);
    if (code == ERROR_FILE_NOT_FOUND && !place.folder && !place.relative.empty())
        code = ERROR_PATH_NOT_FOUND;
    SetLastError(code);
    errno = error;
}

// The name itself (a link not followed); st_mode 0 when missing.
struct stat NameState(const DevicePlace& place) {
    struct stat st {};
    if (place.folder &&
        fstatat(place.folder->fd, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        st = {};
    return st;
}

void SyncFolder(const DevicePlace& place) {
    int fd = place.folder ? openat(place.folder->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0)
        return;
    if (fsync(fd) != 0) {
        // the move stands; only its durability is unknown
    }
    close(fd);
}

// An existing target that the device would refuse to replace.
bool RefusesReplace(const struct stat& st) {
    return S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode);
}

// Starts replacing what place names: a link there is followed beneath the
// root, and its target replaced in its own folder. 0, or the errno.
int BeginPlaceReplacement(const DevicePlace& place, Replacement* file) {
    if (place.relative.empty())
        return EISDIR;
    PathEnd at{place.folder, place.name};
    if (place.link) {
        int error = ResolveBeneath(DeviceRoot(), place.relative, true, &at);
        if (error != 0)
            return error == EXDEV ? kLeadsOutside : error;
    }
    if (!at.folder)
        return ENOENT;
    return BeginReplacementAt(at, place.hostPath, file);
}

// After false the reason is in out->error for a failed write and in errno for a failed read;
// CopyFileW looks at them in that order.
bool CopyContents(int in, Replacement* out) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (WriteReplacement(out, buffer, static_cast<size_t>(n)) != 0)
            return false;
    }
}

// Streams of OpenReplacement and the replacements behind them.
struct ReplacementStream {
    FILE* stream;
    Replacement* file;
};
// Lets CloseReplacement get from a FILE* to its Replacement, since stdio has no call that returns
// a stream's cookie. An entry lives from OpenReplacement to CloseReplacement.
std::vector<ReplacementStream>& ReplacementStreams() {
    static std::vector<ReplacementStream> streams;
    return streams;
}

ssize_t WriteToReplacement(void* cookie, const char* data, size_t size) {
    return WriteReplacement(static_cast<Replacement*>(cookie), data, size) == 0
               ? static_cast<ssize_t>(size)
               : -1;
}

// Called by fclose, and the one place that frees a Replacement once its stream exists. It runs
// after a commit too, so the Replacement must not be used after fclose.
int CloseReplacementCookie(void* cookie) {
    auto* file = static_cast<Replacement*>(cookie);
    AbandonReplacement(file);
    delete file;
    return 0;
}

} // namespace

FILE* _wfopen(LPCWSTR devicePath, LPCWSTR mode) {
    if (mode == nullptr || (mode[0] != u'r' && mode[0] != u'w' && mode[0] != u'a')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string hostMode(1, static_cast<char>(mode[0]));
    for (size_t i = 1; mode[i] != 0; ++i) {
        if (mode[i] == u'+')
            hostMode += '+';
        else if (mode[i] != u'b' && mode[i] != u't')
            break; // the C run-time stops at the first unknown flag
    }
    hostMode += 'b';
    bool update = hostMode[1] == '+';
    int flags = update ? O_RDWR : hostMode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (hostMode[0] == 'w')
        flags |= O_CREAT | O_TRUNC;
    else if (hostMode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    DevicePlace place;
    if (!Locate(devicePath, &place))
        return nullptr;
    const struct stat& st = place.st;
    bool writes = hostMode[0] != 'r' || update;
    if (st.st_mode != 0 && (S_ISDIR(st.st_mode) || (writes && IsReadOnlyMode(st.st_mode)))) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Never a FIFO, device or socket: such a file is not opened at all, and
    // one swapped in meanwhile neither blocks nor is used.
    if (st.st_mode != 0 && !S_ISREG(st.st_mode)) {
        Fail(kNotRegularFile, place);
        return nullptr;
    }
    int fd = CheckRegularFile(OpenDevicePlace(place, flags | O_NONBLOCK | O_NOCTTY, 0666), kAnySize,
                              nullptr);
    FILE* f = fd < 0 ? nullptr : fdopen(fd, hostMode.c_str());
    if (f == nullptr) {
        int error = errno;
        if (fd >= 0)
            close(fd);
        Fail(error, place);
    }
    return f;
}

FILE* OpenReplacement(LPCWSTR devicePath) {
    DevicePlace place;
    if (!Locate(devicePath, &place))
        return nullptr;
    auto* file = new Replacement;
    int error = BeginPlaceReplacement(place, file);
    if (error != 0) {
        delete file;
        Fail(error, place);
        return nullptr;
    }
    cookie_io_functions_t functions = {nullptr, WriteToReplacement, nullptr,
                                       CloseReplacementCookie};
    FILE* stream = fopencookie(file, "wb", functions);
    if (stream == nullptr) {
        error = errno;
        CloseReplacementCookie(file);
        Fail(error, place);
        return nullptr;
    }
    ReplacementStreams().push_back({stream, file});
    return stream;
}

// Ends a stream from OpenReplacement, which must be closed here and not with fclose, or its entry
// would stay in the list. Without commit the new contents are dropped and the result is TRUE.
BOOL CloseReplacement(FILE* stream, BOOL commit, BOOL* replaced) {
    if (replaced)
        *replaced = FALSE;
    std::vector<ReplacementStream>& streams = ReplacementStreams();
    size_t i = 0;
    while (i < streams.size() && streams[i].stream != stream)
        ++i;
    // A stream not in the list is refused and left open.
    if (i == streams.size()) {
        errno = EBADF;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Replacement* file = streams[i].file;
    // Taken out before fclose, since a later stream may be given the same address.
    streams.erase(streams.begin() + static_cast<long>(i));
    int error = 0;
    if (commit) {
        // Data still in the stream's buffer must reach the file before it is committed.
        std::fflush(stream); // a failed write is kept in file->error
        error = CommitReplacement(file);
        // Read now, as fclose below frees file, and passed on even when the commit returned an
        // error.
        if (replaced)
            *replaced = file->replaced ? TRUE : FALSE;
    }
    std::fclose(stream); // abandons what was not committed, frees file
    if (error != 0) {
        SetLastError(ErrorFromErrno(error));
        errno = error;
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
    DevicePlace place;
    if (!Locate(path, &place))
        return FALSE;
    if (place.relative.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    struct stat st = NameState(place);
    if (st.st_mode == 0) {
        Fail(ENOENT, place);
        return FALSE;
    }
    if (RefusesReplace(st) && !S_ISLNK(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlinkat(place.folder->fd, place.name.c_str(), 0) != 0) {
        Fail(errno, place);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, void* /*security*/) {
    DevicePlace place;
    if (!Locate(path, &place))
        return FALSE;
    if (place.relative.empty()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (!place.folder) {
        Fail(ENOENT, place);
        return FALSE;
    }
    if (mkdirat(place.folder->fd, place.name.c_str(), 0777) != 0) {
        Fail(errno, place);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    DevicePlace source, target;
    if (!Locate(from, &source) || !Locate(to, &target))
        return FALSE;
    const struct stat& st = source.st;
    if (st.st_mode == 0) {
        Fail(ENOENT, source);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const struct stat& existing = target.st;
    if (existing.st_mode != 0) {
        if (failIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (RefusesReplace(existing) ||
            (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    int in = S_ISREG(st.st_mode)
                 ? CheckRegularFile(OpenDevicePlace(source, kReadFlags), kAnySize, nullptr)
                 : -1;
    if (in < 0) {
        Fail(S_ISREG(st.st_mode) ? errno : kNotRegularFile, source);
        return FALSE;
    }
    // Written beside the target and renamed over it, so that a failed copy
    // never leaves a partial target.
    Replacement out;
    int error = BeginPlaceReplacement(target, &out);
    if (error != 0) {
        Fail(error, target);
        close(in);
        return FALSE;
    }
    bool ok = CopyContents(in, &out);
    error = out.error != 0 ? out.error : errno;
    struct stat copied;
    if (ok && fstat(in, &copied) != 0)
        copied = st;
    close(in);
    struct timespec times[2] = {copied.st_atim, copied.st_mtim};
    if (ok && (futimens(out.fd, times) != 0 || fchmod(out.fd, copied.st_mode & 0777) != 0)) {
        ok = false;
        error = errno;
    }
    DWORD bits = ReadDosBits(source.hostPath);
    if (ok && bits != 0 && !WriteDosBits(PathOfOpenFile(out.fd, out.temp), bits)) {
        AbandonReplacement(&out);
        return FALSE;
    }
    if (ok) {
        error = CommitReplacement(&out);
        ok = error == 0;
    }
    if (!ok) {
        AbandonReplacement(&out);
        Fail(error, target);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    DevicePlace source, target;
    if (!Locate(from, &source) || !Locate(to, &target))
        return FALSE;
    if (source.relative.empty() || target.relative.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    struct stat st = NameState(source);
    if (st.st_mode == 0) {
        Fail(ENOENT, source);
        return FALSE;
    }
    if (!target.folder) {
        Fail(ENOENT, target);
        return FALSE;
    }
    struct stat existing = NameState(target);
    bool targetExists = existing.st_mode != 0;
    if (targetExists && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
        // The same entry: only the spelling of the last component changes.
        std::u16string name(to);
        size_t cut = name.find_last_of(u"\\/");
        target.name = kv::ToUtf8(name.substr(cut == std::u16string::npos ? 0 : cut + 1).c_str());
        std::string respelled =
            target.hostPath.substr(0, target.hostPath.rfind('/') + 1) + target.name;
        if (respelled == source.hostPath)
            return TRUE;
        targetExists = false;
    }
    if (targetExists) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (RefusesReplace(existing) || S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    int fromFolder = source.folder->fd, toFolder = target.folder->fd;
    const char* fromName = source.name.c_str();
    const char* toName = target.name.c_str();
    int result = targetExists ? renameat(fromFolder, fromName, toFolder, toName)
                              : renameat2(fromFolder, fromName, toFolder, toName, RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL && !targetExists) {
        // A file system without RENAME_NOREPLACE: the target was checked above.
        struct stat now;
        if (fstatat(toFolder, toName, &now, AT_SYMLINK_NOFOLLOW) == 0)
            errno = EEXIST;
        else
            result = renameat(fromFolder, fromName, toFolder, toName);
    }
    if (result != 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_ALREADY_EXISTS);
        else
            Fail(errno, errno == ENOENT ? target : source);
        return FALSE;
    }
    SyncFolder(target);
    return TRUE;
}
