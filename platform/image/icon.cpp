// Icon images and icon directories: BMP-coded images with their AND masks,
// PNG-coded images, RT_GROUP_ICON data and .ico file headers, and the choice
// of the image that suits a size.
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/image/decoders.h"
#include "platform/image/dib_reader.h"
#include "platform/image/png_reader.h"

namespace kv::image {
namespace {

constexpr uint16_t kIconType = 1;
constexpr size_t kGroupEntrySize = 14;
constexpr size_t kFileEntrySize = 16;

// For each byte of an AND mask, what its eight pixels keep: all of a pixel
// where its bit is clear (opaque), nothing where it is set.
struct MaskBytes {
    uint32_t keep[256][8];
};
constexpr MaskBytes MakeMaskBytes() {
    MaskBytes table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int k = 0; k < 8; ++k)
            table.keep[byte][k] = byte & (0x80 >> k) ? 0u : 0xFFFFFFFFu;
    return table;
}
constexpr MaskBytes kMaskBytes = MakeMaskBytes();

// Applies the AND mask (1 = transparent), stored bottom-up after the colour
// bits, to the colour pixels.
void ApplyMask(Pixmap& image, std::span<const uint8_t> mask) {
    const int width = image.width, height = image.height;
    size_t stride = DibStride(width, 1);
    for (int r = 0; r < height; ++r) {
        const uint8_t* row = mask.data() + size_t(r) * stride;
        uint32_t* out = &image.at(0, height - 1 - r);
        int x = 0;
        for (; x + 8 <= width; x += 8) { // a byte of the mask at a time
            // Eight pixels apart from the image, so that they go at once.
            uint32_t pixels[8], keep[8];
            std::memcpy(pixels, out + x, sizeof pixels);
            std::memcpy(keep, kMaskBytes.keep[row[x >> 3]], sizeof keep);
            for (int k = 0; k < 8; ++k)
                pixels[k] = (pixels[k] | 0xFF000000u) & keep[k];
            std::memcpy(out + x, pixels, sizeof pixels);
        }
        for (; x < width; ++x) {
            uint32_t opaque = ((row[x >> 3] >> (7 - (x & 7))) & 1) - 1u; // all ones or none
            out[x] = (out[x] | 0xFF000000u) & opaque;
        }
    }
}

bool HasAlpha(const Pixmap& image) {
    for (uint32_t p : image.pixels)
        if (p >> 24)
            return true;
    return false;
}

std::optional<Pixmap> DecodeBmpIcon(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    std::optional<DibHeader> header = ReadDibHeader(reader);
    // The header's height covers the colour image and the mask.
    if (!header || header->topDown || header->height % 2 != 0 || header->compression == kBiRle4 ||
        header->compression == kBiRle8)
        return std::nullopt;
    int rows = header->height / 2;
    std::span<const uint8_t> bits = bytes.subspan(header->bitsOffset);
    std::optional<Pixmap> image = DecodeDibBits(*header, rows, bits, true);
    if (!image)
        return std::nullopt;
    size_t colourBytes = DibStride(header->width, header->bitsPerPixel) * size_t(rows);
    std::optional<std::span<const uint8_t>> mask =
        ByteReader(bits).Slice(colourBytes, DibStride(header->width, 1) * size_t(rows));
    bool alphaImage = header->bitsPerPixel == 32 && HasAlpha(*image);
    if (alphaImage) // the alpha channel rules; the mask is only for old displays
        return image;
    if (!mask)
        return std::nullopt;
    ApplyMask(*image, *mask);
    image->opaqueOrClear = true;
    return image;
}

std::optional<std::vector<IconDirEntry>> ParseDirectory(std::span<const uint8_t> bytes,
                                                        bool group) {
    ByteReader reader(bytes);
    uint16_t reserved = reader.U16();
    uint16_t type = reader.U16();
    uint16_t count = reader.U16();
    if (!reader.ok() || reserved != 0 || type != kIconType)
        return std::nullopt;
    size_t entrySize = group ? kGroupEntrySize : kFileEntrySize;
    if (size_t(count) * entrySize > reader.remaining())
        return std::nullopt;
    std::vector<IconDirEntry> entries;
    entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        IconDirEntry e;
        e.width = reader.U8();
        e.height = reader.U8();
        e.colorCount = reader.U8();
        reader.U8();  // reserved
        reader.U16(); // planes
        e.bitCount = reader.U16();
        e.bytes = reader.U32();
        if (group)
            e.id = reader.U16();
        else
            e.offset = reader.U32();
        if (e.width == 0)
            e.width = 256;
        if (e.height == 0)
            e.height = 256;
        // An .ico entry whose image lies outside the file is left out.
        if (!group && !reader.Slice(e.offset, e.bytes))
            continue;
        entries.push_back(e);
    }
    return entries;
}

// Colour depth of an entry for ranking: the bit count, or failing that the
// one the colour count implies (0 colours meaning 256 or more).
int Depth(const IconDirEntry& e) {
    if (e.bitCount > 0)
        return e.bitCount;
    if (e.colorCount > 0)
        return std::bit_width(unsigned(e.colorCount - 1));
    return 8;
}

} // namespace

std::optional<Pixmap> DecodeIconImage(std::span<const uint8_t> bytes) {
    if (IsPng(bytes))
        return DecodePng(bytes);
    return DecodeBmpIcon(bytes);
}

std::optional<std::vector<IconDirEntry>> ParseIconGroup(std::span<const uint8_t> bytes) {
    return ParseDirectory(bytes, true);
}

std::optional<std::vector<IconDirEntry>> ParseIcoFile(std::span<const uint8_t> bytes) {
    return ParseDirectory(bytes, false);
}

int BestIconEntry(const std::vector<IconDirEntry>& entries, int size) {
    // Rank: exact size, then larger (nearest first), then smaller (nearest
    // first); within a rank the most colours; ties keep the first entry.
    auto rank = [size](const IconDirEntry& e) {
        int side = std::max(e.width, e.height);
        if (e.width == size && e.height == size)
            return std::pair{0, 0};
        if (side >= size)
            return std::pair{1, side - size};
        return std::pair{2, size - side};
    };
    int best = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (best < 0) {
            best = int(i);
            continue;
        }
        const IconDirEntry& a = entries[i];
        const IconDirEntry& b = entries[size_t(best)];
        auto ra = rank(a);
        auto rb = rank(b);
        if (ra < rb || (ra == rb && Depth(a) > Depth(b)))
            best = int(i);
    }
    return best;
}

} // namespace kv::image
