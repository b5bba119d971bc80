// Passes over the device's files (file_caches.h): the places of device paths
// found in the pass that lives now, by the path as it was asked for.
//
// A file's first look-up in a pass opens it: its folder is found (once a
// pass), the file opened there by its name as spelled, without following a
// link or blocking, and its state taken from the open descriptor, which the
// pass keeps for the file's read (TakePassDescriptor). A file that a cache
// holds, so that no read is expected (SetPassReadExpected), is not opened:
// its state is taken there by name. Names that are not so found (spelled in
// other case, links, missing, not regular files) are looked up by the
// device's own walk.
#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/device/device_state.h"
#include "win32/internal/device_open.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/pass_memo.h"
#include "win32/internal/regular_file.h"
#include "win32/internal/utf8.h"

namespace kv::device {

namespace {

struct Pass {
    int depth = 0;
    uint64_t number = 0; // of the pass that lives, or of the last one
    struct Found {
        std::optional<DevicePlace> place;
        int why = 0; // why there is none
    };
    // Folders held for the pass, with their places, by device path (held
    // null: none to hold).
    struct Folder {
        HeldFolder held;
        DevicePlace place;
    };
    std::unordered_map<std::u16string, Folder, PathHash, SamePath> folders;
    // Files opened by their first look-up and not read yet, the oldest
    // first, by the host path of their place in Places().
    struct Open {
        const std::string* hostPath;
        int fd;
        struct stat st;
    };
    std::deque<Open> open;
    // Whether a file looked up will be read (SetPassReadExpected).
    bool (*readExpected)(const std::string& hostPath) = nullptr;
    // The memos of pass results (pass_memo.h), dropped with the pass.
    std::vector<std::pair<void (*)(void*), void*>> memos;

    void Clear() {
        for (const auto& [drop, owner] : memos)
            drop(owner);
        folders.clear();
        for (const Open& o : open)
            close(o.fd);
        open.clear();
    }
};
// Files left open for their read at one time, at most.
constexpr size_t kOpenAtMost = 32;

Pass& ThePass() {
    static Pass pass;
    return pass;
}

// What the pass found for device paths, by the path as it was asked for.
PassMemo<Pass::Found>& Places() {
    // Never destroyed, so that what lives to the end stays reachable.
    static auto* places = new PassMemo<Pass::Found>;
    return *places;
}

} // namespace

FileStatePass::FileStatePass() {
    Pass& pass = ThePass();
    if (pass.depth++ == 0)
        ++pass.number;
}

FileStatePass::~FileStatePass() {
    Pass& pass = ThePass();
    if (--pass.depth == 0)
        pass.Clear();
}

uint64_t CurrentFileStatePass() {
    const Pass& pass = ThePass();
    return pass.depth > 0 ? pass.number : 0;
}

void AtPassEnd(void (*drop)(void* owner), void* owner) {
    ThePass().memos.emplace_back(drop, owner);
}

void ForgetPassPlaces() {
    ThePass().Clear();
}

void SetPassReadExpected(bool (*expected)(const std::string& hostPath)) {
    ThePass().readExpected = expected;
}

int TakePassDescriptor(const std::string& hostPath, struct stat* st) {
    Pass& pass = ThePass();
    for (auto it = pass.open.begin(); it != pass.open.end(); ++it)
        if (*it->hostPath == hostPath) {
            int fd = it->fd;
            *st = it->st;
            pass.open.erase(it);
            return fd;
        }
    return -1;
}

int PassDescriptor(const std::string& hostPath) {
    for (const Pass::Open& o : ThePass().open)
        if (*o.hostPath == hostPath)
            return o.fd;
    return -1;
}

namespace {

// The folder a device path names, held for the pass, and its place; null
// when it is none or is reached through a link.
const Pass::Folder* PassFolder(std::u16string_view folderPath) {
    Pass& pass = ThePass();
    auto known = pass.folders.find(folderPath);
    if (known != pass.folders.end())
        return known->second.held ? &known->second : nullptr;
    std::u16string key(folderPath);
    std::optional<DevicePlace> place = LocateDevicePath(key.c_str());
    Pass::Folder folder;
    if (place && S_ISDIR(place->st.st_mode) && !place->link) {
        if (place->relative.empty()) {
            folder.held = DeviceRoot().folder;
        } else if (place->folder) {
            int fd = openat(place->folder->fd, place->name.c_str(),
                            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat st;
            if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_ino != place->st.st_ino ||
                            st.st_dev != place->st.st_dev)) {
                close(fd);
                fd = -1;
            }
            if (fd >= 0)
                folder.held = std::make_shared<const FolderHandle>(fd);
        }
        folder.place = std::move(*place);
    }
    // Without memory to note it, the next call looks again (and this one
    // does without the folder).
    const Pass::Folder* noted = nullptr;
    kv::crt::Grown(2 * key.size() + sizeof folder + 64, [&] {
        noted = &pass.folders.emplace(std::move(key), std::move(folder)).first->second;
    });
    return noted && noted->held ? noted : nullptr;
}

// A regular file opened by its name as spelled in its folder, its place set
// from the descriptor, kept in *fd (-1 when no read is expected); false when
// the device's walk must find it.
bool OpenedInPass(std::u16string_view path, DevicePlace* place, int* fd) {
    size_t cut = path.find_last_of(u"\\/");
    if (cut == std::u16string_view::npos || path.size() >= MAX_PATH)
        return false;
    std::u16string_view name = path.substr(cut + 1);
    if (name.empty() || name == u"." || name == u".." || !IsDeviceName(name))
        return false;
    const Pass::Folder* held = PassFolder(path.substr(0, cut + 1));
    if (!held)
        return false;
    const DevicePlace& folder = held->place;
    std::string spelled = ToUtf8(name);
    std::string hostPath;
    hostPath.reserve(folder.hostPath.size() + 1 + spelled.size());
    hostPath.append(folder.hostPath).append(1, '/').append(spelled);
    Pass& pass = ThePass();
    // A file whose read a cache spares is only looked at.
    bool read = !pass.readExpected || pass.readExpected(hostPath);
    *fd = -1;
    if (read) {
        *fd = openat(held->held->fd, spelled.c_str(), kReadFlags | O_NOFOLLOW);
        if (*fd < 0)
            return false;
    }
    if ((read ? fstat(*fd, &place->st)
              : fstatat(held->held->fd, spelled.c_str(), &place->st, AT_SYMLINK_NOFOLLOW)) != 0 ||
        !S_ISREG(place->st.st_mode)) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
        return false;
    }
    place->hostPath = std::move(hostPath);
    place->folder = held->held;
    place->relative.clear();
    if (!folder.relative.empty()) {
        place->relative.reserve(folder.relative.size() + 1 + spelled.size());
        place->relative.append(folder.relative).append(1, '/');
    }
    place->relative.append(spelled);
    place->name = std::move(spelled);
    place->link = false;
    return true;
}

// Keeps fd, open on the file of a place the pass notes, for its read.
void KeepOpen(const DevicePlace& place, int fd) {
    Pass& pass = ThePass();
    if (pass.open.size() >= kOpenAtMost) {
        close(pass.open.front().fd);
        pass.open.pop_front();
    }
    if (!kv::crt::Grown(sizeof(Pass::Open) + 64, [&] {
            pass.open.push_back({&place.hostPath, fd, place.st});
        }))
        close(fd);
}

} // namespace

const std::optional<DevicePlace>& LocatedDevicePath(LPCWSTR devicePath,
                                                    std::optional<DevicePlace>* now, int* why) {
    Pass& pass = ThePass();
    if (pass.depth == 0 || devicePath == nullptr)
        return *now = LocateDevicePathNow(devicePath, why);
    std::u16string_view key(devicePath);
    if (const Pass::Found* known = Places().Find(key)) {
        if (why)
            *why = known->why;
        return known->place;
    }
    Pass::Found found;
    DevicePlace opened;
    int fd = -1;
    if (OpenedInPass(key, &opened, &fd))
        found.place = std::move(opened);
    else
        found.place = LocateDevicePathNow(devicePath, &found.why);
    if (why)
        *why = found.why;
    // Without memory to note it, the next call looks again.
    const Pass::Found* noted = Places().Keep(devicePath, std::move(found));
    if (noted) {
        if (fd >= 0)
            KeepOpen(*noted->place, fd);
        return noted->place;
    }
    if (fd >= 0) // read by path instead
        close(fd);
    return *now = std::move(found.place);
}

std::optional<DevicePlace> LocateDevicePath(LPCWSTR devicePath, int* why) {
    std::optional<DevicePlace> now;
    const std::optional<DevicePlace>& place = LocatedDevicePath(devicePath, &now, why);
    return &place == &now ? std::move(now) : place;
}

} // namespace kv::device
