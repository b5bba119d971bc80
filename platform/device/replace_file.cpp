// Replacing a host file whole through a temporary file of the writer's own.
//
// The lock on a temporary file tells a live writer from a dead one: its
// writer takes it right after creating the file and holds it until the file
// is renamed or removed; a later writer removes a leftover only while it
// holds that lock itself. A writer that finds its freshly created file gone
// once it holds the lock (a cleaner came between creation and lock) starts
// again under a new name.
#include "win32/internal/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <ctime>

#include "win32/internal/file_faults.h"

namespace kv::device {

namespace {

const char kTempInfix[] = ".tmp-";
// The one temporary name of older writers ("Korvane.dat.tmp"), opened with
// "wb" and never locked; only the settings file and the registry file had
// such writers (the name beside any other target is someone's own file).
const char kOldTempSuffix[] = ".tmp";
const char* const kOldFixedTempTargets[] = {"Korvane.dat", "registry.reg"};

bool HadFixedTempWriters(const std::string& targetName) {
    for (const char* name : kOldFixedTempTargets)
        if (strcasecmp(targetName.c_str(), name) == 0)
            return true;
    return false;
}

// Bytes written after which a replacement's pages are sent on to the disk.
const off_t kSendOnStep = 1 << 20;

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TempNameFor(const std::string& targetName) {
    uint64_t token = 0;
    if (getrandom(&token, sizeof token, GRND_NONBLOCK) != sizeof token) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        token = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                reinterpret_cast<uintptr_t>(&now);
    }
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%s%d-%016" PRIx64, kTempInfix, static_cast<int>(getpid()),
                  token);
    return targetName + suffix;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the fixed-name leftover of older writers when it is a plain file
// of its own: a regular file (never a link) with no other name, checked on
// the open file and removed only while the name still is that file.
void RemoveOldLeftover(int dirFd, const char* name) {
    int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held, named;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink == 1 &&
        fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
        unlinkat(dirFd, name, 0);
    close(fd);
}

// Removes the leftovers of dead writers of target: regular files of the
// temporary names whose lock no one holds, and symbolic links of those names
// (which no writer makes); and the fixed-name file of older writers of the
// settings file and the registry file. Links are removed as names only;
// nothing is ever opened for writing.
void RemoveLeftovers(int folder, const std::string& targetName) {
    int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed < 0 ? nullptr : fdopendir(listed);
    if (dir == nullptr) {
        if (listed >= 0)
            close(listed);
        return;
    }
    int dirFd = dirfd(dir);
    std::string oldTempName = HadFixedTempWriters(targetName) ? targetName + kOldTempSuffix : "";
    while (dirent* entry = readdir(dir)) {
        if (!oldTempName.empty() && oldTempName == entry->d_name) {
            RemoveOldLeftover(dirFd, entry->d_name);
            continue;
        }
        if (!IsReplacementTempName(entry->d_name, targetName))
            continue;
        int fd =
            openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat link;
        if (fd < 0 && errno == ELOOP &&
            fstatat(dirFd, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode))
            unlinkat(dirFd, entry->d_name, 0); // no writer makes links
        if (fd < 0)
            continue;
        struct stat held, named;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(held, named))
            unlinkat(dirFd, entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

void SyncFolder(int folder, int* error) {
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return;
    }
    if (SeamSync(fd) != 0)
        *error = errno;
    close(fd);
}

// Returns error, also left in errno for callers that report it.
int Failed(int error) {
    if (error != 0)
        errno = error;
    return error;
}

void Discard(Replacement* file) {
    if (file->fd >= 0) {
        unlinkat(file->folder->fd, file->tempName.c_str(), 0);
        close(file->fd);
    }
    file->fd = -1;
}

// Whether the file named (its state st, not followed) may be replaced: 0, or
// why not.
int Replaceable(const struct stat& st) {
    if (S_ISLNK(st.st_mode))
        return ELOOP; // became a link since it was resolved
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return kNotRegularFile;
    return (st.st_mode & S_IWUSR) == 0 ? EACCES : 0;
}

// The old file's permissions, owner and group on the new one, as far as the
// writer may give them (another owner, or a group it is not in, stay its own).
void TakeOver(int fd, const struct stat& old) {
    bool others = old.st_uid != geteuid() || old.st_gid != getegid();
    if (others && fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // the writer's own
    }
    if (fchmod(fd, old.st_mode & 0777) != 0) {
        // a file system without permissions: as it makes them
    }
}

} // namespace

bool IsReplacementTempName(const std::string& name, const std::string& targetName) {
    size_t prefix = targetName.size() + sizeof kTempInfix - 1;
    return name.size() > prefix && name.compare(0, targetName.size(), targetName) == 0 &&
           name.compare(targetName.size(), sizeof kTempInfix - 1, kTempInfix) == 0;
}

int BeginReplacement(const std::string& hostTarget, Replacement* file) {
    *file = Replacement();
    file->target = hostTarget;
    Confinement folder = ConfineTo(FolderOf(hostTarget));
    if (!folder.folder)
        return Failed(errno);
    PathEnd at;
    int error = ResolveBeneath(folder, NameOf(hostTarget), true, &at);
    if (error != 0)
        return Failed(error == EXDEV ? kLeadsOutside : error);
    if (at.name.empty())
        return Failed(EISDIR);
    return BeginReplacementAt(at, hostTarget, file);
}

int BeginReplacementAt(const PathEnd& at, const std::string& hostTarget, Replacement* file) {
    *file = Replacement();
    file->target = hostTarget;
    if (!at.folder || at.name.empty())
        return Failed(at.folder ? EISDIR : EBADF);
    file->folder = at.folder;
    file->name = at.name;
    int folder = at.folder->fd;
    struct stat old;
    bool replacing = fstatat(folder, at.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!replacing && errno != ENOENT)
        return Failed(errno);
    if (replacing) {
        int refused = Replaceable(old);
        if (refused != 0)
            return Failed(refused);
    }
    RemoveLeftovers(folder, at.name);
    std::string shown = FolderOf(hostTarget) + "/";
    for (int attempt = 0; attempt < 16; ++attempt) {
        file->tempName = TempNameFor(at.name);
        file->temp = shown + file->tempName;
        // A new file is made as the umask says; the old one's rights are
        // given to a file no one else could open meanwhile.
        int fd =
            openat(folder, file->tempName.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Failed(errno);
        }
        struct stat held, named;
        if (flock(fd, LOCK_EX) != 0) {
            int error = errno;
            unlinkat(folder, file->tempName.c_str(), 0);
            close(fd);
            return Failed(error);
        }
        if (fstat(fd, &held) == 0 &&
            fstatat(folder, file->tempName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(held, named)) {
            if (replacing)
                TakeOver(fd, old);
            file->fd = fd;
            return 0;
        }
        close(fd); // removed by a cleaner before the lock was ours
    }
    return Failed(EEXIST);
}

int WriteReplacement(Replacement* file, const void* data, size_t size) {
    if (file->error != 0)
        return Failed(file->error);
    if (file->fd < 0)
        return Failed(file->error = EBADF);
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        ssize_t n = SeamWrite(file->fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failed(file->error = errno);
        }
        done += static_cast<size_t>(n);
    }
    // Every megabyte goes on to the disk while the rest is written, so that
    // the closing sync waits for the tail only.
    file->written += static_cast<off_t>(size);
    if (file->written - file->sentOn >= kSendOnStep) {
        sync_file_range(file->fd, file->sentOn, file->written - file->sentOn,
                        SYNC_FILE_RANGE_WRITE);
        file->sentOn = file->written;
    }
    return 0;
}

int CommitReplacement(Replacement* file) {
    if (file->fd < 0)
        return Failed(file->error != 0 ? file->error : EBADF);
    int error = file->error;
    if (error == 0 && SeamSync(file->fd) != 0)
        error = errno;
    if (error == 0 && SeamRename(file->folder->fd, file->tempName.c_str(), file->folder->fd,
                                 file->name.c_str()) != 0)
        error = errno;
    if (error != 0) {
        Discard(file);
        return Failed(file->error = error);
    }
    // Renamed: the lock goes with the descriptor, the name is the target's.
    file->replaced = true;
    close(file->fd);
    file->fd = -1;
    SyncFolder(file->folder->fd, &error);
    return Failed(file->error = error);
}

void AbandonReplacement(Replacement* file) {
    Discard(file);
}

int ReplaceFileContents(const std::string& hostTarget, const void* data, size_t size) {
    Replacement file;
    int error = BeginReplacement(hostTarget, &file);
    if (error == 0)
        error = WriteReplacement(&file, data, size);
    if (error == 0)
        return CommitReplacement(&file);
    AbandonReplacement(&file);
    return Failed(error);
}

} // namespace kv::device
