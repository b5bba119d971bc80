// Device paths onto host paths: "\" rooted ("/" also separates), each
// component matched case-insensitively (an exact match first, else the
// first matching name in byte order), "." and ".." resolved by name, and the
// result confined to the device's root, symbolic links included. A path with
// a component no device name can be (see device_names.cpp) maps nowhere.
// A name matched only ignoring case is looked up in the folder's names,
// read once and kept while the folder stays unchanged.
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "platform/device/device_state.h"
#include "win32/internal/device_host.h"

namespace kv::device {

namespace {

constexpr size_t kMaxDevicePath = MAX_PATH - 1;

bool IsSeparator(WCHAR c) {
    return c == u'\\' || c == u'/';
}

// Splits and resolves "." and ".."; false when ".." climbs above the root or
// a component is no name a device can have.
bool SplitComponents(LPCWSTR path, std::vector<std::u16string>* out) {
    std::u16string part;
    for (size_t i = 0;; ++i) {
        WCHAR c = path[i];
        if (c != 0 && !IsSeparator(c)) {
            part += c;
            continue;
        }
        if (part == u"..") {
            if (out->empty())
                return false;
            out->pop_back();
        } else if (!part.empty() && part != u".") {
            if (!IsDeviceName(part))
                return false;
            out->push_back(part);
        }
        part.clear();
        if (c == 0)
            return true;
    }
}

std::u16string Folded(const std::u16string& name) {
    std::u16string folded = name;
    for (char16_t& c : folded)
        c = FoldCase(c);
    return folded;
}

// A folder's names by their folded spelling (the first in byte order where
// several fold alike), kept while the folder stands unchanged: same inode,
// same modification time, and that time at least a second old, so that a
// change within the file system's clock tick is never missed.
struct FolderNames {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::unordered_map<std::u16string, std::string> byFolded;
};

constexpr size_t kKeptFolders = 64;

std::unordered_map<std::string, FolderNames>& KeptFolders() {
    static std::unordered_map<std::string, FolderNames> kept;
    return kept;
}

bool Settled(const timespec& modified) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec >= 2;
}

// The entry of folder dir whose name equals name ignoring case, or "".
std::string FindNoCase(const std::string& dir, const std::u16string& name) {
    struct stat folder;
    if (stat(dir.c_str(), &folder) != 0)
        return {};
    auto& kept = KeptFolders();
    auto known = kept.find(dir);
    if (known != kept.end() && known->second.device == folder.st_dev &&
        known->second.inode == folder.st_ino &&
        known->second.modified.tv_sec == folder.st_mtim.tv_sec &&
        known->second.modified.tv_nsec == folder.st_mtim.tv_nsec) {
        auto found = known->second.byFolded.find(Folded(name));
        return found == known->second.byFolded.end() ? std::string() : found->second;
    }
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return {};
    FolderNames names{folder.st_dev, folder.st_ino, folder.st_mtim, {}};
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
    if (Settled(folder.st_mtim)) {
        if (kept.size() >= kKeptFolders)
            kept.clear();
        kept[dir] = std::move(names);
    } else {
        kept.erase(dir);
    }
    return best;
}

bool Within(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// The deepest existing prefix of hostPath (the path itself when it exists)
// must resolve inside the root; a dangling symbolic link is refused.
bool Confined(const std::string& hostPath, size_t rootLength) {
    const std::string& realRoot = Mounted().realRoot;
    std::string probe = hostPath;
    while (probe.size() > rootLength) {
        struct stat st;
        if (lstat(probe.c_str(), &st) == 0) {
            char resolved[PATH_MAX];
            if (realpath(probe.c_str(), resolved) == nullptr)
                return false; // dangling or looping link
            return Within(resolved, realRoot);
        }
        probe.resize(probe.rfind('/'));
    }
    return true;
}

} // namespace

void ForgetKeptFolders() {
    KeptFolders().clear();
}

std::optional<std::string> HostPath(LPCWSTR devicePath) {
    return HostPathAndStat(devicePath, nullptr);
}

std::optional<std::string> HostPathAndStat(LPCWSTR devicePath, struct stat* last) {
    const MountState& m = Mounted();
    if (last)
        *last = {};
    if (devicePath == nullptr || m.root.empty())
        return std::nullopt;
    size_t length = 0;
    while (devicePath[length] != 0)
        ++length;
    if (length > kMaxDevicePath)
        return std::nullopt;
    std::vector<std::u16string> parts;
    if (!SplitComponents(devicePath, &parts))
        return std::nullopt;

    std::string host = m.root;
    bool missing = false;
    // Without a symbolic link on the way the path cannot leave the root
    // (".." was resolved by name), so only then is it resolved in full.
    bool throughLink = false;
    for (const std::u16string& part : parts) {
        std::string spelled = ToUtf8(part.c_str());
        if (!missing) {
            struct stat st = {};
            std::string exact = host + "/" + spelled;
            if (lstat(exact.c_str(), &st) != 0) {
                std::string found = FindNoCase(host, part);
                if (found.empty()) {
                    missing = true;
                } else {
                    spelled = found;
                    // Gone again since the listing: resolve in full.
                    if (lstat((host + "/" + found).c_str(), &st) != 0)
                        throughLink = true;
                }
            }
            if (!missing && S_ISLNK(st.st_mode))
                throughLink = true;
            if (last && missing)
                *last = {};
            else if (last)
                *last = st;
        } else if (last) {
            *last = {};
        }
        host += "/";
        host += spelled;
    }
    if (throughLink && !Confined(host, m.root.size()))
        return std::nullopt;
    // A link at the end: what it leads to.
    if (last && S_ISLNK(last->st_mode) && stat(host.c_str(), last) != 0)
        *last = {};
    return host;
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
    id.size = id.folder ? 0 : uint64_t(st.st_size);
    id.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.inode = uint64_t(st.st_ino);
    id.device = uint64_t(st.st_dev);
    return id;
}

} // namespace kv::device
