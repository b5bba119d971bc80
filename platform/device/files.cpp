// File operations on the device: open, delete, create folder, copy, move.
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
#include "win32/internal/replace_file.h"
#include "win32/internal/utf8.h"

using namespace kv::device;

namespace {

std::string ParentOf(const std::string& host) {
    return host.substr(0, host.rfind('/'));
}

// The last error of a failed host call on host: a missing file in a missing
// folder is a missing path, as on the device.
void FailFromErrno(int error, const std::string& host) {
    DWORD code = ErrorFromErrno(error);
    struct stat st;
    if (code == ERROR_FILE_NOT_FOUND && stat(ParentOf(host).c_str(), &st) != 0)
        code = ERROR_PATH_NOT_FOUND;
    SetLastError(code);
}

bool SyncFolder(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// An existing target that the device would refuse to replace.
bool RefusesReplace(const struct stat& st) {
    return S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode);
}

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
std::vector<ReplacementStream>& ReplacementStreams() {
    static std::vector<ReplacementStream> streams;
    return streams;
}

ssize_t WriteToReplacement(void* cookie, const char* data, size_t size) {
    return WriteReplacement(static_cast<Replacement*>(cookie), data, size) == 0
               ? static_cast<ssize_t>(size)
               : -1;
}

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
    std::string host;
    if (!MapPath(devicePath, &host))
        return nullptr;
    struct stat st;
    bool exists = stat(host.c_str(), &st) == 0;
    bool writes = hostMode[0] != 'r' || hostMode.find('+') != std::string::npos;
    if (exists && (S_ISDIR(st.st_mode) || (writes && IsReadOnlyMode(st.st_mode)))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    FILE* f = fopen(host.c_str(), hostMode.c_str());
    if (f == nullptr)
        FailFromErrno(errno, host);
    return f;
}

FILE* OpenReplacement(LPCWSTR devicePath) {
    std::string host;
    if (!MapPath(devicePath, &host)) {
        errno = ENOENT;
        return nullptr;
    }
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && RefusesReplace(st)) {
        errno = EACCES;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto* file = new Replacement;
    int error = BeginReplacement(host, file);
    if (error != 0) {
        delete file;
        FailFromErrno(error, host);
        errno = error;
        return nullptr;
    }
    cookie_io_functions_t functions = {nullptr, WriteToReplacement, nullptr,
                                       CloseReplacementCookie};
    FILE* stream = fopencookie(file, "wb", functions);
    if (stream == nullptr) {
        error = errno;
        CloseReplacementCookie(file);
        FailFromErrno(error, host);
        errno = error;
        return nullptr;
    }
    ReplacementStreams().push_back({stream, file});
    return stream;
}

BOOL CloseReplacement(FILE* stream, BOOL commit, BOOL* replaced) {
    if (replaced)
        *replaced = FALSE;
    std::vector<ReplacementStream>& streams = ReplacementStreams();
    size_t i = 0;
    while (i < streams.size() && streams[i].stream != stream)
        ++i;
    if (i == streams.size()) {
        errno = EBADF;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Replacement* file = streams[i].file;
    streams.erase(streams.begin() + static_cast<long>(i));
    int error = 0;
    if (commit) {
        std::fflush(stream); // a failed write is kept in file->error
        error = CommitReplacement(file);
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
    std::string host;
    if (!MapPath(path, &host))
        return FALSE;
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) {
        FailFromErrno(errno, host);
        return FALSE;
    }
    if (RefusesReplace(st) && !S_ISLNK(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(host.c_str()) != 0) {
        FailFromErrno(errno, host);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, void* /*security*/) {
    std::string host;
    if (!MapPath(path, &host))
        return FALSE;
    if (host == Mounted().root) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (mkdir(host.c_str(), 0777) != 0) {
        FailFromErrno(errno, host);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    std::string source, target;
    if (!MapPath(from, &source) || !MapPath(to, &target))
        return FALSE;
    struct stat st;
    if (stat(source.c_str(), &st) != 0) {
        FailFromErrno(errno, source);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    struct stat existing;
    if (stat(target.c_str(), &existing) == 0) {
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
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        FailFromErrno(errno, source);
        return FALSE;
    }
    // Written beside the target and renamed over it, so that a failed copy
    // never leaves a partial target.
    Replacement out;
    int error = BeginReplacement(target, &out);
    if (error != 0) {
        FailFromErrno(error, target);
        close(in);
        return FALSE;
    }
    bool ok = CopyContents(in, &out);
    error = out.error != 0 ? out.error : errno;
    close(in);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (ok && (futimens(out.fd, times) != 0 || fchmod(out.fd, st.st_mode & 0777) != 0)) {
        ok = false;
        error = errno;
    }
    DWORD bits = ReadDosBits(source);
    if (ok && bits != 0 && !WriteDosBits(out.temp, bits)) {
        AbandonReplacement(&out);
        return FALSE;
    }
    if (ok) {
        error = CommitReplacement(&out);
        ok = error == 0;
    }
    if (!ok) {
        AbandonReplacement(&out);
        FailFromErrno(error, target);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    std::string source, target;
    if (!MapPath(from, &source) || !MapPath(to, &target))
        return FALSE;
    struct stat st;
    if (lstat(source.c_str(), &st) != 0) {
        FailFromErrno(errno, source);
        return FALSE;
    }
    struct stat existing;
    bool targetExists = lstat(target.c_str(), &existing) == 0;
    if (targetExists && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
        // The same entry: only the spelling of the last component changes.
        std::u16string name(to);
        size_t cut = name.find_last_of(u"\\/");
        std::string spelled =
            kv::ToUtf8(name.substr(cut == std::u16string::npos ? 0 : cut + 1).c_str());
        target = ParentOf(target) + "/" + spelled;
        if (target == source)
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
    int result = targetExists ? rename(source.c_str(), target.c_str())
                              : renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(),
                                          RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL && !targetExists) {
        // A file system without RENAME_NOREPLACE: the target was checked above.
        if (lstat(target.c_str(), &existing) == 0)
            errno = EEXIST;
        else
            result = rename(source.c_str(), target.c_str());
    }
    if (result != 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_ALREADY_EXISTS);
        else
            FailFromErrno(errno, errno == ENOENT ? target : source);
        return FALSE;
    }
    SyncFolder(ParentOf(target));
    return TRUE;
}
