// Folder search. A pattern's last component is matched against the names of
// its folder ignoring case: '*' matches any run of characters, '?' exactly
// one, "*.*" every name (dotted or not); a last component without wildcards
// finds that one entry. Entries are reported in the order of their names
// compared ignoring case; "." and ".." never. Entries the device cannot
// reach (names no device can have, see device_names.cpp; symbolic links
// leading out of the root or nowhere) are passed over.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/device/device_state.h"
#include "win32/device.h"
#include "win32/internal/device_open.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/pass_memo.h"

namespace kv::device {

namespace {

struct Entry {
    std::string name;            // host name
    uint32_t nameAt, nameLength; // of the device name, in the search's names
    struct stat known {};        // st_mode 0 unless the entry was statted already
};

// What a search reported of one entry; its name, terminated, at nameAt of
// the names it came with.
struct Reported {
    uint32_t nameAt, nameLength;
    DWORD attributes;
    FILETIME written, accessed;
    DWORD sizeHigh, sizeLow;
};

// The folder a search reads, as it stood.
struct FolderState {
    std::string folder; // host folder
    std::u16string pattern;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{}, changed{};
    bool operator==(const FolderState& o) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return folder == o.folder && pattern == o.pattern && device == o.device &&
               inode == o.inode && same(modified, o.modified) && same(changed, o.changed);
    }
};

struct Search {
    std::string folder;         // host folder
    std::string relative;       // the folder below the root, for links in it
    int folderFd = -1;          // open while its entries are described, for stat by name
    std::vector<Entry> entries; // as the folder lists them, until described
    std::u16string names;       // the device names of entries, one after the other
    std::string path;           // of the entry being described
    // What the search reports, in name order, from next on. A folder search
    // keeps it at its end, so that a second pass over the same folder can
    // report it again (below).
    size_t next = 0;
    std::optional<FolderState> state;
    std::vector<Reported> reported; // names in names
    // A search for one exact path: its entry's attributes may come from
    // what is kept of the file (a listing meets each entry once).
    bool exact = false;
};

// The last folder search that ran to its end. A search of the same folder
// and pattern begun within a tenth of a second of that end, the folder as it
// stood (device, inode, modification and change time), reports the same entries without
// reading the folder again: the counting and the filling pass of a listing
// read it once. It serves one search; the next reads afresh. (A file
// rewritten in place within that tenth of a second shows as the first pass
// saw it, as if rewritten just after the listing.)
struct LastListing {
    FolderState state;
    std::u16string names;
    std::vector<Reported> reported;
    std::chrono::steady_clock::time_point ended;
};
constexpr auto kReuseWithin = std::chrono::milliseconds(100);

std::optional<LastListing>& Last() {
    static std::optional<LastListing> last;
    return last;
}

// Every field is set; the name's units after its terminator are left as
// they are (a listing fills the same record 20,000 times).
void Report(const Reported& r, const std::u16string& names, WIN32_FIND_DATAW* data) {
    data->dwOID = 0;
    data->dwFileAttributes = r.attributes;
    data->ftLastWriteTime = data->ftCreationTime = r.written;
    data->ftLastAccessTime = r.accessed;
    data->nFileSizeHigh = r.sizeHigh;
    data->nFileSizeLow = r.sizeLow;
    std::memcpy(data->cFileName, names.data() + r.nameAt, (r.nameLength + 1) * sizeof(WCHAR));
}

void CloseFolder(Search* search) {
    if (search->folderFd >= 0)
        close(search->folderFd);
    search->folderFd = -1;
}

std::map<uintptr_t, Search>& Searches() {
    static std::map<uintptr_t, Search> searches;
    return searches;
}

// Searches that reported their one entry at once and have nothing more to
// report: only their handles, the few not closed yet.
std::vector<uintptr_t>& EndedSearches() {
    static std::vector<uintptr_t> ended;
    return ended;
}

uintptr_t NextHandle() {
    static uintptr_t nextHandle = 0x2000;
    return nextHandle++;
}

// Whether handle is an ended search's; with close, it is forgotten.
bool EndedSearch(uintptr_t handle, bool close) {
    std::vector<uintptr_t>& ended = EndedSearches();
    for (size_t i = ended.size(); i-- > 0;) {
        if (ended[i] != handle)
            continue;
        if (close) {
            ended[i] = ended.back();
            ended.pop_back();
        }
        return true;
    }
    return false;
}

bool Matches(const char16_t* pattern, const char16_t* name) {
    // Iterative wildcard match with one backtrack point for the last '*'.
    const char16_t* star = nullptr;
    const char16_t* resume = nullptr;
    while (*name != 0) {
        if (*pattern == u'*') {
            star = ++pattern;
            resume = name;
        } else if (*pattern == u'?' || (*pattern != 0 && FoldCase(*pattern) == FoldCase(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == u'*')
        ++pattern;
    return *pattern == 0;
}

// Calls each with the name of every entry of the open folder fd, as the
// folder lists them, read straight into one buffer: no stream and no second
// descriptor of its own. A failed read ends the entries.
template <class Each> void ReadFolder(int fd, Each each) {
    alignas(dirent64) char buffer[32768];
    ssize_t got;
    while ((got = getdents64(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            at += e->d_reclen;
            each(e->d_name);
        }
    }
}

void AddName(Search* search, const std::u16string& name, Entry* entry) {
    entry->nameAt = static_cast<uint32_t>(search->names.size());
    entry->nameLength = static_cast<uint32_t>(name.size());
    search->names.append(name).push_back(0);
}

// What the search reports of host entry folder/name; false when the device
// cannot reach it.
bool Describe(Search& search, Entry& entry, Reported* out) {
    const std::string& name = entry.name;
    std::string& path = search.path;
    if (!search.exact) // an exact search's path is set already
        path.assign(search.folder).append(1, '/').append(name);
    struct stat st = entry.known;
    bool byName = search.folderFd >= 0;
    if (st.st_mode == 0 &&
        fstatat(byName ? search.folderFd : AT_FDCWD, byName ? name.c_str() : path.c_str(), &st,
                AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // A link is what it leads to beneath the root; one leading out or
    // nowhere is passed over.
    int linked = -1;
    if (S_ISLNK(st.st_mode)) {
        std::string relative = search.relative.empty() ? name : search.relative + "/" + name;
        linked = OpenBeneath(DeviceRoot(), relative, O_PATH);
        if (linked < 0 || fstat(linked, &st) != 0) {
            if (linked >= 0)
                close(linked);
            return false;
        }
        path = PathOfOpenFile(linked, path);
    }
    DWORD attributes = search.exact && linked < 0 ? ReadDosBits(path, st, PassDescriptor(path))
                                                  : ReadDosBits(path);
    if (linked >= 0)
        close(linked);
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (IsReadOnlyMode(st.st_mode))
        attributes |= FILE_ATTRIBUTE_READONLY;
    out->attributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    out->written = FileTimeOf(st.st_mtim);
    out->accessed = FileTimeOf(st.st_atim);
    auto size = S_ISDIR(st.st_mode) ? uint64_t{0} : static_cast<uint64_t>(st.st_size);
    out->sizeHigh = static_cast<DWORD>(size >> 32);
    out->sizeLow = static_cast<DWORD>(size);
    out->nameAt = entry.nameAt;
    out->nameLength = entry.nameLength;
    return true;
}

// The sort keys of a listing: every name folded once, all in one block, as
// bytes whose order (memcmp, then the shorter first) is the order of the
// folded names' code units: a byte a unit when every name is ASCII, else each
// unit big-endian in two bytes.
struct SortKey {
    uint64_t head[2]; // the key's first 16 bytes, big-endian, zero-padded
    uint32_t offset, length;
    uint32_t record;
};

bool AllAscii(const std::u16string& names) {
    for (char16_t c : names)
        if (c >= 0x80)
            return false;
    return true;
}

template <class Described>
std::vector<SortKey> SortKeysOf(const std::vector<Described>& described,
                                const std::u16string& names, std::string* block) {
    bool ascii = AllAscii(names);
    size_t total = 0;
    for (const Described& d : described)
        total += d.reported.nameLength * (ascii ? 1 : 2);
    block->resize(total);
    auto* bytes = reinterpret_cast<unsigned char*>(block->data());
    std::vector<SortKey> keys(described.size());
    size_t at = 0;
    for (size_t i = 0; i < described.size(); ++i) {
        const Reported& r = described[i].reported;
        keys[i].offset = static_cast<uint32_t>(at);
        keys[i].length = r.nameLength * (ascii ? 1 : 2);
        keys[i].record = static_cast<uint32_t>(i);
        const char16_t* name = names.data() + r.nameAt;
        if (ascii) {
            for (uint32_t u = 0; u < r.nameLength; ++u) {
                char16_t c = name[u];
                bytes[at++] = static_cast<unsigned char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
            }
        } else {
            for (uint32_t u = 0; u < r.nameLength; ++u) {
                char16_t folded = FoldCase(name[u]);
                bytes[at++] = static_cast<unsigned char>(folded >> 8);
                bytes[at++] = static_cast<unsigned char>(folded);
            }
        }
        for (uint32_t half = 0; half < 2; ++half) {
            uint64_t head = 0;
            for (uint32_t b = half * 8; b < half * 8 + 8; ++b)
                head = head << 8 | (b < keys[i].length ? bytes[keys[i].offset + b] : 0);
            keys[i].head[half] = head;
        }
    }
    return keys;
}

// Order of two keys; 0 for names that fold alike. Equal heads with a key
// shorter than 16 bytes are equal keys: no name holds a zero unit.
int CompareKeys(const SortKey& a, const SortKey& b, const unsigned char* bytes) {
    if (a.head[0] != b.head[0])
        return a.head[0] < b.head[0] ? -1 : 1;
    if (a.head[1] != b.head[1])
        return a.head[1] < b.head[1] ? -1 : 1;
    uint32_t shorter = std::min(a.length, b.length);
    if (shorter > 16) {
        if (int order = std::memcmp(bytes + a.offset + 16, bytes + b.offset + 16, shorter - 16))
            return order;
    }
    return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
}

// Describes the entries as the folder lists them (an entry's state is
// looked up right after its name is read, near the folder's other entries),
// then puts what is reported in name order, names that fold alike by their
// host names.
void DescribeAll(Search* search) {
    struct Described {
        std::string name; // host name
        Reported reported;
    };
    std::vector<Described> described;
    described.reserve(search->entries.size());
    for (Entry& entry : search->entries) {
        Reported r;
        if (Describe(*search, entry, &r))
            described.push_back({std::move(entry.name), std::move(r)});
    }
    search->entries.clear();
    CloseFolder(search);
    std::string block;
    std::vector<SortKey> keys = SortKeysOf(described, search->names, &block);
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        int order = CompareKeys(a, b, bytes);
        return order != 0 ? order < 0 : described[a.record].name < described[b.record].name;
    });
    search->reported.reserve(keys.size());
    for (const SortKey& key : keys)
        search->reported.push_back(described[key.record].reported);
}

bool NextEntry(Search* search, WIN32_FIND_DATAW* data) {
    if (search->next < search->reported.size()) {
        Report(search->reported[search->next++], search->names, data);
        return true;
    }
    CloseFolder(search);
    if (search->state) { // read to its end: kept for a second pass
        Last() = LastListing{std::move(*search->state), std::move(search->names),
                             std::move(search->reported), std::chrono::steady_clock::now()};
        search->state.reset();
    }
    return false;
}

// The kept listing of state's folder when a search may report it again
// (and it is then used up); else null.
std::optional<LastListing> TakeLastListing(const FolderState& state) {
    std::optional<LastListing>& last = Last();
    if (!last || !(last->state == state) ||
        std::chrono::steady_clock::now() - last->ended > kReuseWithin)
        return std::nullopt;
    std::optional<LastListing> taken = std::move(last);
    last.reset();
    return taken;
}

// What a search for an exact path found in the pass that lives: its entry,
// or the error that none gave.
struct ExactFound {
    std::optional<Reported> entry; // its name in names
    std::u16string names;
    DWORD error = ERROR_FILE_NOT_FOUND;
};

PassMemo<ExactFound>& ExactSearches() {
    // Never destroyed, so that what lives to the end stays reachable.
    static auto* found = new PassMemo<ExactFound>;
    return *found;
}

HANDLE NewSearch(Search search) {
    uintptr_t handle = NextHandle();
    Searches()[handle] = std::move(search);
    return reinterpret_cast<HANDLE>(handle);
}

// A search whose one entry was just reported.
HANDLE NewEndedSearch() {
    uintptr_t handle = NextHandle();
    if (!kv::crt::Grown(sizeof handle, [&] { EndedSearches().push_back(handle); }))
        return NewSearch(Search{});
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

void ForgetLastListing() {
    Last().reset();
}

} // namespace kv::device

using namespace kv::device;

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // One look along the pattern: its end, its last separator and whether
    // a wildcard follows that.
    size_t length = 0, cut = std::u16string_view::npos;
    bool wild = false;
    for (; pattern[length] != 0; ++length) {
        char16_t c = pattern[length];
        if (c == u'\\' || c == u'/')
            cut = length, wild = false;
        else if (c == u'*' || c == u'?')
            wild = true;
    }
    std::u16string_view whole(pattern, length);
    std::u16string_view last = cut == std::u16string_view::npos ? whole : whole.substr(cut + 1);
    if (last.empty() || last == u"." || last == u"..") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Search search;
    bool exact = !wild;
    if (exact) {
        // Found before in this pass: reported again, its search already at its end.
        if (const ExactFound* found = ExactSearches().Find(whole)) {
            if (!found->entry) {
                SetLastError(found->error);
                return INVALID_HANDLE_VALUE;
            }
            Report(*found->entry, found->names, data);
            return NewEndedSearch();
        }
        // One entry: its path mapped (and statted) once, no folder opened.
        struct stat known;
        std::optional<std::string> host = HostPathAndStat(pattern, &known);
        if (!host) {
            ExactSearches().Keep(pattern, {std::nullopt, {}, ERROR_PATH_NOT_FOUND});
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        // Its one entry described straight, nothing to list or sort.
        size_t slash = host->rfind('/');
        search.path = std::move(*host);
        search.exact = true;
        Entry entry;
        entry.name = search.path.substr(slash + 1);
        entry.known = known;
        ExactFound found;
        Reported reported;
        if (known.st_mode != 0 && DeviceNameOf(entry.name, &found.names) &&
            Describe(search, entry, &reported)) {
            reported.nameAt = 0;
            reported.nameLength = uint32_t(found.names.size());
            found.names.push_back(0);
            found.entry = reported;
            found.error = 0;
            Report(reported, found.names, data);
            ExactSearches().Keep(pattern, std::move(found));
            return NewEndedSearch();
        }
        ExactSearches().Keep(pattern, {std::nullopt, {}, ERROR_FILE_NOT_FOUND});
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    } else {
        std::u16string folderPath =
            cut == std::u16string_view::npos ? u"\\" : std::u16string(whole.substr(0, cut + 1));
        std::optional<DevicePlace> place = LocateDevicePath(folderPath.c_str());
        if (!place) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        const std::string& folder = place->hostPath;
        search.folder = folder;
        search.relative = place->relative;
        // The folder as it is now, beneath the root, read and looked up by name.
        search.folderFd = OpenDevicePlace(*place, O_RDONLY | O_DIRECTORY);
        if (search.folderFd < 0) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        struct stat folderStat;
        if (fstat(search.folderFd, &folderStat) == 0)
            search.state = FolderState{folder,
                                       std::u16string(last),
                                       folderStat.st_dev,
                                       folderStat.st_ino,
                                       folderStat.st_mtim,
                                       folderStat.st_ctim};
        if (search.state) {
            if (std::optional<LastListing> kept = TakeLastListing(*search.state)) {
                search.names = std::move(kept->names);
                search.reported = std::move(kept->reported);
                search.state.reset();
                CloseFolder(&search);
                if (!NextEntry(&search, data)) {
                    SetLastError(ERROR_FILE_NOT_FOUND);
                    return INVALID_HANDLE_VALUE;
                }
                return NewSearch(std::move(search));
            }
        }
        bool all = last == u"*" || last == u"*.*";
        std::u16string wide;
        ReadFolder(search.folderFd, [&](const char* name) {
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                return;
            Entry entry;
            entry.name = name;
            if (!DeviceNameOf(entry.name, &wide))
                return;
            // last runs to the end of pattern: terminated.
            if (!all && !Matches(last.data(), wide.c_str()))
                return;
            AddName(&search, wide, &entry);
            search.entries.push_back(std::move(entry));
        });
    }
    DescribeAll(&search);
    if (!NextEntry(&search, data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return NewSearch(std::move(search));
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data) {
    auto it = Searches().find(reinterpret_cast<uintptr_t>(handle));
    bool ended = it == Searches().end() && EndedSearch(reinterpret_cast<uintptr_t>(handle), false);
    if (it == Searches().end() && !ended) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (ended || !NextEntry(&it->second, data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (EndedSearch(reinterpret_cast<uintptr_t>(handle), true))
        return TRUE;
    auto it = Searches().find(reinterpret_cast<uintptr_t>(handle));
    if (it != Searches().end())
        CloseFolder(&it->second);
    if (Searches().erase(reinterpret_cast<uintptr_t>(handle)) != 1) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
