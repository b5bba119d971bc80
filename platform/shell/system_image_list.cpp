// The system image lists: made on first use at the system's icon sizes
// with the built-in pictures, then grown by the own icons of files.
#include <string>
#include <unordered_map>

#include "platform/shell/icon_source.h"
#include "platform/shell/system_image_list.h"
#include "win32/device.h"
#include "win32/gdi.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/file_identity.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"

namespace kv::shell {
namespace {

// A file by all of its identity: host path, device, inode, size,
// modification and change time.
struct FileKeyHash {
    size_t operator()(const kv::device::FileIdentity& k) const {
        uint64_t mixed = k.inode * 0x9E3779B97F4A7C15ull ^ k.device ^ k.size ^
                         uint64_t(k.modified) ^ (uint64_t(k.changed) << 1);
        return std::hash<std::string>()(k.hostPath) ^ std::hash<uint64_t>()(mixed);
    }
};

struct OwnIcon {
    int index;                              // -1: the file has no icon
    std::weak_ptr<const IconSource> source; // what it was made from, while kept
    bool settled;                           // the file's time was settled when it was read
    uint64_t pass;                          // the file-state pass that read it
};

struct SystemLists {
    HIMAGELIST small = nullptr;
    HIMAGELIST large = nullptr;
    SIZE smallSize{};
    SIZE largeSize{};
    std::unordered_map<kv::device::FileIdentity, OwnIcon, FileKeyHash> ownIcons;
    uint64_t readyInPass = 0; // the file-state pass that found them ready
};

SystemLists& Lists() {
    static SystemLists lists;
    return lists;
}

bool AddToBoth(SystemLists& lists, HICON small, HICON large, int* index) {
    int i = ImageList_ReplaceIcon(lists.small, -1, small);
    int j = i < 0 ? -1 : ImageList_ReplaceIcon(lists.large, -1, large);
    if (i >= 0 && j != i) { // keep the two lists' indexes equal
        ImageList_Remove(lists.small, i);
        if (j >= 0)
            ImageList_Remove(lists.large, j);
        return false;
    }
    *index = i;
    return i >= 0;
}

bool AddIcons(SystemLists& lists, HICON s, HICON l, int* index) {
    bool added = s && l && AddToBoth(lists, s, l, index);
    if (s)
        DestroyIcon(s);
    if (l)
        DestroyIcon(l);
    return added;
}

// A file's own icon: its small picture now, its large one (seldom shown)
// when it is first drawn or taken out, from the same source while that is
// kept, else the small picture enlarged.
bool AddOwnIcon(SystemLists& lists, const std::shared_ptr<const IconSource>& source,
                const std::shared_ptr<const kv::gdi::IconPicture>& small, int* index) {
    HICON s = kv::gdi::IconOfPicture(*small);
    int i = s ? ImageList_ReplaceIcon(lists.small, -1, s) : -1;
    if (s)
        DestroyIcon(s);
    if (i < 0)
        return false;
    std::weak_ptr<const IconSource> from = source;
    SIZE size = lists.largeSize;
    int j = kv::gdi::AppendDeferredImage(lists.large, [from, small, size] {
        std::shared_ptr<const IconSource> kept = from.lock();
        std::shared_ptr<const kv::gdi::IconPicture> large =
            kept ? kept->GroupPicture(0, size.cx, size.cy) : nullptr;
        return kv::gdi::IconOfPicture(large ? *large : *small);
    });
    if (j != i) { // keep the two lists' indexes equal
        ImageList_Remove(lists.small, i);
        if (j >= 0)
            ImageList_Remove(lists.large, j);
        return false;
    }
    *index = i;
    return true;
}

// Makes the lists, or makes them again when the screen's icon sizes have
// changed (the old ones stay alive: controls may still show them).
bool ReadyLists() {
    SystemLists& lists = Lists();
    // A pass is one moment: the screen stays as it was at its first call.
    uint64_t pass = kv::device::CurrentFileStatePass();
    if (pass != 0 && lists.small && lists.readyInPass == pass)
        return true;
    SIZE small = SystemIconSize(true);
    SIZE large = SystemIconSize(false);
    if (lists.small && small.cx == lists.smallSize.cx && small.cy == lists.smallSize.cy &&
        large.cx == lists.largeSize.cx && large.cy == lists.largeSize.cy) {
        lists.readyInPass = pass;
        return true;
    }
    SystemLists made;
    made.smallSize = small;
    made.largeSize = large;
    made.small =
        ImageList_Create(small.cx, small.cy, ILC_COLOR32 | ILC_MASK, int(BuiltinIcon::Count), 16);
    made.large =
        ImageList_Create(large.cx, large.cy, ILC_COLOR32 | ILC_MASK, int(BuiltinIcon::Count), 16);
    bool complete = made.small && made.large;
    for (int i = 0; complete && i < int(BuiltinIcon::Count); ++i) {
        int index = -1;
        complete =
            AddIcons(made,
                     kv::gdi::IconFromPixmap(DrawBuiltinIcon(BuiltinIcon(i), small.cx, small.cy)),
                     kv::gdi::IconFromPixmap(DrawBuiltinIcon(BuiltinIcon(i), large.cx, large.cy)),
                     &index) &&
            index == i;
    }
    if (!complete) {
        if (made.small)
            ImageList_Destroy(made.small);
        if (made.large)
            ImageList_Destroy(made.large);
        return false;
    }
    made.readyInPass = pass;
    lists = std::move(made);
    return true;
}

} // namespace

HIMAGELIST SystemImageList(bool small) {
    if (!ReadyLists())
        return nullptr;
    return small ? Lists().small : Lists().large;
}

int OwnIconIndex(const kv::device::FileIdentity& file) {
    if (file.folder || !ReadyLists())
        return -1;
    SystemLists& lists = Lists();
    auto known = lists.ownIcons.find(file);
    uint64_t pass = kv::device::CurrentFileStatePass();
    if (known != lists.ownIcons.end() &&
        (known->second.settled || (pass != 0 && known->second.pass == pass)))
        return known->second.index;
    // A file read while recent is read again; its icon stands while the
    // bytes agree.
    bool settled = !Recent(file);
    std::shared_ptr<const IconSource> source = OpenIconSource(file);
    if (known != lists.ownIcons.end() && source && known->second.source.lock() == source) {
        known->second.settled = settled;
        known->second.pass = pass;
        return known->second.index;
    }

    int index = -1;
    if (source && source->GroupCount() > 0) {
        std::shared_ptr<const kv::gdi::IconPicture> small =
            source->GroupPicture(0, lists.smallSize.cx, lists.smallSize.cy);
        if (!small || !AddOwnIcon(lists, source, small, &index))
            index = -1;
        source->DropImageData();
    }
    lists.ownIcons[file] = OwnIcon{index, source, settled, pass};
    return index;
}

void ForgetCachedFiles() {
    ForgetKeptSources();
    kv::device::ForgetKeptFolders();
    kv::device::ForgetLastListing();
    SystemLists& lists = Lists();
    lists.ownIcons.clear();
    for (HIMAGELIST list : {lists.small, lists.large})
        if (list)
            for (int i = ImageList_GetImageCount(list) - 1; i >= int(BuiltinIcon::Count); --i)
                ImageList_Remove(list, i);
}

} // namespace kv::shell
