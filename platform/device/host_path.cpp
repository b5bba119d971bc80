// Device paths onto host paths: "\" rooted ("/" also separates), each
// component matched case-insensitively (an exact match first, else the
// first matching name in byte order), "." and ".." resolved by name, and the
// result confined to the device's root, symbolic links included. A path with
// a component no device name can be (see device_names.cpp) maps nowhere.
// A name matched only ignoring case is looked up in the folder's names,
// read once and kept while the folder stays unchanged.
//
// The root as mounted is held open (opened again when it is removed; a root
// moved away while mounted stays the device's), and so are the folders met
// on the way: while a folder stands unchanged (the same inode, modification
// and change time, both at least two seconds old), a name in
// it still leads to the folder it led to. A path then costs one look-up of
// each folder's state (by its open handle) and one of its last name
// relative to its folder, rather than walks of the whole host path per
// component. Every name is looked up relative to a folder held open, never
// through a host path: a folder is entered without following links, and a
// link is followed beneath the root (device_open.h), so nothing swapped in
// on the way leads out.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/device/device_state.h"
#include "win32/internal/device_open.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/file_errors.h"
#include "win32/internal/file_identity.h"
#include "win32/internal/host_open.h"
#include "win32/internal/host_path.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/utf8.h"

namespace kv::device {

namespace {

constexpr size_t kMaxDevicePath = MAX_PATH - 1;

bool IsSeparator(WCHAR c) {
    return c == u'\\' || c == u'/';
}

// Splits and resolves "." and ".."; false when ".." climbs above the root or
// a component is no name a device can have.
bool SplitComponents(LPCWSTR path, std::vector<std::u16string>* out) {
    LPCWSTR start = path;
    for (LPCWSTR p = path;; ++p) {
        if (*p != 0 && !IsSeparator(*p))
            continue;
        std::u16string_view part(start, size_t(p - start));
        if (part == u"..") {
            if (out->empty())
                return false;
            out->pop_back();
        } else if (!part.empty() && part != u".") {
            out->emplace_back(part);
            if (!IsDeviceName(out->back()))
                return false;
        }
        if (*p == 0)
            return true;
        start = p + 1;
    }
}

std::u16string Folded(const std::u16string& name) {
    std::u16string folded = name;
    for (char16_t& c : folded)
        c = FoldCase(c);
    return folded;
}

// A folder's names by their folded spelling (the first in byte order where
// several fold alike), kept while the folder stands unchanged: same device,
// inode, modification and change time (which no program can set back), and
// those times settled, so that a change within the file system's clock
// tick is never missed.
struct FolderNames {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    std::unordered_map<std::u16string, std::string> byFolded;
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

constexpr size_t kKeptNames = 64;

std::unordered_map<std::string, FolderNames>& KeptNames() {
    static std::unordered_map<std::string, FolderNames> kept;
    return kept;
}

// The entry of folder dir (held open as dirFd) whose name equals name
// ignoring case, or "". state: the folder's state just looked up, or null.
std::string FindNoCase(const std::string& dir, int dirFd, const std::u16string& name,
                       const struct stat* state) {
    struct stat folder;
    if (state)
        folder = *state;
    else if (fstat(dirFd, &folder) != 0)
        return {};
    auto& kept = KeptNames();
    auto known = kept.find(dir);
    if (known != kept.end() && known->second.device == folder.st_dev &&
        known->second.inode == folder.st_ino && SameTime(known->second.modified, folder.st_mtim) &&
        SameTime(known->second.changed, folder.st_ctim)) {
        auto found = known->second.byFolded.find(Folded(name));
        return found == known->second.byFolded.end() ? std::string() : found->second;
    }
    int listed = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listed < 0 ? nullptr : fdopendir(listed);
    if (d == nullptr) {
        if (listed >= 0)
            close(listed);
        return {};
    }
    FolderNames names{folder.st_dev, folder.st_ino, folder.st_mtim, folder.st_ctim, {}};
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        std::u16string wide;
        if (entry == "." || entry == ".." || !DeviceNameOf(entry, &wide))
            continue;
        std::string& best = names.byFolded[Folded(wide)];
        if (best.empty() || entry < best)
            best = entry;
    }
    closedir(d);
    auto found = names.byFolded.find(Folded(name));
    std::string best = found == names.byFolded.end() ? std::string() : found->second;
    if (Settled(folder.st_mtim) && Settled(folder.st_ctim)) {
        if (kept.size() >= kKeptNames)
            kept.clear();
        kept[dir] = std::move(names);
    } else {
        kept.erase(dir);
    }
    return best;
}

// A folder held open, with the folders found in it while it stood as seen.
struct KeptFolder;

// The folders held, by host path (the last held of a path where names
// ignoring case lead to one folder twice).
std::unordered_map<std::string, KeptFolder*>& HeldByHostPath();

struct KeptFolder {
    HeldFolder handle; // O_PATH
    int fd = -1;       // handle's
    std::string hostPath;
    struct stat seen {};
    uint64_t trustedInPass = 0; // the file-state pass that found it trusted
    struct Child {
        std::string spelled; // its host name
        std::unique_ptr<KeptFolder> folder;
    };
    std::unordered_map<std::u16string, Child> children; // by the name asked for
    KeptFolder() = default;
    KeptFolder(const KeptFolder&) = delete;
    KeptFolder& operator=(const KeptFolder&) = delete;
    ~KeptFolder() {
        auto held = HeldByHostPath().find(hostPath);
        if (held != HeldByHostPath().end() && held->second == this)
            HeldByHostPath().erase(held);
    }
    // Takes fd (O_PATH) as its handle; false when fd is -1.
    bool Open(int held) {
        if (held < 0)
            return false;
        handle = std::make_shared<const FolderHandle>(held);
        fd = held;
        return true;
    }
    // Known by its host path once it is held whole.
    void Hold(std::string path) {
        hostPath = std::move(path);
        kv::crt::Grown(256, [&] { HeldByHostPath()[hostPath] = this; });
    }
};

constexpr size_t kKeptFolders = 64;

struct KeptTree {
    // Declared first, so that it outlives the folders that leave it when
    // the tree goes at exit.
    std::unordered_map<std::string, KeptFolder*> held;
    std::string rootPath; // the root it was opened as
    std::unique_ptr<KeptFolder> root;
};

KeptTree& Kept() {
    static KeptTree tree;
    return tree;
}

std::unordered_map<std::string, KeptFolder*>& HeldByHostPath() {
    return Kept().held;
}

size_t CountOf(const KeptFolder& folder) {
    size_t n = 1;
    for (const auto& child : folder.children)
        n += CountOf(*child.second.folder);
    return n;
}

bool SameState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Looks the folder's state up into *now; true when its names still lead
// where they led (unchanged and settled). A changed folder forgets what was
// found in it. Within a file-state pass, a folder found trusted is looked
// up once.
bool Trusted(KeptFolder* folder, struct stat* now) {
    uint64_t pass = CurrentFileStatePass();
    if (pass != 0 && folder->trustedInPass == pass) {
        *now = folder->seen;
        return true;
    }
    folder->trustedInPass = 0;
    if (fstat(folder->fd, now) != 0) {
        *now = {};
        folder->children.clear();
        return false;
    }
    if (!SameState(*now, folder->seen)) {
        folder->children.clear();
        folder->seen = *now;
        return false;
    }
    bool trusted = Settled(now->st_mtim) && Settled(now->st_ctim);
    if (trusted)
        folder->trustedInPass = pass;
    return trusted;
}

// The mounted root, opened on first use (*opened then set) by the path it
// resolved to when mounted, never through a link put in its place since;
// null when it cannot be opened. Past the limit of kept folders, those
// below it are let go.
KeptFolder* KeptRoot(const std::string& root, bool* opened) {
    KeptTree& tree = Kept();
    *opened = false;
    if (tree.root && tree.rootPath == root) {
        if (CountOf(*tree.root) > kKeptFolders)
            tree.root->children.clear();
        return tree.root.get();
    }
    tree.root.reset();
    auto folder = std::make_unique<KeptFolder>();
    const std::string& real = Mounted().realRoot;
    if (!folder->Open(open(real.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) ||
        fstat(folder->fd, &folder->seen) != 0)
        return nullptr;
    tree.rootPath = root;
    tree.root = std::move(folder);
    tree.root->Hold(root);
    *opened = true;
    return tree.root.get();
}

// Folder spelled (whose state is st) in parent, opened and kept; null when
// it cannot be held or has changed since st.
KeptFolder* KeepChild(KeptFolder* parent, const std::u16string& part, const std::string& spelled,
                      const struct stat& st) {
    if (CountOf(*Kept().root) >= kKeptFolders)
        return nullptr;
    auto child = std::make_unique<KeptFolder>();
    if (!child->Open(
            openat(parent->fd, spelled.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) ||
        fstat(child->fd, &child->seen) != 0 || child->seen.st_ino != st.st_ino ||
        child->seen.st_dev != st.st_dev)
        return nullptr;
    KeptFolder* kept = child.get();
    parent->children[part] = KeptFolder::Child{spelled, std::move(child)};
    kept->Hold(parent->hostPath + "/" + spelled);
    return kept;
}

// Why a link cannot be followed, as LocateDevicePath tells it.
int ReasonOf(int error) {
    if (error == EXDEV)
        return kLeadsOutside;
    return error == ELOOP ? ELOOP : ENOENT;
}

} // namespace

Confinement DeviceRoot() {
    const MountState& m = Mounted();
    bool opened = false;
    KeptFolder* root = m.root.empty() ? nullptr : KeptRoot(m.root, &opened);
    return root ? Confinement{root->handle, m.realRoot} : Confinement{};
}

int OpenHostFile(const std::string& hostPath, int flags) {
    const std::string& root = Mounted().root;
    size_t slash = hostPath.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        auto held = HeldByHostPath().find(hostPath.substr(0, slash));
        if (held != HeldByHostPath().end()) {
            int fd = openat(held->second->fd, hostPath.c_str() + slash + 1,
                            flags | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0 || errno != ELOOP)
                return fd;
        }
    }
    // A link, or a folder not held: beneath the root, or not at all.
    if (root.empty() || hostPath.size() <= root.size() ||
        hostPath.compare(0, root.size(), root) != 0 || hostPath[root.size()] != '/') {
        errno = EXDEV;
        return -1;
    }
    return OpenBeneath(DeviceRoot(), hostPath.substr(root.size() + 1), flags);
}

int OpenDevicePlace(const DevicePlace& place, int flags, mode_t mode) {
    if (place.relative.empty())
        return OpenBeneath(DeviceRoot(), "", flags, mode);
    if (!place.folder) {
        errno = ENOENT; // its folder is missing
        return -1;
    }
    if (!place.link) {
        int fd = openat(place.folder->fd, place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        struct stat st;
        if (fd >= 0 && (flags & O_PATH) && fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
            close(fd); // O_PATH holds a link itself
            fd = -1;
            errno = ELOOP;
        }
        if (fd >= 0 || errno != ELOOP)
            return fd;
    }
    // A link, or a name that has become one: beneath the root.
    return OpenBeneath(DeviceRoot(), place.relative, flags, mode);
}

bool Settled(const timespec& time) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - time.tv_sec >= 2;
}

void ForgetKeptFolders() {
    ForgetPassPlaces();
    KeptNames().clear();
    Kept().root.reset();
    ForgetKnownDosBits();
}

std::optional<std::string> HostPath(LPCWSTR devicePath) {
    return HostPathAndStat(devicePath, nullptr);
}

std::optional<std::string> HostPathAndStat(LPCWSTR devicePath, struct stat* last) {
    if (last)
        *last = {};
    std::optional<DevicePlace> now;
    const std::optional<DevicePlace>& place = LocatedDevicePath(devicePath, &now);
    if (!place)
        return std::nullopt;
    if (last && !place->relative.empty())
        *last = place->st;
    return place->hostPath;
}

std::optional<DevicePlace> LocateDevicePathNow(LPCWSTR devicePath, int* why) {
    int ignored;
    if (why == nullptr)
        why = &ignored;
    *why = ENOENT;
    const MountState& m = Mounted();
    if (devicePath == nullptr || m.root.empty())
        return std::nullopt;
    size_t length = 0;
    while (devicePath[length] != 0)
        ++length;
    if (length > kMaxDevicePath) {
        *why = ENAMETOOLONG;
        return std::nullopt;
    }
    std::vector<std::u16string> parts;
    parts.reserve(8);
    if (!SplitComponents(devicePath, &parts))
        return std::nullopt;

    DevicePlace place;
    std::string& host = place.hostPath;
    host.reserve(m.root.size() + 3 * length + 1);
    host = m.root;
    // Where the walk stands: a folder held open, kept while it can be
    // trusted (unchanged, settled); past a folder that cannot (changed
    // lately) or a link, held for this walk only.
    bool fresh = false; // folder's state was looked up just now
    KeptFolder* folder = KeptRoot(m.root, &fresh);
    if (!folder)
        return std::nullopt;
    HeldFolder current = folder->handle;
    struct stat st = {};
    bool missing = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::u16string& part = parts[i];
        bool inner = i + 1 < parts.size();
        // The folder's state: needed to go on inside kept folders, and for
        // a name matched ignoring case (a last name found as it is spelled
        // needs none).
        struct stat folderState = {};
        bool trusted = false, looked = false, stateKnown = false, rootGone = false;
        auto lookAtFolder = [&] {
            if (looked || !folder)
                return;
            looked = true;
            trusted = fresh ? Settled(folder->seen.st_mtim) && Settled(folder->seen.st_ctim)
                            : Trusted(folder, &folderState);
            if (fresh)
                folderState = folder->seen;
            stateKnown = folderState.st_ino != 0;
            // The root held open was removed (a new one may stand in its place).
            rootGone = !fresh && i == 0 && stateKnown && folderState.st_nlink == 0;
        };
        if (folder && !missing && inner) {
            lookAtFolder();
            if (rootGone) {
                ForgetKeptFolders();
                return LocateDevicePath(devicePath, why);
            }
            auto known = trusted ? folder->children.find(part) : folder->children.end();
            if (known != folder->children.end()) {
                host += "/";
                host += known->second.spelled;
                if (!place.relative.empty())
                    place.relative += "/";
                place.relative += known->second.spelled;
                folder = known->second.folder.get();
                current = folder->handle;
                fresh = false;
                continue;
            }
        }
        std::string spelled = ToUtf8(part.c_str());
        bool link = false;
        bool folderStands = !missing;
        if (!missing) {
            auto lookUp = [&](const std::string& name) {
                st = {};
                return fstatat(current->fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
            };
            if (lookUp(spelled) != 0) {
                lookAtFolder();
                if (rootGone) {
                    ForgetKeptFolders();
                    return LocateDevicePath(devicePath, why);
                }
                std::string found =
                    FindNoCase(host, current->fd, part, stateKnown ? &folderState : nullptr);
                if (found.empty() || lookUp(found) != 0)
                    missing = true; // (or gone again since the listing)
                if (!found.empty())
                    spelled = found;
            }
            link = !missing && S_ISLNK(st.st_mode);
            if (missing)
                st = {};
        }
        std::string relative = place.relative.empty() ? spelled : place.relative + "/" + spelled;
        if (folderStands && !inner) {
            // The last name, found or to be made in the folder that stands.
            place.folder = current;
            place.name = spelled;
            place.link = link;
        } else if (!missing) {
            // Into the folder it names: kept, held for this walk, or through
            // a link beneath the root.
            KeptFolder* kept = nullptr;
            if (folder && !link && S_ISDIR(st.st_mode)) {
                lookAtFolder();
                if (trusted)
                    kept = KeepChild(folder, part, spelled, st);
            }
            int fd = -1;
            bool throughLink = link;
            if (!kept && S_ISDIR(st.st_mode)) {
                fd = openat(current->fd, spelled.c_str(),
                            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0 && (errno == ELOOP || errno == ENOTDIR))
                    throughLink = true; // replaced by a link since it was looked at
            }
            if (!kept && fd < 0 && throughLink) {
                fd = OpenBeneath(DeviceRoot(), relative, O_PATH | O_DIRECTORY);
                if (fd < 0 && errno != ENOTDIR) {
                    *why = ReasonOf(errno); // leads out, nowhere, or round
                    return std::nullopt;
                }
            }
            if (kept) {
                current = kept->handle;
            } else if (fd >= 0) {
                current = std::make_shared<const FolderHandle>(fd);
            } else {
                missing = true; // a file, or gone: nothing below it
            }
            folder = kept;
            fresh = true;
        }
        host += "/";
        host += spelled;
        place.relative = std::move(relative);
    }
    if (parts.empty()) {
        if (fstat(current->fd, &place.st) != 0)
            return std::nullopt;
    } else if (!missing) {
        place.st = st;
        if (place.link) {
            // What it leads to, beneath the root; a link leading out or
            // nowhere maps nowhere.
            int fd = OpenBeneath(DeviceRoot(), place.relative, O_PATH);
            if (fd < 0) {
                *why = ReasonOf(errno);
                return std::nullopt;
            }
            bool named = fstat(fd, &place.st) == 0;
            close(fd);
            if (!named)
                return std::nullopt;
        }
    }
    return place;
}

std::optional<FileIdentity> IdentifyFile(LPCWSTR devicePath) {
    struct stat st;
    std::optional<std::string> host = HostPathAndStat(devicePath, &st);
    if (!host)
        return std::nullopt;
    if (st.st_mode == 0 && (*host != Mounted().root || stat(host->c_str(), &st) != 0))
        return std::nullopt;
    FileIdentity id;
    id.hostPath = std::move(*host);
    id.folder = S_ISDIR(st.st_mode);
    id.regular = S_ISREG(st.st_mode);
    id.size = id.folder ? 0 : uint64_t(st.st_size);
    id.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.inode = uint64_t(st.st_ino);
    id.device = uint64_t(st.st_dev);
    return id;
}

} // namespace kv::device
