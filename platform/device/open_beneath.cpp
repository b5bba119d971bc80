// Opening beneath a held folder: openat2 first, the walk of one name at a
// time where the kernel lacks it (ENOSYS), a sandbox refuses it (EPERM), or
// it refused an absolute link (EXDEV), which the walk follows only when it
// leads back inside.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/device/device_state.h"
#include "win32/internal/device_open.h"

namespace kv::device {

namespace {

constexpr int kMaxLinks = 40; // as the kernel's

bool kernelLacksOpenat2 = false;
bool kernelResolutionWanted = true;

bool UseOpenat2() {
    return kernelResolutionWanted && !kernelLacksOpenat2;
}

void SplitInto(std::string_view path, std::deque<std::string>* parts, bool front) {
    std::vector<std::string> split;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos)
            slash = path.size();
        if (slash > start)
            split.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (front)
        parts->insert(parts->begin(), split.begin(), split.end());
    else
        parts->insert(parts->end(), split.begin(), split.end());
}

// The folders entered below the base, the innermost last; the base itself
// is never owned.
struct Walk {
    int base;
    std::vector<int> entered;
    ~Walk() {
        for (int fd : entered)
            close(fd);
    }
    int Current() const { return entered.empty() ? base : entered.back(); }
    void Leave() {
        close(entered.back());
        entered.pop_back();
    }
    void BackToBase() {
        while (!entered.empty())
            Leave();
    }
};

int Fail(int error) {
    errno = error;
    return error;
}

} // namespace

FolderHandle::~FolderHandle() {
    if (fd >= 0)
        close(fd);
}

int ResolveBeneath(const Confinement& base, const std::string& relative, bool followLast,
                   PathEnd* end) {
    *end = PathEnd();
    if (!base.folder)
        return Fail(EBADF);
    std::string_view prefix = base.absolute == "/" ? std::string_view() : base.absolute;
    Walk walk{base.folder->fd, {}};
    std::deque<std::string> parts;
    SplitInto(relative, &parts, false);
    int links = 0, retries = 0;
    while (!parts.empty()) {
        std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            if (walk.entered.empty())
                return Fail(EXDEV);
            walk.Leave();
            continue;
        }
        bool last = parts.empty();
        struct stat st;
        if (fstatat(walk.Current(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last)
                return errno;
            st = {}; // a missing last name: its folder and name
        }
        if (S_ISLNK(st.st_mode) && (!last || followLast)) {
            if (++links > kMaxLinks)
                return Fail(ELOOP);
            char target[PATH_MAX];
            ssize_t n = readlinkat(walk.Current(), part.c_str(), target, sizeof target);
            if (n < 0)
                return errno;
            if (n == 0 || size_t(n) >= sizeof target)
                return Fail(n == 0 ? ENOENT : ENAMETOOLONG);
            std::string_view to(target, size_t(n));
            if (to[0] == '/') {
                // Back inside only through the base's own path.
                if (to.compare(0, prefix.size(), prefix) != 0 ||
                    (to.size() > prefix.size() && to[prefix.size()] != '/'))
                    return Fail(EXDEV);
                to.remove_prefix(prefix.size());
                walk.BackToBase();
            }
            SplitInto(to, &parts, true);
            continue;
        }
        if (last) {
            int held = fcntl(walk.Current(), F_DUPFD_CLOEXEC, 0);
            if (held < 0)
                return errno;
            end->folder = std::make_shared<const FolderHandle>(held);
            end->name = std::move(part);
            return 0;
        }
        if (!S_ISDIR(st.st_mode))
            return Fail(ENOTDIR);
        int fd =
            openat(walk.Current(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Replaced by a link since it was looked at: looked at again.
            if ((errno == ELOOP || errno == ENOTDIR) && ++retries <= kMaxLinks) {
                parts.push_front(std::move(part));
                continue;
            }
            return errno;
        }
        walk.entered.push_back(fd);
    }
    // The path names a folder (the base, or one entered).
    int held = walk.entered.empty() ? fcntl(walk.base, F_DUPFD_CLOEXEC, 0) : walk.entered.back();
    if (held < 0)
        return errno;
    if (!walk.entered.empty())
        walk.entered.pop_back();
    end->folder = std::make_shared<const FolderHandle>(held);
    return 0;
}

int OpenPathEnd(const PathEnd& end, int flags, mode_t mode) {
    if (!end.folder) {
        errno = EBADF;
        return -1;
    }
    if (end.name.empty())
        return openat(end.folder->fd, ".", flags | O_CLOEXEC, mode);
    int fd = openat(end.folder->fd, end.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // O_PATH with O_NOFOLLOW would hold a link itself.
    struct stat st;
    if (fd >= 0 && (flags & O_PATH) && fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
        close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

int OpenBeneath(const Confinement& base, const std::string& relative, int flags, mode_t mode) {
    if (!base.folder) {
        errno = EBADF;
        return -1;
    }
    const char* path = relative.empty() ? "." : relative.c_str();
    if (UseOpenat2()) {
        open_how how{};
        how.flags = uint64_t(flags | O_CLOEXEC);
        how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 4; ++attempt) {
            long fd = syscall(SYS_openat2, base.folder->fd, path, &how, sizeof how);
            if (fd >= 0)
                return int(fd);
            if (errno == EAGAIN || errno == EINTR)
                continue; // a rename raced the walk of ".."
            if (errno == ENOSYS)
                kernelLacksOpenat2 = true;
            else if (errno != EXDEV && errno != EPERM)
                return -1;
            break;
        }
    }
    // The walk: also for an absolute link the kernel refused (EXDEV), which
    // may lead back inside, and where a sandbox refuses openat2 itself
    // (EPERM; a file that refuses the open refuses the walk's too).
    for (int attempt = 0; attempt < kMaxLinks; ++attempt) {
        PathEnd end;
        if (ResolveBeneath(base, relative, true, &end) != 0)
            return -1;
        int fd = OpenPathEnd(end, flags, mode);
        if (fd >= 0 || errno != ELOOP)
            return fd;
        // The last name became a link since the walk: walked again.
    }
    errno = ELOOP;
    return -1;
}

std::string PathOfOpenFile(int fd, const std::string& hostPath) {
    static const bool hasProc = access("/proc/self/fd", X_OK) == 0;
    return hasProc ? "/proc/self/fd/" + std::to_string(fd) : hostPath;
}

void UseKernelResolution(bool use) {
    kernelResolutionWanted = use;
}

Confinement ConfineTo(const std::string& hostFolder) {
    Confinement base;
    int fd = open(hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return base;
    base.folder = std::make_shared<const FolderHandle>(fd);
    char resolved[PATH_MAX];
    base.absolute = realpath(hostFolder.c_str(), resolved) ? resolved : hostFolder;
    return base;
}

} // namespace kv::device
