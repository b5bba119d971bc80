// Reading device files into icon sources, and choosing, decoding and
// scaling the image of an icon group.
#include "platform/shell/icon_source.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/device_host.h"

namespace kv::shell {
namespace {

// Recently read files stay in memory (checked against size and write time),
// so a list whose rows share a hundred programs reads each of them once.
constexpr size_t kKeptSources = 128;
constexpr size_t kKeptBytes = size_t(32) << 20;

struct KeptSource {
    std::string hostPath;
    uint64_t size;
    uint64_t written;
    std::shared_ptr<const IconSource> source;
};

std::deque<KeptSource>& KeptSources() {
    static std::deque<KeptSource> kept;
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

void ForgetKeptSources() {
    KeptSources().clear();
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
    FILE* f = _wfopen(path, u"rb");
    if (f == nullptr)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    bool fits = true;
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (n > limit - bytes.size()) {
            fits = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || !fits)
        return std::nullopt;
    return bytes;
}

size_t IconSource::GroupCount() const {
    if (ico)
        return 1;
    return pe ? pe->List(kv::image::kRtGroupIcon).size() : 0;
}

std::optional<size_t> IconSource::GroupPosition(int64_t index) const {
    if (index >= 0)
        return size_t(index) < GroupCount() ? std::optional(size_t(index)) : std::nullopt;
    if (ico || -index > 0xFFFF)
        return std::nullopt;
    std::vector<kv::image::PeResourceName> names = pe->List(kv::image::kRtGroupIcon);
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].named && names[i].id == -index)
            return i;
    return std::nullopt;
}

std::optional<Pixmap> IconSource::GroupImage(size_t position, int width, int height) const {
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
        std::optional<Pixmap> image = kv::image::DecodeIconImage(*data);
        if (!image)
            continue;
        return kv::image::ScaleTo(*image, width, height);
    }
    return std::nullopt;
}

std::shared_ptr<const IconSource> OpenIconSource(LPCWSTR path) {
    WIN32_FIND_DATAW found;
    if (!FindEntry(path, &found))
        return nullptr;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return nullptr;
    std::optional<std::string> hostPath = kv::device::HostPath(path);
    if (!hostPath)
        return nullptr;
    uint64_t size = uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    uint64_t written =
        uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32 | found.ftLastWriteTime.dwLowDateTime;
    std::deque<KeptSource>& kept = KeptSources();
    for (const KeptSource& k : kept)
        if (k.hostPath == *hostPath && k.size == size && k.written == written)
            return k.source;

    std::optional<std::vector<uint8_t>> bytes = ReadDeviceFile(path, kMaxPictureFileBytes);
    std::shared_ptr<IconSource> source;
    if (bytes) {
        source = std::make_shared<IconSource>();
        source->bytes = std::move(*bytes);
        source->pe = kv::image::PeResources::Read(source->bytes);
        source->ico = !source->pe && IsIcoFile(source->bytes);
        if (!source->pe && !source->ico)
            source = nullptr;
    }
    std::erase_if(kept, [&](const KeptSource& k) { return k.hostPath == *hostPath; });
    kept.push_front({*hostPath, size, written, source});
    size_t keptBytes = 0;
    for (const KeptSource& k : kept)
        keptBytes += k.source ? k.source->bytes.size() : 0;
    while (kept.size() > 1 && (kept.size() > kKeptSources || keptBytes > kKeptBytes)) {
        keptBytes -= kept.back().source ? kept.back().source->bytes.size() : 0;
        kept.pop_back();
    }
    return source;
}

} // namespace kv::shell
