// DOS attributes on host files: hidden and system in the user.DOSATTRIB
// extended attribute, read-only in the owner's write permission. The bits
// read for a file are kept by its device and inode while its size,
// modification and change time (which every attribute written moves) stand
// and are at least two seconds old, so that a search for a file met before reads no attribute.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "platform/device/device_state.h"
#include "win32/device.h"
#include "win32/internal/device_open.h"
#include "win32/internal/file_faults.h"
#include "win32/internal/host_path.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/program_name.h"

namespace kv::device {

namespace {
const char kDosAttrib[] = "user.DOSATTRIB";

struct KnownBits {
    off_t size;
    timespec modified, changed;
    DWORD bits;
};
bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
struct FileKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FileKey&) const = default;
};
struct FileKeyHash {
    size_t operator()(const FileKey& k) const {
        return std::hash<uint64_t>()(uint64_t(k.inode) * 0x9E3779B97F4A7C15ull ^
                                     uint64_t(k.device));
    }
};
constexpr size_t kKnownFiles = 8192;

std::unordered_map<FileKey, KnownBits, FileKeyHash>& Known() {
    static std::unordered_map<FileKey, KnownBits, FileKeyHash> known;
    return known;
}
} // namespace

// The bits of an attribute value of n bytes read into text (of 64); 0 when
// none was read.
static DWORD DosBitsOf(ssize_t n, char* text) {
    if (n < 3)
        return 0;
    text[n] = 0;
    if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return 0; // a binary form this device does not read
    return static_cast<DWORD>(std::strtoul(text + 2, nullptr, 16)) & kXattrBits;
}

void ForgetKnownDosBits() {
    Known().clear();
}

DWORD ReadDosBits(const std::string& hostPath, const struct stat& st, int fd) {
    auto& known = Known();
    FileKey key{st.st_dev, st.st_ino};
    auto found = known.find(key);
    char text[64];
    if (found != known.end() && found->second.size == st.st_size &&
        SameTime(found->second.modified, st.st_mtim) && SameTime(found->second.changed, st.st_ctim))
        return found->second.bits;
    DWORD bits = fd >= 0 ? DosBitsOf(fgetxattr(fd, kDosAttrib, text, sizeof text - 1), text)
                         : ReadDosBits(hostPath);
    if (!Settled(st.st_ctim) || !Settled(st.st_mtim)) {
        if (found != known.end())
            known.erase(found);
        return bits;
    }
    if (known.size() >= kKnownFiles)
        known.clear();
    kv::crt::Grown(64, [&] { known[key] = KnownBits{st.st_size, st.st_mtim, st.st_ctim, bits}; });
    return bits;
}

DWORD ReadDosBits(const std::string& hostPath) {
    char text[64];
    return DosBitsOf(getxattr(hostPath.c_str(), kDosAttrib, text, sizeof text - 1), text);
}

bool WriteDosBits(const std::string& hostPath, DWORD bits) {
    bits &= kXattrBits;
    int result;
    if (bits == 0) {
        result = removexattr(hostPath.c_str(), kDosAttrib);
        if (result != 0 && (errno == ENODATA || errno == ENOTSUP))
            return true; // nothing stored
    } else {
        char text[16];
        int n = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
        result = SeamSetXattr(hostPath.c_str(), kDosAttrib, text, static_cast<size_t>(n));
    }
    if (result != 0) {
        if (errno == ENOTSUP) {
            static bool told = false;
            if (!told)
                std::fprintf(stderr,
                             "%s: the file system of %s keeps no extended attributes; "
                             "hidden files cannot be marked there\n",
                             kv::ProgramName(), hostPath.c_str());
            told = true;
        }
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool XattrSupported(const std::string& hostDir) {
    std::string probe = hostDir + "/.kv-xattr-probe-" + std::to_string(getpid());
    FILE* f = std::fopen(probe.c_str(), "wb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    bool ok = SeamSetXattr(probe.c_str(), kDosAttrib, "0x2", 3) == 0 && ReadDosBits(probe) == 0x2;
    unlink(probe.c_str());
    return ok;
}

bool IsReadOnlyMode(unsigned mode) {
    return (mode & S_IWUSR) == 0;
}

bool MapPath(LPCWSTR devicePath, std::string* hostPath) {
    std::optional<std::string> host = HostPath(devicePath);
    if (!host) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    *hostPath = std::move(*host);
    return true;
}

} // namespace kv::device

using namespace kv::device;

namespace {

// What a device path names, held open (O_PATH) beneath the root, and a path
// of the open file itself for the calls that take only paths; false with
// the last error set.
struct HeldFile {
    int fd = -1;
    std::string host; // of the open file itself (PathOfOpenFile)
    struct stat st {};
    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() {
        if (fd >= 0)
            close(fd);
    }
};

bool Hold(LPCWSTR path, HeldFile* file) {
    std::optional<DevicePlace> place = LocateDevicePath(path);
    if (!place) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    file->fd = OpenDevicePlace(*place, O_PATH);
    if (file->fd < 0 || fstat(file->fd, &file->st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    file->host = PathOfOpenFile(file->fd, place->hostPath);
    return true;
}

} // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
    HeldFile held;
    if (!Hold(path, &held))
        return INVALID_FILE_ATTRIBUTES;
    const std::string& host = held.host;
    const struct stat& st = held.st;
    DWORD attributes = ReadDosBits(host);
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (IsReadOnlyMode(st.st_mode))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_NORMAL;
    return attributes;
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    HeldFile held;
    if (!Hold(path, &held))
        return FALSE;
    const std::string& host = held.host;
    const struct stat& st = held.st;
    bool isDir = S_ISDIR(st.st_mode);
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = isDir                                    ? mode
                    : (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~mode_t(0222)
                                                             : mode | S_IWUSR;
    if ((attributes & kXattrBits) != ReadDosBits(host)) {
        // Linux lets only a writer change a user.* attribute (root aside), so
        // a read-only file is made writable to its owner for the change.
        mode_t writable = isDir ? mode : mode | S_IWUSR;
        if (writable != mode && chmod(host.c_str(), writable) != 0) {
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        if (!WriteDosBits(host, attributes)) {
            DWORD error = GetLastError();
            if (writable != mode)
                chmod(host.c_str(), mode);
            SetLastError(error);
            return FALSE;
        }
        mode = writable;
    }
    if (wanted != mode && chmod(host.c_str(), wanted) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
