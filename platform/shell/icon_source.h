// Icon groups of device files: PE programs and libraries (by content, not
// extension) and .ico files, read through the device's file functions, with
// the image of a group chosen and scaled for a size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/image/pe_resources.h"
#include "win32/device.h"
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

struct IconSource {
    std::vector<uint8_t> bytes;
    std::optional<kv::image::PeResources> pe; // refers to bytes
    bool ico = false;

    size_t GroupCount() const;
    // Position of the group an extraction index names: n >= 0 the n-th
    // group, -k the group with id k.
    std::optional<size_t> GroupPosition(int64_t index) const;
    // The group's best image for a size, scaled to it when none fits.
    std::optional<Pixmap> GroupImage(size_t position, int width, int height) const;
};

// The icon source of a device file, or null when it is neither a PE image
// nor an .ico file. The last few files read are kept while their size and
// write time stay the same, so that repeated extraction from one file (the
// icon chooser's search) reads it once.
std::shared_ptr<const IconSource> OpenIconSource(LPCWSTR path);
// Forgets the files kept by OpenIconSource.
void ForgetKeptSources();

// The system's large or small icon size (GetSystemMetrics; 32 or 16 before
// the window system knows its screen).
SIZE SystemIconSize(bool small);
// An icon of a group of a source at a size; null when it has no picture.
HICON IconOfGroup(const IconSource& source, size_t position, SIZE size);

} // namespace kv::shell
