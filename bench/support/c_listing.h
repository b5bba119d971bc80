// The plain C listing the folder benchmarks measure against: what a listing
// with the device's attributes needs, written with nothing of ours. The
// folder opened and read (readdir), each entry statted by name relative to
// it without following links (fstatat), its user.DOSATTRIB attribute read
// by path (getxattr, "0x" and hex digits), and the entries sorted by name
// ignoring case (qsort, strcasecmp), folders first when asked.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv::bench {

struct CEntry {
    char name[256];
    mode_t mode;
    off_t size;
    struct timespec written;
    unsigned long attributes;
};

struct CListing {
    CEntry* entries;
    size_t count;
};

inline int CompareCEntries(const void* a, const void* b) {
    return strcasecmp(static_cast<const CEntry*>(a)->name, static_cast<const CEntry*>(b)->name);
}

inline int CompareCEntriesFoldersFirst(const void* a, const void* b) {
    bool aFolder = S_ISDIR(static_cast<const CEntry*>(a)->mode);
    bool bFolder = S_ISDIR(static_cast<const CEntry*>(b)->mode);
    if (aFolder != bFolder)
        return aFolder ? -1 : 1;
    return CompareCEntries(a, b);
}

// The entries of folder, sorted; count 0 when it cannot be read. The caller
// frees entries.
inline CListing ListFolderInC(const char* folder, bool foldersFirst = false) {
    CListing listing = {nullptr, 0};
    DIR* dir = opendir(folder);
    if (dir == nullptr)
        return listing;
    size_t room = 0;
    char path[4096];
    while (struct dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (listing.count == room) {
            room = room ? room * 2 : 256;
            listing.entries =
                static_cast<CEntry*>(std::realloc(listing.entries, room * sizeof(CEntry)));
        }
        CEntry* entry = &listing.entries[listing.count++];
        std::snprintf(entry->name, sizeof entry->name, "%s", e->d_name);
        entry->mode = st.st_mode;
        entry->size = st.st_size;
        entry->written = st.st_mtim;
        entry->attributes = 0;
        std::snprintf(path, sizeof path, "%s/%s", folder, e->d_name);
        char text[64];
        ssize_t n = getxattr(path, "user.DOSATTRIB", text, sizeof text - 1);
        if (n >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            text[n] = 0;
            entry->attributes = std::strtoul(text + 2, nullptr, 16);
        }
    }
    closedir(dir);
    std::qsort(listing.entries, listing.count, sizeof(CEntry),
               foldersFirst ? CompareCEntriesFoldersFirst : CompareCEntries);
    return listing;
}

} // namespace kv::bench
