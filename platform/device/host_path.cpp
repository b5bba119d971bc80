// Device paths onto host paths: "\" rooted ("/" also separates), each
// component matched case-insensitively (an exact match first, else the
// first matching name in byte order), "." and ".." resolved by name, and the
// result confined to the device's root, symbolic links included. A path with
// a component no device name can be (see device_names.cpp) maps nowhere.
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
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

// The entry of folder dir whose name equals name ignoring case, or "".
std::string FindNoCase(const std::string& dir, const std::u16string& name) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return {};
    std::string best;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        std::u16string wide;
        if (entry == "." || entry == ".." || !DeviceNameOf(entry, &wide))
            continue;
        if (EqualNoCase(wide, name) && (best.empty() || entry < best))
            best = entry;
    }
    closedir(d);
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

std::optional<std::string> HostPath(LPCWSTR devicePath) {
    const MountState& m = Mounted();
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
        }
        host += "/";
        host += spelled;
    }
    if (throughLink && !Confined(host, m.root.size()))
        return std::nullopt;
    return host;
}

} // namespace kv::device
