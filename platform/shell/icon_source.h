// Icon groups of device files: PE programs and libraries (by content, not
// extension) and .ico files, read through the device's file functions, with
// the image of a group chosen and scaled for a size.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/image/decoders.h"
#include "platform/image/pe_resources.h"
#include "win32/device.h"
#include "win32/internal/file_identity.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/pixmap.h"
#include "win32/types.h"

namespace kv::shell {

// Device files larger than this are not read for pictures.
inline constexpr size_t kMaxPictureFileBytes = 64u << 20;

// The entry at exactly path (a file search for it, which never matches a
// pattern: a path with '*' or '?' names no entry). False when there is none.
bool FindEntry(LPCWSTR path, WIN32_FIND_DATAW* found);

// The bytes of a device file; nullopt when it cannot be read or is larger
// than limit.
std::optional<std::vector<uint8_t>> ReadDeviceFile(LPCWSTR path, size_t limit);

// Bytes that a read fills whole: not zeroed before it.
template <class T> struct FilledAllocator : std::allocator<T> {
    FilledAllocator() = default;
    template <class U> FilledAllocator(const FilledAllocator<U>&) {}
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
};
using FileBytes = std::vector<uint8_t, FilledAllocator<uint8_t>>;

// The icon groups of a PE image or an .ico file and the image data they
// refer to, copied out of the file: the rest of the file (code, data, other
// resources) is not kept.
struct IconSource {
    bool ico = false;
    struct Group {
        kv::image::PeResourceName name; // of a PE image's group
        // Its directory; nullopt when that does not parse.
        std::optional<std::vector<kv::image::IconDirEntry>> entries;
        bool operator==(const Group&) const;
    };
    std::vector<Group> groups;
    // Where each image's data lies in the file, by RT_ICON id (a PE image)
    // or offset in the file (an .ico file), in the order of the keys; an
    // entry whose data the file lacks has none.
    struct Location {
        uint32_t key = 0;
        uint64_t offset = 0;
        uint32_t size = 0;
        size_t kept = 0; // where its data starts in imageData
        bool operator==(const Location&) const = default;
    };
    std::vector<Location> locations;
    // The images' data as read, one after another, until the pictures asked
    // for along with the read are made (DropImageData); later ones are read
    // from the file when first asked for, while it stays as it was.
    mutable std::vector<uint8_t> imageData;
    mutable bool imageDataKept = false;
    uint64_t contentHash = 0;      // of all the images' data, of a file read while recent
    kv::device::FileIdentity file; // what it was read from
    // Pictures decoded and scaled so far, by group position and size (null:
    // the group has none).
    using ImageKey = std::tuple<size_t, int, int>;
    mutable std::map<ImageKey, std::shared_ptr<const kv::gdi::IconPicture>> images;

    // Some image a group names has no data in the file (or beyond what the
    // file can hold).
    bool missingImages = false;

    // The icons of a file's bytes; nullopt when they are neither a PE image
    // nor an .ico file.
    static std::optional<IconSource> Of(std::span<const uint8_t> file);
    // The icons of a PE image's resources, of a file of fileSize bytes;
    // offsetOf tells where in the file a piece of data read lies.
    static IconSource OfPe(const kv::image::PeResources& pe, size_t fileSize,
                           const std::function<uint64_t(std::span<const uint8_t>)>& offsetOf);
    // The bytes it keeps of its file.
    size_t KeptBytes() const;
    // Whether two sources hold the same icons.
    bool SameIcons(const IconSource& other) const;
    // Forgets the images' data: what is kept of a file is the pictures shown.
    void DropImageData() const;
    // Sets contentHash from the images' data (before it is dropped).
    void HashContent();

    size_t GroupCount() const;
    // Position of the group an extraction index names: n >= 0 the n-th
    // group, -k the group with id k.
    std::optional<size_t> GroupPosition(int64_t index) const;
    // The group's best image for a size, scaled to it when none fits, as a
    // picture the icons of it share. Decoded once per source, position and
    // size; null when the group has no picture.
    std::shared_ptr<const kv::gdi::IconPicture> GroupPicture(size_t position, int width,
                                                             int height) const;

  private:
    template <class Find>
    void CopyImages(size_t fileSize, Find find,
                    const std::function<uint64_t(std::span<const uint8_t>)>& offsetOf);
    std::optional<Pixmap> DecodeGroupImage(size_t position, int width, int height) const;
    // An image's data: as kept, or read from the file into *read.
    std::optional<std::span<const uint8_t>> ImageData(const kv::image::IconDirEntry& entry,
                                                      FileBytes* read) const;
};

// The icon source of a device file, or null when it is neither a PE image
// nor an .ico file. The last files read are kept, with the images decoded
// from them, while the file stays the same (host path, device, inode, size,
// modification and change time), so that a list of shortcuts to a hundred
// programs reads and decodes each of them once, and a file replaced is read
// again. Within a file-state pass a file is read at most once.
std::shared_ptr<const IconSource> OpenIconSource(LPCWSTR path);
// The same for a file already identified.
std::shared_ptr<const IconSource> OpenIconSource(const kv::device::FileIdentity& file);
// Whether a file was modified or changed so lately (within two seconds)
// that a change within the file system's clock tick could leave its
// identity as it was; such a file is read again rather than trusted (in
// the next file-state pass, or at the next call outside one).
inline constexpr int64_t kSettledNs = 2'000'000'000;
bool Recent(const kv::device::FileIdentity& file);
// Forgets the files kept by OpenIconSource.
void ForgetKeptSources();

// The system's large or small icon size (GetSystemMetrics; 32 or 16 before
// the window system knows its screen).
SIZE SystemIconSize(bool small);
// An icon of a group of a source at a size; null when it has no picture.
HICON IconOfGroup(const IconSource& source, size_t position, SIZE size);

} // namespace kv::shell
