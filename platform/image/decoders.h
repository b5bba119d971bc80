// Decoders of the picture formats the device uses: device-independent
// bitmaps (.bmp files and RT_BITMAP resources), icon images (RT_ICON and
// .ico entries, BMP- or PNG-coded), icon group directories. Every reader is
// bounded: it checks each length before it trusts it and fails cleanly.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "win32/internal/pixmap.h"

namespace kv::image {

struct DecodedBitmap {
    Pixmap pixels;    // alpha 0xFF everywhere
    int bitsPerPixel; // as stored: 1, 4, 8, 16, 24 or 32
};

// A DIB: BITMAPINFOHEADER (or BITMAPCOREHEADER / V4 / V5), colour table,
// bits (BI_RGB, BI_BITFIELDS, BI_RLE4, BI_RLE8; bottom-up or top-down).
std::optional<DecodedBitmap> DecodeDib(std::span<const uint8_t> bytes);
// A .bmp file: BITMAPFILEHEADER then a DIB.
std::optional<DecodedBitmap> DecodeBmpFile(std::span<const uint8_t> bytes);
// One icon image: a DIB of doubled height with its AND mask, or a PNG.
// Transparent pixels (mask set, or alpha 0) have alpha 0.
std::optional<Pixmap> DecodeIconImage(std::span<const uint8_t> bytes);

struct IconDirEntry {
    int width = 0; // 0 in the directory means 256
    int height = 0;
    int colorCount = 0; // 0 means 256 or more
    int bitCount = 0;
    uint32_t bytes = 0;
    uint16_t id = 0;     // RT_GROUP_ICON: the RT_ICON id
    uint32_t offset = 0; // .ico: offset of the image in the file
};
// RT_GROUP_ICON data (GRPICONDIR) or an .ico file header (ICONDIR).
std::optional<std::vector<IconDirEntry>> ParseIconGroup(std::span<const uint8_t> bytes);
std::optional<std::vector<IconDirEntry>> ParseIcoFile(std::span<const uint8_t> bytes);
// The best entry for a size: exact size first, then the most colours;
// failing an exact size, the nearest larger (else smaller) with most colours.
int BestIconEntry(const std::vector<IconDirEntry>& entries, int size);
// Scales an image to width x height (when it is not that size already):
// each target pixel is the alpha-weighted average of the source pixels its
// area covers; an image enlarged whole times repeats its pixels. The one
// scaler of icons, wherever they are drawn or stored.
Pixmap ScaleTo(const Pixmap& image, int width, int height);
// The part [left, right) x [top, bottom) of the image scaled to width x
// height, the same pixels ScaleTo gives there (clamped to the image).
Pixmap ScalePart(const Pixmap& image, int width, int height, int left, int top, int right,
                 int bottom);

} // namespace kv::image
