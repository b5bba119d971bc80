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
#include <unordered_map>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/file_identity.h"
#include "win32/internal/host_open.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/regular_file.h"

namespace kv::shell {
namespace {

// Recently read files stay in memory (checked against size and write time),
// so a list whose rows share many programs reads each of them once: the
// most recently used first, found by host path, at most kKeptSources of
// them and kKeptBytes of their bytes.
constexpr size_t kKeptSources = 4096;
constexpr size_t kKeptBytes = size_t(32) << 20;

struct KeptSource {
    kv::device::FileIdentity file;
    std::shared_ptr<const IconSource> source;
    // The file's time was settled when it was read: a change since then
    // shows in its identity. Else it is read again until it is.
    bool settled = false;
};

struct Kept {
    std::list<KeptSource> recent; // the most recently used first
    std::unordered_map<std::string, std::list<KeptSource>::iterator> byHostPath;
    size_t bytes = 0;

    void Drop(std::list<KeptSource>::iterator it) {
        bytes -= it->source ? it->source->bytes.size() : 0;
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

std::optional<std::vector<kv::image::IconDirEntry>> GroupEntries(const IconSource& source,
                                                                 size_t position) {
    if (source.ico)
        return position == 0 ? kv::image::ParseIcoFile(source.bytes) : std::nullopt;
    std::optional<std::span<const uint8_t>> group =
        source.pe->FindNth(kv::image::kRtGroupIcon, position);
    if (!group)
        return std::nullopt;
    return kv::image::ParseIconGroup(*group);
}

std::optional<std::span<const uint8_t>> ImageBytes(const IconSource& source,
                                                   const kv::image::IconDirEntry& entry) {
    if (source.ico)
        return kv::image::ByteReader(source.bytes).Slice(entry.offset, entry.bytes);
    return source.pe->Find(kv::image::kRtIcon, entry.id);
}

} // namespace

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

std::optional<FileBytes> ReadHostFile(const std::string& hostPath, size_t limit,
                                      kv::device::FileIdentity* file) {
    struct stat st;
    int fd = kv::device::CheckRegularFile(
        kv::device::OpenHostFile(hostPath, kv::device::kReadFlags), limit, &st);
    if (fd < 0)
        return std::nullopt;
    file->size = uint64_t(st.st_size);
    file->modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    file->changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    file->inode = uint64_t(st.st_ino);
    file->device = uint64_t(st.st_dev);
    FileBytes data(size_t(st.st_size));
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // A file that shrank meanwhile gives what it holds; one that grew is
    // read again when its new size is met.
    data.resize(done);
    close(fd);
    return data;
}

size_t IconSource::GroupCount() const {
    if (ico)
        return 1;
    return groupNames.size();
}

std::optional<size_t> IconSource::GroupPosition(int64_t index) const {
    if (index >= 0)
        return size_t(index) < GroupCount() ? std::optional(size_t(index)) : std::nullopt;
    if (ico || -index > 0xFFFF)
        return std::nullopt;
    for (size_t i = 0; i < groupNames.size(); ++i)
        if (!groupNames[i].named && groupNames[i].id == -index)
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
        picture = image ? kv::gdi::PictureOfPixmap(*image) : nullptr;
        if (picture || !image)
            images[key] = picture;
    });
    return picture;
}

std::optional<Pixmap> IconSource::DecodeGroupImage(size_t position, int width, int height) const {
    std::optional<std::vector<kv::image::IconDirEntry>> entries = GroupEntries(*this, position);
    if (!entries)
        return std::nullopt;
    // The best entry first; one that does not decode gives way to the next best.
    while (!entries->empty()) {
        int best = kv::image::BestIconEntry(*entries, std::max(width, height));
        if (best < 0)
            break;
        const kv::image::IconDirEntry entry = (*entries)[size_t(best)];
        entries->erase(entries->begin() + best);
        std::optional<std::span<const uint8_t>> data = ImageBytes(*this, entry);
        if (!data)
            continue;
        if (lastDecoded && std::get<0>(*lastDecoded) == position &&
            std::get<1>(*lastDecoded) == data->data())
            return kv::image::ScaleTo(std::get<2>(*lastDecoded), width, height);
        std::optional<Pixmap> image = kv::image::DecodeIconImage(*data);
        if (!image)
            continue;
        lastDecoded.emplace(position, data->data(), *image);
        return kv::image::ScaleTo(*image, width, height);
    }
    return std::nullopt;
}

std::shared_ptr<const IconSource> OpenIconSource(LPCWSTR path) {
    std::optional<kv::device::FileIdentity> file = kv::device::IdentifyFile(path);
    if (!file || file->folder)
        return nullptr;
    return OpenIconSource(*file);
}

std::shared_ptr<const IconSource> OpenIconSource(const kv::device::FileIdentity& file) {
    Kept& kept = KeptSources();
    auto found = kept.byHostPath.find(file.hostPath);
    const KeptSource* same = nullptr;
    if (found != kept.byHostPath.end() && found->second->file == file) {
        kept.recent.splice(kept.recent.begin(), kept.recent, found->second);
        same = &*found->second;
    }
    if (same && same->settled)
        return same->source;

    // Read through the host path just identified; kept under what the open
    // file is (a file replaced meanwhile is kept as the new one).
    kv::device::FileIdentity read = file;
    bool settled = !Recent(file);
    std::optional<FileBytes> bytes = ReadHostFile(file.hostPath, kMaxPictureFileBytes, &read);
    std::shared_ptr<IconSource> source;
    if (bytes) {
        source = std::make_shared<IconSource>();
        source->bytes = std::move(*bytes);
        source->pe = kv::image::PeResources::Read(source->bytes);
        source->ico = !source->pe && IsIcoFile(source->bytes);
        if (source->pe)
            source->groupNames = source->pe->List(kv::image::kRtGroupIcon);
        if (!source->pe && !source->ico)
            source = nullptr;
    }
    // A file written within the clock's tick may have changed unseen: it is
    // read every time, and what was kept serves only while the bytes agree.
    if (same && read == same->file && same->source && source &&
        same->source->bytes == source->bytes) {
        found->second->settled = settled;
        return same->source;
    }
    if (found != kept.byHostPath.end())
        kept.Drop(found->second);
    kept.recent.push_front({read, source, settled && read == file});
    kept.byHostPath[read.hostPath] = kept.recent.begin();
    kept.bytes += source ? source->bytes.size() : 0;
    while (kept.recent.size() > 1 && (kept.recent.size() > kKeptSources || kept.bytes > kKeptBytes))
        kept.Drop(std::prev(kept.recent.end()));
    return source;
}

} // namespace kv::shell
