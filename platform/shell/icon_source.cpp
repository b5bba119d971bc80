// Reading device files into icon sources, and choosing, decoding and
// scaling the image of an icon group.
#include "platform/shell/icon_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/file_identity.h"
#include "win32/internal/host_open.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/pass_memo.h"
#include "win32/internal/regular_file.h"

namespace kv::shell {
namespace {

// Recently read files stay in memory (checked against their identity), so
// a list whose rows share many programs reads each of them once: the most
// recently used first, found by host path, at most kKeptSources of them
// and kKeptBytes of what they keep.
constexpr size_t kKeptSources = 4096;
constexpr size_t kKeptBytes = size_t(32) << 20;

struct KeptSource {
    kv::device::FileIdentity file;
    std::shared_ptr<const IconSource> source;
    // The file's times were settled when it was read: a change since then
    // shows in its identity. Else it is read again until they are.
    bool settled = false;
    uint64_t readInPass = 0; // the file-state pass that read it
};

size_t KeptBytesOf(const std::shared_ptr<const IconSource>& source) {
    return source ? source->KeptBytes() : 0;
}

struct Kept {
    std::list<KeptSource> recent; // the most recently used first
    // By the host path its entry holds.
    std::unordered_map<std::string_view, std::list<KeptSource>::iterator> byHostPath;
    size_t bytes = 0;

    void Drop(std::list<KeptSource>::iterator it) {
        bytes -= KeptBytesOf(it->source);
        byHostPath.erase(it->file.hostPath);
        recent.erase(it);
    }
    void Clear() {
        recent.clear();
        byHostPath.clear();
        bytes = 0;
    }
};

Kept& KeptSources() {
    static Kept kept;
    return kept;
}

bool IsIcoFile(std::span<const uint8_t> bytes) {
    return bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

void SetIdentity(const struct stat& st, kv::device::FileIdentity* file) {
    file->regular = S_ISREG(st.st_mode);
    file->size = uint64_t(st.st_size);
    file->modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    file->changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    file->inode = uint64_t(st.st_ino);
    file->device = uint64_t(st.st_dev);
}

// Reads as far as its size from offset of fd into bytes; false when the
// file gives less.
bool ReadAt(int fd, uint64_t offset, FileBytes* bytes) {
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t n = pread(fd, bytes->data() + done, bytes->size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    bytes->resize(done);
    return done == bytes->size();
}

// A program's first bytes: its headers, and often the whole of a small one.
constexpr size_t kHeadBytes = size_t(64) << 10;

// The icons of a file just identified, of at most limit bytes, with *read
// set to what the opened file is: opened relative to its held folder
// without blocking (or by the pass that identified it) and checked to be a
// regular file. Of a program, its headers and the section that holds its
// resources are read; the rest (its code and data) is not; a small file
// comes in one read. nullopt when it holds no icons or cannot be read.
std::optional<IconSource> ReadIcons(const kv::device::FileIdentity& file, size_t limit,
                                    kv::device::FileIdentity* read) {
    *read = file;
    if (!file.regular || file.size > limit)
        return std::nullopt;
    struct stat st;
    int fd = kv::device::TakePassDescriptor(file.hostPath, &st);
    if (fd >= 0) {
        SetIdentity(st, read);
    } else {
        fd = kv::device::CheckRegularFile(
            kv::device::OpenHostFile(file.hostPath, kv::device::kReadFlags), limit, &st);
        if (fd < 0)
            return std::nullopt;
        SetIdentity(st, read);
    }
    std::optional<IconSource> icons;
    // The head's buffer serves every read (what is kept is copied out).
    static FileBytes head;
    head.resize(size_t(std::min<uint64_t>(read->size, kHeadBytes)));
    bool whole = ReadAt(fd, 0, &head) && head.size() == read->size;
    if (whole) {
        icons = IconSource::Of(head);
    } else if (std::optional<std::pair<size_t, size_t>> range =
                   kv::image::PeResources::ResourceSection(head)) {
        FileBytes section;
        size_t end = range->first + range->second;
        bool inHead = end <= head.size();
        if (!inHead && range->first < read->size && range->second <= limit) {
            section.resize(size_t(std::min<uint64_t>(range->second, read->size - range->first)));
            ReadAt(fd, range->first, &section);
        }
        std::optional<kv::image::PeResources> pe =
            inHead ? kv::image::PeResources::Read(head)
                   : kv::image::PeResources::Read(head, range->first, section);
        auto offsetOf = [&](std::span<const uint8_t> data) {
            return inHead || data.data() < section.data() ||
                           data.data() >= section.data() + section.size()
                       ? uint64_t(data.data() - head.data())
                       : uint64_t(range->first) + uint64_t(data.data() - section.data());
        };
        if (pe)
            icons = IconSource::OfPe(*pe, size_t(read->size), offsetOf);
        // Icons whose data lies elsewhere in the file: read it whole.
        if (icons && icons->missingImages) {
            FileBytes all(size_t(read->size));
            ReadAt(fd, 0, &all);
            icons = IconSource::Of(all);
        }
    } else if (head.size() >= 6 && IsIcoFile(head)) {
        FileBytes all(size_t(read->size));
        ReadAt(fd, 0, &all);
        icons = IconSource::Of(all);
    }
    close(fd);
    return icons;
}

} // namespace

bool IconSource::Group::operator==(const Group& o) const {
    auto sameEntry = [](const kv::image::IconDirEntry& a, const kv::image::IconDirEntry& b) {
        return a.width == b.width && a.height == b.height && a.colorCount == b.colorCount &&
               a.bitCount == b.bitCount && a.bytes == b.bytes && a.id == b.id &&
               a.offset == b.offset;
    };
    if (name.named != o.name.named || name.id != o.name.id || name.name != o.name.name ||
        entries.has_value() != o.entries.has_value())
        return false;
    return !entries || std::equal(entries->begin(), entries->end(), o.entries->begin(),
                                  o.entries->end(), sameEntry);
}

std::optional<IconSource> IconSource::Of(std::span<const uint8_t> file) {
    auto offsetOf = [&](std::span<const uint8_t> data) {
        return uint64_t(data.data() - file.data());
    };
    if (std::optional<kv::image::PeResources> pe = kv::image::PeResources::Read(file))
        return OfPe(*pe, file.size(), offsetOf);
    if (!IsIcoFile(file))
        return std::nullopt;
    IconSource source;
    source.ico = true;
    Group group;
    group.entries = kv::image::ParseIcoFile(file);
    source.groups.push_back(std::move(group));
    source.CopyImages(
        file.size(),
        [&](const kv::image::IconDirEntry& entry) {
            return kv::image::ByteReader(file).Slice(entry.offset, entry.bytes);
        },
        offsetOf);
    return source;
}

IconSource IconSource::OfPe(const kv::image::PeResources& pe, size_t fileSize,
                            const std::function<uint64_t(std::span<const uint8_t>)>& offsetOf) {
    IconSource source;
    std::vector<kv::image::PeResourceName> names = pe.List(kv::image::kRtGroupIcon);
    source.groups.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        Group group;
        group.name = std::move(names[i]);
        if (std::optional<std::span<const uint8_t>> directory =
                pe.FindNth(kv::image::kRtGroupIcon, i))
            group.entries = kv::image::ParseIconGroup(*directory);
        source.groups.push_back(std::move(group));
    }
    source.CopyImages(
        fileSize,
        [&](const kv::image::IconDirEntry& entry) { return pe.Find(kv::image::kRtIcon, entry.id); },
        offsetOf);
    return source;
}

template <class Find>
void IconSource::CopyImages(size_t fileSize, Find find,
                            const std::function<uint64_t(std::span<const uint8_t>)>& offsetOf) {
    // Every image a group names, once each in the order first named.
    struct Named {
        uint32_t key;
        size_t order;
        const kv::image::IconDirEntry* entry;
        std::span<const uint8_t> data = {}; // once located
    };
    // Reused from call to call while it stays small.
    static std::vector<Named> named;
    named.clear();
    struct Release {
        ~Release() {
            if (named.capacity() > 256)
                std::vector<Named>().swap(named);
        }
    } release;
    size_t entries = 0;
    for (const Group& group : groups)
        entries += group.entries ? group.entries->size() : 0;
    named.reserve(entries);
    for (const Group& group : groups)
        if (group.entries)
            for (const kv::image::IconDirEntry& entry : *group.entries)
                named.push_back({ico ? entry.offset : entry.id, named.size(), &entry});
    auto byKey = [](const Named& a, const Named& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    };
    std::sort(named.begin(), named.end(), byKey);
    named.erase(std::unique(named.begin(), named.end(),
                            [](const Named& a, const Named& b) { return a.key == b.key; }),
                named.end());
    std::sort(named.begin(), named.end(),
              [](const Named& a, const Named& b) { return a.order < b.order; });
    // Where each lies and its data, in all no more than the file holds
    // (pieces of a well-formed file do not overlap).
    locations.reserve(named.size());
    size_t located = 0;
    for (Named& image : named) {
        std::optional<std::span<const uint8_t>> data = find(*image.entry);
        if (!data || data->size() > fileSize - located) {
            missingImages = true;
            continue;
        }
        locations.push_back({image.key, offsetOf(*data), uint32_t(data->size()), located});
        image.data = *data;
        located += data->size();
    }
    imageData.reserve(located);
    for (const Named& image : named)
        imageData.insert(imageData.end(), image.data.begin(), image.data.end());
    imageDataKept = true;
    std::sort(locations.begin(), locations.end(),
              [](const Location& a, const Location& b) { return a.key < b.key; });
}

void IconSource::HashContent() {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const Location& where : locations) {
        std::string_view bytes(reinterpret_cast<const char*>(imageData.data() + where.kept),
                               imageData.size() >= where.kept + where.size ? where.size : 0);
        hash ^= std::hash<std::string_view>()(bytes) * 0x100000001B3ull ^ where.key;
        hash *= 0x100000001B3ull;
    }
    contentHash = hash;
}

size_t IconSource::KeptBytes() const {
    size_t bytes = sizeof *this + locations.size() * sizeof(Location) + imageData.size();
    for (const Group& group : groups)
        bytes += sizeof group +
                 (group.entries ? group.entries->size() : 0) * sizeof(kv::image::IconDirEntry);
    return bytes;
}

bool IconSource::SameIcons(const IconSource& other) const {
    return ico == other.ico && groups == other.groups && locations == other.locations &&
           contentHash == other.contentHash;
}

std::optional<std::span<const uint8_t>> IconSource::ImageData(const kv::image::IconDirEntry& entry,
                                                              FileBytes* read) const {
    uint32_t key = ico ? entry.offset : entry.id;
    auto where = std::lower_bound(locations.begin(), locations.end(), key,
                                  [](const Location& l, uint32_t k) { return l.key < k; });
    if (where == locations.end() || where->key != key)
        return std::nullopt;
    if (imageDataKept)
        return std::span<const uint8_t>(imageData).subspan(where->kept, where->size);
    // From the file, while it is what it was when read.
    struct stat st;
    int fd = kv::device::CheckRegularFile(
        kv::device::OpenHostFile(file.hostPath, kv::device::kReadFlags), kMaxPictureFileBytes, &st);
    if (fd < 0)
        return std::nullopt;
    kv::device::FileIdentity now = file;
    SetIdentity(st, &now);
    std::optional<std::span<const uint8_t>> data;
    if (now == file) {
        read->resize(where->size);
        if (ReadAt(fd, where->offset, read))
            data = std::span<const uint8_t>(*read);
    }
    close(fd);
    return data;
}

void IconSource::DropImageData() const {
    std::vector<uint8_t>().swap(imageData);
    imageDataKept = false;
}

bool Recent(const kv::device::FileIdentity& file) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return nowNs - std::max(file.modified, file.changed) < kSettledNs;
}

void ForgetKeptSources() {
    KeptSources().Clear();
}

bool FindEntry(LPCWSTR path, WIN32_FIND_DATAW* found) {
    if (path == nullptr || path[0] == 0 || wcschr16(path, u'*') || wcschr16(path, u'?'))
        return false;
    HANDLE search = FindFirstFileW(path, found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

std::optional<std::vector<uint8_t>> ReadDeviceFile(LPCWSTR path, size_t limit) {
    struct stat st;
    int fd = kv::device::OpenRegularDeviceFile(path, limit, &st);
    if (fd < 0)
        return std::nullopt;
    // As much as its size said, and no more than the limit if it grew.
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t done = 0;
    bool failed = false;
    while (done < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        failed = n < 0;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(fd);
    if (failed)
        return std::nullopt;
    bytes.resize(done);
    return bytes;
}

size_t IconSource::GroupCount() const {
    return groups.size();
}

std::optional<size_t> IconSource::GroupPosition(int64_t index) const {
    if (index >= 0)
        return size_t(index) < GroupCount() ? std::optional(size_t(index)) : std::nullopt;
    if (ico || -index > 0xFFFF)
        return std::nullopt;
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].name.named && groups[i].name.id == -index)
            return i;
    return std::nullopt;
}

std::shared_ptr<const kv::gdi::IconPicture> IconSource::GroupPicture(size_t position, int width,
                                                                     int height) const {
    ImageKey key{position, width, height};
    auto known = images.find(key);
    if (known != images.end())
        return known->second;
    // Without memory for it there is no picture, and none is kept.
    std::shared_ptr<const kv::gdi::IconPicture> picture;
    size_t bytes = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 8;
    kv::crt::Grown(bytes, [&] {
        std::optional<Pixmap> image = DecodeGroupImage(position, width, height);
        picture = image ? kv::gdi::PictureOfPixmap(std::move(*image)) : nullptr;
        if (picture || !image)
            images[key] = picture;
    });
    return picture;
}

std::optional<Pixmap> IconSource::DecodeGroupImage(size_t position, int width, int height) const {
    if (position >= groups.size() || !groups[position].entries)
        return std::nullopt;
    const std::vector<kv::image::IconDirEntry>& all = *groups[position].entries;
    int size = std::max(width, height);
    // The best entry first; one that does not decode gives way to the next
    // best (the entries not tried yet copied only then).
    std::optional<std::vector<kv::image::IconDirEntry>> rest;
    int best = all.empty() ? -1 : kv::image::BestIconEntry(all, size);
    while (best >= 0) {
        const kv::image::IconDirEntry entry = rest ? (*rest)[size_t(best)] : all[size_t(best)];
        FileBytes read; // when it is not kept
        std::optional<std::span<const uint8_t>> data = ImageData(entry, &read);
        std::optional<Pixmap> image =
            data ? kv::image::DecodeIconImage(*data) : std::optional<Pixmap>();
        if (image && image->width == width && image->height == height)
            return image;
        if (image)
            return kv::image::ScaleTo(*image, width, height);
        if (!rest)
            rest.emplace(all);
        rest->erase(rest->begin() + best);
        best = rest->empty() ? -1 : kv::image::BestIconEntry(*rest, size);
    }
    return std::nullopt;
}

// The sources opened by device path in the pass that lives (null: none).
kv::device::PassMemo<std::shared_ptr<const IconSource>>& PassSources() {
    // Never destroyed, so that what lives to the end stays reachable.
    static auto* sources = new kv::device::PassMemo<std::shared_ptr<const IconSource>>;
    return *sources;
}

std::shared_ptr<const IconSource> OpenIconSource(LPCWSTR path) {
    if (const std::shared_ptr<const IconSource>* opened = PassSources().Find(path))
        return *opened;
    std::optional<kv::device::FileIdentity> file = kv::device::IdentifyFile(path);
    std::shared_ptr<const IconSource> source =
        file && !file->folder ? OpenIconSource(*file) : nullptr;
    PassSources().Keep(path, source);
    return source;
}

namespace {

// A file is expected to be read unless its icons are kept, settled.
bool ReadExpected(const std::string& hostPath) {
    const Kept& kept = KeptSources();
    auto found = kept.byHostPath.find(hostPath);
    return found == kept.byHostPath.end() || !found->second->settled || !found->second->source;
}

} // namespace

std::shared_ptr<const IconSource> OpenIconSource(const kv::device::FileIdentity& file) {
    kv::device::SetPassReadExpected(ReadExpected); // from the first source kept on
    Kept& kept = KeptSources();
    uint64_t pass = kv::device::CurrentFileStatePass();
    auto found = kept.byHostPath.find(file.hostPath);
    KeptSource* same = nullptr;
    if (found != kept.byHostPath.end() && found->second->file == file) {
        kept.recent.splice(kept.recent.begin(), kept.recent, found->second);
        same = &*found->second;
    }
    if (same && (same->settled || (pass != 0 && same->readInPass == pass)))
        return same->source;

    // Read from the file just identified; kept under what was read (a file
    // replaced meanwhile is kept as the new one). Only its icons are kept.
    kv::device::FileIdentity read;
    bool settled = !Recent(file);
    std::shared_ptr<IconSource> source;
    {
        std::optional<IconSource> icons = ReadIcons(file, kMaxPictureFileBytes, &read);
        if (icons) {
            icons->file = read;
            if (!settled) // to tell whether it is read the same next time
                icons->HashContent();
            source = std::make_shared<IconSource>(std::move(*icons));
        }
    }
    // A file written within the clock's tick may have changed unseen: it is
    // read again, and what was kept serves only while its icons agree.
    if (same && read == same->file && same->source && source && same->source->SameIcons(*source)) {
        same->settled = settled;
        same->readInPass = pass;
        return same->source;
    }
    if (found != kept.byHostPath.end())
        kept.Drop(found->second);
    bool settledSame = settled && read == file;
    kept.recent.push_front({std::move(read), source, settledSame, pass});
    kept.byHostPath[kept.recent.front().file.hostPath] = kept.recent.begin();
    kept.bytes += KeptBytesOf(source);
    while (kept.recent.size() > 1 && (kept.recent.size() > kKeptSources || kept.bytes > kKeptBytes))
        kept.Drop(std::prev(kept.recent.end()));
    return source;
}

} // namespace kv::shell
