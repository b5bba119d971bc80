// Device-independent bitmaps: headers of every version, colour tables,
// uncompressed bits of 1 to 32 bits per pixel, bit-field masks and the two
// run-length codings.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/image/decoders.h"
#include "platform/image/dib_reader.h"

namespace kv::image {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kV2HeaderSize = 52; // info header + RGB masks
constexpr size_t kV3HeaderSize = 56; // + alpha mask
constexpr size_t kFileHeaderSize = 14;

bool ValidDepth(int bits) {
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return true;
    default: return false;
    }
}

// Pairs that pass here let the decoders assume that RLE codes match the palette depth and that
// stored masks apply to 16- or 32-bit pixels.
bool ValidCoding(uint32_t compression, int bits) {
    switch (compression) {
    case kBiRgb: return true;
    case kBiRle8: return bits == 8;
    case kBiRle4: return bits == 4;
    case kBiBitfields:
    case kBiAlphaBitfields: return bits == 16 || bits == 32;
    default: return false;
    }
}

// One colour channel of a bit-field mask, widened to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m) : mask(m) {
        // An absent channel keeps max 0 and extracts as 0. Without this return the shift would be
        // by 32, the full width of the type, which is undefined.
        if (mask == 0)
            return;
        // For mask 0x07E0 the shift is 5 and max is 63, the largest value the channel can hold.
        shift = std::countr_zero(mask);
        max = mask >> shift;
    }
    uint32_t Extract(uint32_t pixel) const {
        if (max == 255) // 8 bits already: no widening
            return (pixel & mask) >> shift;
        if (max == 0)
            return 0;
        // 64 bits, because a wide mask times 255 would overflow 32.
        uint64_t value = (pixel & mask) >> shift;
        // Adding half of max rounds to the nearest: the 5-bit value 16 gives (16 * 255 + 15) / 31
        // = 132, and 31 gives exactly 255.
        return uint32_t((value * 255 + max / 2) / max);
    }
};

struct PixelFormat {
    Channel red, green, blue, alpha;
    bool keepAlpha;

    uint32_t Colour(uint32_t pixel) const {
        // With no alpha mask a pixel is opaque even when keepAlpha is set; otherwise it would come
        // out fully transparent.
        uint32_t a = keepAlpha && alpha.mask ? alpha.Extract(pixel) : 0xFF;
        return (a << 24) | (red.Extract(pixel) << 16) | (green.Extract(pixel) << 8) |
               blue.Extract(pixel);
    }
};

// A table may be shorter than the depth allows, such as 3 colours at 4 bits, so pixel data can
// hold an index past its end. Such a pixel becomes opaque black.
uint32_t PaletteColour(const std::vector<uint32_t>& palette, uint32_t index) {
    return index < palette.size() ? palette[index] : kOpaque;
}

std::optional<Pixmap> NewPixmap(int width, int rows) {
    // The limits are tested before the allocation, with the product in 64 bits. 32768 x 512 is
    // exactly the pixel limit and passes; one more row is refused.
    if (width <= 0 || rows <= 0 || width > kMaxImageSide || rows > kMaxImageSide ||
        int64_t(width) * rows > kMaxImagePixels)
        return std::nullopt;
    Pixmap image;
    image.width = width;
    image.height = rows;
    // The opaque black fill is what shows through where run-length data never writes.
    image.pixels.assign(size_t(width) * size_t(rows), kOpaque);
    return image;
}

uint32_t ReadBitsAt(const uint8_t* row, int x, int bits) {
    switch (bits) {
    // The leftmost pixel sits in the highest bit: x = 10 reads byte 1, shifted right by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return row[x];
    // Multi-byte pixels are assembled low byte first, so the channel masks apply to the value
    // whatever the host's byte order.
    case 16: return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
    case 24: {
        const uint8_t* p = row + 3 * size_t(x);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    default: {
        const uint8_t* p = row + 4 * size_t(x);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    }
}

// The colours of an indexed image: one a pixel for each index; at 4 bits
// also both pixels of each byte at once (the first, high nibble, in the low
// half: the order they lie in memory), so that a byte is one load and one
// store.
struct IndexTable {
    uint32_t colour[256];
    uint64_t pair[256];
};
static_assert(std::endian::native == std::endian::little, "pairs are stored low half first");

// One row of indexed pixels through a full table (indexes the colour table
// lacks are opaque black), a loop per depth.
void IndexedRow(const uint8_t* row, int width, int bits, const IndexTable& table, uint32_t* out) {
    switch (bits) {
    case 1:
        for (int x = 0; x < width; ++x)
            out[x] = table.colour[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4: {
        int pairs = width / 2;
        for (int i = 0; i < pairs; ++i)
            std::memcpy(out + 2 * i, &table.pair[row[i]], sizeof(uint64_t));
        if (width & 1)
            out[width - 1] = table.colour[row[pairs] >> 4];
        break;
    }
    default:
        for (int x = 0; x < width; ++x)
            out[x] = table.colour[row[x]];
        break;
    }
}

std::optional<Pixmap> DecodeUncompressed(const DibHeader& header, int rows,
                                         std::span<const uint8_t> bits, bool keepAlpha) {
    size_t stride = DibStride(header.width, header.bitsPerPixel);
    if (uint64_t(stride) * uint64_t(rows) > bits.size())
        return std::nullopt;
    std::optional<Pixmap> image = NewPixmap(header.width, rows);
    if (!image)
        return std::nullopt;
    PixelFormat format{Channel(header.masks[0]), Channel(header.masks[1]), Channel(header.masks[2]),
                       Channel(header.masks[3]), keepAlpha};
    bool indexed = header.bitsPerPixel <= 8;
    IndexTable table;
    if (indexed) // as many entries as the depth can index
        for (uint32_t i = 0; i < (1u << header.bitsPerPixel); ++i)
            table.colour[i] = PaletteColour(header.palette, i);
    if (header.bitsPerPixel == 4) // row by row of sixteen: a loop the compiler widens
        for (uint32_t high = 0; high < 16; ++high)
            for (uint32_t low = 0; low < 16; ++low)
                table.pair[high << 4 | low] = table.colour[high] | uint64_t(table.colour[low])
                                                                       << 32;
    // 8 bits a channel in their usual places: taken as they stand.
    bool plain = header.bitsPerPixel >= 24 && header.masks[0] == 0x00FF0000 &&
                 header.masks[1] == 0x0000FF00 && header.masks[2] == 0x000000FF &&
                 (header.masks[3] == 0 || header.masks[3] == 0xFF000000);
    uint32_t alwaysOpaque = keepAlpha && header.masks[3] ? 0 : kOpaque;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = bits.data() + size_t(r) * stride;
        int y = header.topDown ? r : rows - 1 - r;
        uint32_t* out = &image->at(0, y);
        if (indexed) {
            IndexedRow(row, header.width, header.bitsPerPixel, table, out);
        } else if (plain && header.bitsPerPixel == 32) {
            for (int x = 0; x < header.width; ++x)
                out[x] = ReadBitsAt(row, x, 32) | alwaysOpaque;
        } else if (plain) {
            for (int x = 0; x < header.width; ++x)
                out[x] = ReadBitsAt(row, x, 24) | kOpaque;
        } else {
            for (int x = 0; x < header.width; ++x)
                out[x] = format.Colour(ReadBitsAt(row, x, header.bitsPerPixel));
        }
    }
    return image;
}

// RLE4 and RLE8. Rows run bottom-up; pixels a run never reaches stay black;
// runs past the right edge are dropped; the end-of-bitmap code or the end of
// the data ends the picture.
std::optional<Pixmap> DecodeRunLength(const DibHeader& header, int rows,
                                      std::span<const uint8_t> bits) {
    std::optional<Pixmap> image = NewPixmap(header.width, rows);
    if (!image)
        return std::nullopt;
    bool nibbles = header.compression == kBiRle4;
    int width = header.width;
    int x = 0;
    int row = 0; // from the bottom
    // x stops at width, so surplus pixels of an absolute run are consumed without wrapping into
    // the next row.
    auto put = [&](uint32_t index) {
        if (x < width && row < rows)
            image->at(x, rows - 1 - row) = PaletteColour(header.palette, index);
        if (x < width)
            ++x;
    };
    ByteReader reader(bits);
    while (row < rows && reader.remaining() >= 2) {
        uint8_t count = reader.U8();
        uint8_t value = reader.U8();
        if (count > 0) {
            // In RLE4 the two nibbles alternate, high one first: count 5 with value 0x12 gives 1,
            // 2, 1, 2, 1.
            for (int i = 0; i < count && x < width; ++i)
                put(nibbles ? ((i & 1) ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            uint8_t dx = reader.U8();
            uint8_t dy = reader.U8();
            if (!reader.ok())
                break;
            // x is clamped to the right edge, while a dy that carries row past the top simply ends
            // the loop.
            x = std::min(x + int(dx), width);
            row += dy;
        } else { // absolute run of value pixels, padded to a word
            // Five RLE4 pixels take 3 bytes plus 1 of padding; five RLE8 pixels take 5 plus 1.
            // Leaving out the padding would misread every code that follows.
            size_t length = nibbles ? (size_t(value) + 1) / 2 : value;
            std::span<const uint8_t> run = reader.Take(length + (length & 1));
            // A run cut short by the end of the data is dropped whole, and the rows decoded so far
            // are still returned.
            if (!reader.ok())
                break;
            for (int i = 0; i < value; ++i) {
                uint8_t byte = run[nibbles ? size_t(i) / 2 : size_t(i)];
                put(nibbles ? ((i & 1) ? byte & 0xF : byte >> 4) : byte);
            }
        }
    }
    return image;
}

} // namespace

std::optional<DibHeader> ReadDibHeader(ByteReader& reader) {
    DibHeader header;
    header.headerSize = reader.U32();
    if (!reader.ok())
        return std::nullopt;
    int64_t height = 0;
    uint32_t colorsUsed = 0;
    size_t entrySize = 4;
    if (header.headerSize == kCoreHeaderSize) {
        // This short header has unsigned 16-bit sizes, so it is never top-down. It has no
        // compression or colour count, which leaves BI_RGB and a full table of 3-byte entries.
        header.width = reader.U16();
        height = reader.U16();
        reader.U16(); // planes
        header.bitsPerPixel = reader.U16();
        entrySize = 3;
    } else if (header.headerSize >= kInfoHeaderSize) {
        header.width = reader.I32();
        height = reader.I32();
        reader.U16(); // planes
        header.bitsPerPixel = reader.U16();
        header.compression = reader.U32();
        reader.Skip(12); // image size, resolution
        colorsUsed = reader.U32();
        reader.U32(); // important colours
        if (header.headerSize >= kV2HeaderSize)
            for (int i = 0; i < 3; ++i)
                header.masks[i] = reader.U32();
        if (header.headerSize >= kV3HeaderSize)
            header.masks[3] = reader.U32();
        // Jumps over header fields not read here, so that what follows is found at headerSize. The
        // offset is absolute, hence the need for a reader that begins at the DIB. A size past the
        // data fails the reader.
        reader.Seek(header.headerSize);
        // A header too short to contain masks has them right behind it. Reading them moves the
        // cursor, so the colour table is then looked for after them.
        if (header.headerSize < kV2HeaderSize &&
            (header.compression == kBiBitfields || header.compression == kBiAlphaBitfields)) {
            int count = header.compression == kBiAlphaBitfields ? 4 : 3;
            for (int i = 0; i < count; ++i)
                header.masks[i] = reader.U32();
        }
    } else {
        return std::nullopt;
    }
    // One ok() test covers all the reads above, as failed ones returned zero. INT32_MIN is refused
    // because its positive counterpart does not fit in header.height.
    if (!reader.ok() || header.width <= 0 || height == 0 || height == INT32_MIN ||
        !ValidDepth(header.bitsPerPixel) || !ValidCoding(header.compression, header.bitsPerPixel))
        return std::nullopt;
    header.topDown = height < 0;
    header.height = int(height < 0 ? -height : height);
    bool runLength = header.compression == kBiRle4 || header.compression == kBiRle8;
    if (header.topDown && runLength)
        return std::nullopt;

    if (header.compression == kBiRgb) {
        // BI_RGB has a fixed layout, here 5 bits per channel, which replaces any colour masks read
        // from a longer header.
        if (header.bitsPerPixel == 16) {
            header.masks[0] = 0x7C00;
            header.masks[1] = 0x03E0;
            header.masks[2] = 0x001F;
        } else if (header.bitsPerPixel >= 24) {
            header.masks[0] = 0x00FF0000;
            header.masks[1] = 0x0000FF00;
            header.masks[2] = 0x000000FF;
            // The top byte of a 32-bit pixel counts as alpha only if the caller asks for
            // keepAlpha; DecodeDib and DecodeBmpFile do not.
            header.masks[3] = header.bitsPerPixel == 32 ? 0xFF000000 : 0;
        }
    } else if (header.compression == kBiBitfields && header.headerSize < kV3HeaderSize) {
        header.masks[3] = 0;
    }

    // A count of zero stands for the full table at palette depths, 256 entries at 8 bits; above
    // them it means no table.
    size_t entries = colorsUsed;
    if (header.bitsPerPixel <= 8 && entries == 0)
        entries = size_t(1) << header.bitsPerPixel;
    header.tableOffset = reader.offset();
    // Slice neither moves the cursor nor fails the reader, so reader.offset() still marks the
    // table's start when bitsOffset is computed.
    std::optional<std::span<const uint8_t>> table =
        reader.Slice(reader.offset(), entries * entrySize);
    if (!table && header.bitsPerPixel > 8)
        table = std::span<const uint8_t>{}; // a table the bytes do not hold is not there
    if (!table)
        return std::nullopt;
    if (header.bitsPerPixel <= 8) {
        // Entries that no pixel can index are not kept but still occupy space: 20 entries at 4
        // bits give a palette of 16, while the bits start after all 20.
        size_t used = std::min(entries, size_t(1) << header.bitsPerPixel);
        header.palette.reserve(used);
        for (size_t i = 0; i < used; ++i) {
            const uint8_t* e = table->data() + i * entrySize;
            // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored
            // and alpha is set to opaque.
            header.palette.push_back(0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 |
                                     e[0]);
        }
    }
    header.bitsOffset = reader.offset() + table->size();
    return header;
}

std::optional<Pixmap> DecodeDibBits(const DibHeader& header, int rows,
                                    std::span<const uint8_t> bits, bool keepAlpha) {
    if (header.compression == kBiRle4 || header.compression == kBiRle8)
        return DecodeRunLength(header, rows, bits);
    // Only this path needs keepAlpha, since run-length pixels come from the palette, which is
    // opaque.
    return DecodeUncompressed(header, rows, bits, keepAlpha);
}

std::optional<DecodedBitmap> DecodeDib(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    std::optional<DibHeader> header = ReadDibHeader(reader);
    if (!header)
        return std::nullopt;
    // The subspan stays in range because bitsOffset ends a table that was sliced from these same
    // bytes.
    std::optional<Pixmap> pixels =
        DecodeDibBits(*header, header->height, bytes.subspan(header->bitsOffset), false);
    if (!pixels)
        return std::nullopt;
    return DecodedBitmap{std::move(*pixels), header->bitsPerPixel};
}

std::optional<DecodedBitmap> DecodeBmpFile(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    uint16_t magic = reader.U16();
    reader.Skip(8); // file size, reserved
    uint32_t bitsOffset = reader.U32();
    if (!reader.ok() || magic != 0x4D42) // "BM"
        return std::nullopt;
    std::span<const uint8_t> dib = bytes.subspan(kFileHeaderSize);
    ByteReader dibReader(dib);
    std::optional<DibHeader> header = ReadDibHeader(dibReader);
    if (!header)
        return std::nullopt;
    // The file header says where the bits are; a colour table may be
    // followed by a gap, never overlapped by the bits. Above 8 bits the
    // table is optional: bits right after the header mean there is none.
    size_t tableEnd = header->bitsPerPixel > 8 ? header->tableOffset : header->bitsOffset;
    // bitsOffset counts from the start of the file, the header's offsets from the DIB, hence the
    // added 14. With a 40-byte header and 256 four-byte colours the lowest offset accepted is 14 +
    // 40 + 1024 = 1078; at 24 bits it is 54.
    if (bitsOffset < kFileHeaderSize + tableEnd || bitsOffset > bytes.size())
        return std::nullopt;
    std::optional<Pixmap> pixels =
        DecodeDibBits(*header, header->height, bytes.subspan(bitsOffset), false);
    if (!pixels)
        return std::nullopt;
    return DecodedBitmap{std::move(*pixels), header->bitsPerPixel};
}

} // namespace kv::image
