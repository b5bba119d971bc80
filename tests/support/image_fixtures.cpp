// Writers of picture, program and shortcut files for tests.
#include "tests/support/image_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

namespace kv::test {
namespace {

// Keeps the low byte only. Put16, Put32 and Put64 build on it, low byte first, so 0x00004550 comes
// out as 50 45 00 00.
void Put8(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
}
void Put16(Bytes& out, uint32_t v) {
    Put8(out, v);
    Put8(out, v >> 8);
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v);
    Put16(out, v >> 16);
}
void Put64(Bytes& out, uint64_t v) {
    Put32(out, uint32_t(v));
    Put32(out, uint32_t(v >> 32));
}
// PNG chunks and the zlib checksum store numbers high byte first: 13 becomes 00 00 00 0D.
void PutBig32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        Put8(out, v >> shift);
}
// Overwrites bytes that must already be there, since out is not grown.
void Set16(Bytes& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}
void Set32(Bytes& out, size_t at, uint32_t v) {
    Set16(out, at, v);
    Set16(out, at + 2, v >> 16);
}
// Counts from the start of out: 13 bytes at alignment 8 grow to 16, and 16 stay 16. The alignment
// must not be 0.
void PadTo(Bytes& out, size_t alignment) {
    while (out.size() % alignment)
        out.push_back(0);
}

// All sixteen differ and are opaque, so TestPattern can take 9 to 16 neighbouring entries,
// wrapping round, and get that many distinct colours.
constexpr std::array<uint32_t, 16> kColours = {
    0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF,
    0xFF808080, 0xFF804020, 0xFF2080C0, 0xFFC0C0C0, 0xFF400080, 0xFF008040, 0xFFE0A060, 0xFF102030};

// The distinct opaque colours of a picture in the order first met,
// counting only pixels with alpha of 128 or more when masked.
std::vector<uint32_t> PaletteOf(const Pixmap& image, bool masked) {
    std::vector<uint32_t> palette;
    for (uint32_t p : image.pixels) {
        if (masked && (p >> 24) < 128)
            continue;
        // Alpha is forced to opaque, so pixels that differ only in alpha share one entry. IndexOf
        // does the same before it searches.
        uint32_t c = p | 0xFF000000u;
        if (std::find(palette.begin(), palette.end(), c) == palette.end())
            palette.push_back(c);
    }
    // A picture with no counted pixel, such as a fully transparent icon, still gets one entry, so
    // index 0 always names a real colour.
    if (palette.empty())
        palette.push_back(0xFF000000u);
    return palette;
}

// A colour that is not in the palette gives index 0. That happens to icon pixels PaletteOf
// skipped, which the AND mask hides anyway.
uint32_t IndexOf(const std::vector<uint32_t>& palette, uint32_t p) {
    auto it = std::find(palette.begin(), palette.end(), p | 0xFF000000u);
    return it == palette.end() ? 0 : uint32_t(it - palette.begin());
}

// Packs a channel of 8 bits into a mask, rounding to the nearest level.
uint32_t PackChannel(uint32_t value, uint32_t mask) {
    // A zero mask has no lowest set bit to shift to, and a shift by 32 would be undefined.
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    uint32_t max = mask >> shift;
    // Adding 127 before dividing by 255 rounds to nearest. For value 128 and mask 0x07E0, shift is
    // 5 and max 63, so (8064 + 127) / 255 = 32, stored as 0x0400. The product is 64 bits wide
    // because a mask may cover up to 32 bits.
    return uint32_t((uint64_t(value) * max + 127) / 255) << shift;
}

// How a pixel is stored: up to 8 bits it is an index into palette, otherwise its channels are
// packed by masks. Masks left at zero mean that the pixel's own bytes are copied.
struct Layout {
    int bits;
    uint32_t masks[4];
    std::vector<uint32_t> palette;
};

// A picture with too many colours, say 17 at 4 bits, marks the test as failed, but the layout is
// still returned and the file still written.
Layout LayoutFor(const Pixmap& image, int bits, const BmpOptions& o, bool masked) {
    Layout layout{bits, {0, 0, 0, 0}, {}};
    if (bits <= 8) {
        layout.palette = PaletteOf(image, masked);
        if (layout.palette.size() > (size_t(1) << bits))
            ADD_FAILURE() << "fixture picture has " << layout.palette.size()
                          << " colours, too many for " << bits << " bits";
    } else if (o.coding == BmpCoding::Bitfields) {
        // One nonzero mask replaces all three defaults. A channel whose custom mask is left at 0
        // is therefore stored as 0, not at its default place.
        bool custom = o.masks[0] || o.masks[1] || o.masks[2];
        uint32_t m16[3] = {0xF800, 0x07E0, 0x001F};
        uint32_t m32[3] = {0xFF0000, 0xFF00, 0xFF};
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = custom ? o.masks[i] : bits == 16 ? m16[i] : m32[i];
    } else if (bits == 16) {
        // Plain 16-bit pixels have five bits a channel and leave the top bit clear, so white is
        // 0x7FFF; the six-bit green above needs Bitfields.
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    }
    return layout;
}

// 32 bits without masks keep alpha as the top byte, 24 bits drop it, and packing through masks
// drops it too, as only red, green and blue are packed.
uint32_t PackPixel(const Layout& layout, uint32_t p) {
    if (layout.bits <= 8)
        return IndexOf(layout.palette, p);
    if (layout.bits == 24 || (layout.bits == 32 && !layout.masks[0]))
        return p & (layout.bits == 32 ? 0xFFFFFFFFu : 0xFFFFFFu);
    return PackChannel((p >> 16) & 0xFF, layout.masks[0]) |
           PackChannel((p >> 8) & 0xFF, layout.masks[1]) | PackChannel(p & 0xFF, layout.masks[2]);
}

// Rows of uncompressed bits in storage order (bottom-up unless topDown).
void PutRows(Bytes& out, const Pixmap& image, const Layout& layout, bool topDown) {
    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 gives 16 bytes for 15 bytes of colour.
    size_t stride = ((size_t(image.width) * size_t(layout.bits) + 31) / 32) * 4;
    for (int r = 0; r < image.height; ++r) {
        int y = topDown ? r : image.height - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            uint32_t v = PackPixel(layout, image.at(x, y));
            // Below 8 bits the leftmost pixel takes the highest bits: at 1 bit, x = 0 is bit 7.
            // The row starts zeroed, so OR can fill it in. Wider pixels go low byte first, so
            // 0xFF102030 at 24 bits is stored as 30 20 10.
            switch (layout.bits) {
            case 1: row[size_t(x) / 8] |= uint8_t(v << (7 - x % 8)); break;
            case 4: row[size_t(x) / 2] |= uint8_t(x % 2 ? v : v << 4); break;
            case 8: row[size_t(x)] = uint8_t(v); break;
            default:
                for (int b = 0; b < layout.bits / 8; ++b)
                    row[size_t(x) * size_t(layout.bits / 8) + size_t(b)] = uint8_t(v >> (8 * b));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// Run-length coding, rows bottom-up: runs of two or more equal pixels as
// encoded runs, stretches of three or more differing pixels as absolute
// runs, an end-of-line code after each row and end-of-bitmap at the end.
void PutRunLength(Bytes& out, const Pixmap& image, const Layout& layout) {
    bool nibbles = layout.bits == 4;
    for (int r = 0; r < image.height; ++r) {
        int y = image.height - 1 - r;
        std::vector<uint32_t> row;
        for (int x = 0; x < image.width; ++x)
            row.push_back(IndexOf(layout.palette, image.at(x, y)));
        size_t x = 0;
        while (x < row.size()) {
            size_t run = 1;
            // The count is a single byte, so a run stops at 255: 300 equal pixels become runs of
            // 255 and 45.
            while (x + run < row.size() && row[x + run] == row[x] && run < 255)
                ++run;
            // After a zero byte, the counts 0, 1 and 2 are escape codes, so an absolute run needs
            // at least three pixels. The last one or two pixels of a row therefore go out as
            // encoded runs, even of length 1.
            if (run >= 2 || row.size() - x < 3) {
                Put8(out, uint32_t(run));
                // At 4 bits the decoder alternates between the two halves of the byte, so both
                // must hold the index: 5 becomes 0x55.
                Put8(out, nibbles ? (row[x] << 4 | row[x]) : row[x]);
                x += run;
                continue;
            }
            // The stretch ends before a pixel that equals its successor, leaving that pair to the
            // next encoded run. At 8 bits the row 1 2 3 4 4 gives 00 03 01 02 03 00, where the
            // last zero is padding, and then 02 04.
            size_t literal = 1;
            while (x + literal < row.size() && literal < 255 &&
                   !(x + literal + 1 < row.size() && row[x + literal] == row[x + literal + 1]))
                ++literal;
            // Too short for an absolute run, so one pixel is written as a run of 1 and the scan
            // starts again from the next. The row 1 2 2 2 gives 01 01 and then 03 02.
            if (literal < 3) {
                Put8(out, 1);
                Put8(out, nibbles ? (row[x] << 4 | row[x]) : row[x]);
                ++x;
                continue;
            }
            Put8(out, 0);
            Put8(out, uint32_t(literal));
            // At 4 bits two pixels share a byte, the first in the high half: indexes 1 2 3 become
            // 12 30. Absolute data must fill whole 16-bit words, hence the zero byte after an odd
            // number of bytes.
            Bytes data;
            for (size_t i = 0; i < literal; ++i) {
                if (!nibbles)
                    data.push_back(uint8_t(row[x + i]));
                else if (i % 2 == 0)
                    data.push_back(uint8_t(row[x + i] << 4));
                else
                    data.back() |= uint8_t(row[x + i]);
            }
            if (data.size() % 2)
                data.push_back(0);
            out.insert(out.end(), data.begin(), data.end());
            x += literal;
        }
        Put8(out, 0);
        Put8(out, 0);
    }
    Put8(out, 0);
    Put8(out, 1);
}

// Writes header, masks, colour table and bits in that order, without a file header. BmpFile works
// out the length of all that precedes the bits on its own, so a change to those parts has to be
// made there as well.
Bytes MakeDib(const Pixmap& image, const BmpOptions& o, bool icon) {
    Layout layout = LayoutFor(image, o.bitsPerPixel, o, icon);
    // The core header has no field for the number of colours, so a reader assumes a full table. A
    // two-colour picture at 4 bits is filled up with black to 16 entries.
    if (o.coreHeader && o.bitsPerPixel <= 8) // a core table is always full
        layout.palette.resize(size_t(1) << o.bitsPerPixel, 0xFF000000u);
    bool runLength = o.coding == BmpCoding::RunLength;
    bool bitfields = o.coding == BmpCoding::Bitfields;
    Bytes out;
    // An icon's height covers the colour rows and the AND mask, so 32 rows are stated as 64. A
    // negative height marks rows stored from the top down, which icons ignore here.
    int height = icon ? image.height * 2 : (o.topDown ? -image.height : image.height);
    if (o.coreHeader) {
        Put32(out, 12);
        Put16(out, uint32_t(image.width));
        Put16(out, uint32_t(height));
        Put16(out, 1);
        Put16(out, uint32_t(o.bitsPerPixel));
    } else {
        Put32(out, 40);
        Put32(out, uint32_t(image.width));
        Put32(out, uint32_t(height));
        Put16(out, 1);
        Put16(out, uint32_t(o.bitsPerPixel));
        Put32(out, runLength ? (o.bitsPerPixel == 8 ? 1 : 2) : bitfields ? 3 : 0);
        Put32(out, 0); // image size
        Put32(out, 3780);
        Put32(out, 3780);
        bool direct = o.bitsPerPixel > 8;
        // Above 8 bits coloursUsed is written as given, even when hintTable is off and no table
        // follows, so a test can make the two disagree.
        Put32(out, direct ? o.coloursUsed : uint32_t(layout.palette.size()));
        Put32(out, 0);
        if (bitfields)
            for (int i = 0; i < 3; ++i)
                Put32(out, layout.masks[i]);
        // The optional table of a direct-colour picture is a grey ramp: entry 16 is 0x101010, and
        // from entry 256 on it repeats.
        for (uint32_t i = 0; direct && o.hintTable && i < o.coloursUsed; ++i)
            Put32(out, (i & 0xFF) * 0x010101u);
    }
    // Entries are stored blue, green, red, with a fourth zero byte except after a core header.
    for (uint32_t c : layout.palette) {
        Put8(out, c);
        Put8(out, c >> 8);
        Put8(out, c >> 16);
        if (!o.coreHeader)
            Put8(out, 0);
    }
    if (runLength)
        PutRunLength(out, image, layout);
    else
        PutRows(out, image, layout, o.topDown && !icon);
    if (icon) { // AND mask, bottom-up, 1 = transparent
        // One bit a pixel, padded to four bytes, so a width of 48 takes 8 bytes a row. The limit
        // of 128 is the one PaletteOf uses: each pixel it leaves out of the palette is transparent
        // here.
        size_t stride = ((size_t(image.width) + 31) / 32) * 4;
        for (int r = 0; r < image.height; ++r) {
            size_t row = out.size();
            out.resize(row + stride, 0);
            for (int x = 0; x < image.width; ++x)
                if ((image.at(x, image.height - 1 - r) >> 24) < 128)
                    out[row + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return out;
}

// The value is inverted on entry and again on return, so the result for one piece can be passed as
// crc to continue with the next.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutPngChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBig32(out, uint32_t(data.size()));
    // The length counts the data alone, while the checksum also covers the four type letters, so
    // start is taken between the two.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

} // namespace

Pixmap TestPattern(int width, int height, int colours, uint32_t seed) {
    Pixmap image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height));
    int total = width * height;
    // Never more colours than pixels: a 2 by 2 picture asked for 16 gets 4. At least 1, because
    // distinct is also a divisor.
    int distinct = std::max(1, std::min(colours, total));
    for (int i = 0; i < total; ++i) {
        // Every colour index appears; the order is shuffled by the seed.
        uint32_t k = uint32_t(i < distinct ? i : (uint32_t(i) * 2654435761u + seed) % distinct);
        uint32_t colour;
        // The low three bits of k + seed switch red, green and blue fully on, and up to eight
        // consecutive values differ in them. With k = 0 and seed = 5, red and blue are on, which
        // gives 0xFFFF00FF.
        if (distinct <= 8)
            colour = 0xFF000000u | ((k + seed) & 1 ? 0xFF0000 : 0) | ((k + seed) & 2 ? 0xFF00 : 0) |
                     ((k + seed) & 4 ? 0xFF : 0);
        else if (distinct <= int(kColours.size()))
            colour = kColours[(k + seed) % kColours.size()];
        else // an odd multiplier is a bijection of the 24 colour bits
            colour = 0xFF000000u | (((k * 0x9E3779u) ^ seed) & 0xFFFFFFu);
        image.pixels[size_t(i)] = colour;
    }
    return image;
}

Pixmap SolidPixmap(int width, int height, uint32_t argb) {
    Pixmap image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height), argb);
    return image;
}

Bytes Dib(const Pixmap& image, const BmpOptions& options) {
    return MakeDib(image, options, false);
}

Bytes BmpFile(const Pixmap& image, const BmpOptions& options) {
    Bytes dib = Dib(image, options);
    // Bits follow the header, masks and colour table.
    size_t headerSize = options.coreHeader ? 12 : 40;
    size_t masks = options.coding == BmpCoding::Bitfields && !options.coreHeader ? 12 : 0;
    // Must count exactly the table entries MakeDib writes: the grey ramp if there is one, a full
    // table after a core header, otherwise the colours in use. Four colours at 8 bits give a bits
    // offset of 14 + 40 + 4 * 4 = 70.
    size_t entries = options.bitsPerPixel > 8
                         ? (options.hintTable && !options.coreHeader ? options.coloursUsed : 0)
                     : options.coreHeader ? size_t(1) << options.bitsPerPixel
                                          : PaletteOf(image, false).size();
    size_t table = entries * (options.coreHeader ? 3 : 4);
    Bytes out = {'B', 'M'};
    Put32(out, uint32_t(14 + dib.size()));
    Put32(out, 0);
    Put32(out, uint32_t(14 + headerSize + masks + table));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

Bytes PngImage(const Pixmap& image) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBig32(ihdr, uint32_t(image.width));
    PutBig32(ihdr, uint32_t(image.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    PutPngChunk(out, "IHDR", ihdr);
    Bytes raw;
    for (int y = 0; y < image.height; ++y) {
        // Each row starts with its filter byte, so a 2 by 2 picture makes 2 * (1 + 8) = 18 raw
        // bytes.
        raw.push_back(0); // no filter
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.at(x, y);
            raw.insert(raw.end(),
                       {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
    }
    // zlib stream of stored deflate blocks.
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block has a 16-bit length, followed by its complement, so 65536 raw bytes need
        // blocks of 65535 and 1. The leading byte is 1 on the last block only. The loop tests at
        // its end so that even empty data gets the final block a stream needs.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        Put8(z, pos + n == raw.size() ? 1 : 0);
        Put16(z, uint32_t(n));
        Put16(z, uint32_t(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the raw bytes, not of the blocks around them. A single zero byte leaves a = 1
    // and b = 1, written as 00 01 00 01.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);
    PutPngChunk(out, "IDAT", z);
    PutPngChunk(out, "IEND", {});
    return out;
}

Bytes IconImage(const IconImageSpec& icon) {
    if (icon.png)
        return PngImage(icon.pixels);
    BmpOptions options;
    options.bitsPerPixel = icon.bitsPerPixel;
    return MakeDib(icon.pixels, options, true);
}

namespace {

struct DirectoryEntryFields {
    uint8_t width, height, colours;
    uint16_t bits;
};

// Width, height and colour count are single bytes in which 0 stands for what does not fit. A side
// of 256 becomes 0, and so does the colour count at 8 bits or more, while 4 bits give 16.
DirectoryEntryFields EntryFields(const IconImageSpec& icon) {
    auto side = [](int v) { return uint8_t(v >= 256 ? 0 : v); };
    int bits = icon.png ? 32 : icon.bitsPerPixel;
    return {side(icon.pixels.width), side(icon.pixels.height), uint8_t(bits < 8 ? 1 << bits : 0),
            uint16_t(bits)};
}

} // namespace

Bytes IcoFile(const std::vector<IconImageSpec>& images) {
    // The images are built first because the directory, which comes before them, states their
    // sizes and offsets.
    std::vector<Bytes> data;
    for (const IconImageSpec& icon : images)
        data.push_back(IconImage(icon));
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, uint32_t(images.size()));
    // Data starts after the 6-byte header and 16 bytes an image: with two images the first is at
    // 38 and the second at 38 plus the first one's size.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        DirectoryEntryFields f = EntryFields(images[i]);
        Put8(out, f.width);
        Put8(out, f.height);
        Put8(out, f.colours);
        Put8(out, 0);
        Put16(out, 1);
        Put16(out, f.bits);
        Put32(out, uint32_t(data[i].size()));
        Put32(out, offset);
        offset += uint32_t(data[i].size());
    }
    for (const Bytes& d : data)
        out.insert(out.end(), d.begin(), d.end());
    return out;
}

namespace {

constexpr uint32_t kSectionAlignment = 0x1000;
constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kCodeRva = 0x1000;
// One section alignment above the code, so the code has to fit in 0x1000 bytes. The data entries
// hold addresses based on this value, so the section must be mapped exactly here.
constexpr uint32_t kResourceRva = 0x2000;

// A non-empty name is used in place of id, which is then ignored.
struct ResourceItem {
    uint16_t id;
    std::u16string name;
    Bytes data;
};

// The resource tree of RT_ICON (3) and RT_GROUP_ICON (14): root, type
// directories, one language directory per resource, data entries, names,
// then the data, all at offsets from the section's start.
Bytes ResourceSection(const std::vector<ResourceItem>& icons,
                      const std::vector<ResourceItem>& groups) {
    const std::vector<std::pair<uint16_t, const std::vector<ResourceItem>*>> types = {
        {3, &icons}, {14, &groups}};
    // Directories point forward to parts not yet written, so each part's offset is worked out
    // first and the writing below must keep the same order and sizes. One icon and one unnamed
    // group give langStart 32 + 48 = 80, dataEntryStart 80 + 48 = 128 and dataStart 128 + 32 =
    // 160.
    size_t items = icons.size() + groups.size();
    size_t rootSize = 16 + 8 * types.size();
    size_t typeDirs = 0;
    for (const auto& t : types)
        typeDirs += 16 + 8 * t.second->size();
    size_t langStart = rootSize + typeDirs;
    size_t dataEntryStart = langStart + 24 * items;
    size_t namesStart = dataEntryStart + 16 * items;
    size_t namesSize = 0;
    for (const auto& t : types)
        for (const ResourceItem& r : *t.second)
            if (!r.name.empty())
                namesSize += 2 + 2 * r.name.size();
    // A name takes two bytes for its length and two for each character, so the end of the names
    // may not be a multiple of 8.
    size_t dataStart = (namesStart + namesSize + 7) & ~size_t(7);

    Bytes out;
    // Writes the 16-byte head only; the caller must follow it with exactly named + ids entries of
    // 8 bytes.
    auto directory = [&out](size_t named, size_t ids) {
        Put32(out, 0);
        Put32(out, 0);
        Put16(out, 4);
        Put16(out, 0);
        Put16(out, uint32_t(named));
        Put16(out, uint32_t(ids));
    };
    directory(0, types.size());
    size_t typeOffset = rootSize;
    for (const auto& t : types) {
        Put32(out, t.first);
        // The top bit says that the offset leads to another directory rather than to a data entry.
        Put32(out, 0x80000000u | uint32_t(typeOffset));
        typeOffset += 16 + 8 * t.second->size();
    }
    size_t item = 0;
    size_t nameOffset = namesStart;
    for (const auto& t : types) {
        size_t named = 0;
        for (const ResourceItem& r : *t.second)
            named += r.name.empty() ? 0 : 1;
        directory(named, t.second->size() - named);
        // Entries keep the order of the list. The format places named entries before numbered
        // ones, so a mixed list needs its named items first.
        for (const ResourceItem& r : *t.second) {
            if (r.name.empty()) {
                Put32(out, r.id);
            } else {
                Put32(out, 0x80000000u | uint32_t(nameOffset));
                nameOffset += 2 + 2 * r.name.size();
            }
            // item runs on across both types, so the n-th resource overall gets the n-th language
            // directory and the n-th data entry.
            Put32(out, 0x80000000u | uint32_t(langStart + 24 * item++));
        }
    }
    for (size_t i = 0; i < items; ++i) {
        // Each language directory is 16 + 8 = 24 bytes with a single entry. Its offset has no top
        // bit, because it leads to a data entry.
        directory(0, 1);
        Put32(out, 0x409);
        Put32(out, uint32_t(dataEntryStart + 16 * i));
    }
    size_t dataOffset = dataStart;
    for (const auto& t : types)
        for (const ResourceItem& r : *t.second) {
            // Unlike the other offsets in the tree, this one is an address in the loaded image, so
            // the section's own address is added. Rounding the next offset up to 8 has to match
            // the PadTo calls below.
            Put32(out, kResourceRva + uint32_t(dataOffset));
            Put32(out, uint32_t(r.data.size()));
            Put32(out, 0);
            Put32(out, 0);
            dataOffset = (dataOffset + r.data.size() + 7) & ~size_t(7);
        }
    for (const auto& t : types)
        for (const ResourceItem& r : *t.second)
            if (!r.name.empty()) {
                Put16(out, uint32_t(r.name.size()));
                for (char16_t c : r.name)
                    Put16(out, c);
            }
    for (const auto& t : types)
        for (const ResourceItem& r : *t.second) {
            PadTo(out, 8);
            out.insert(out.end(), r.data.begin(), r.data.end());
        }
    return out;
}

} // namespace

Bytes PeFile(const std::vector<IconGroupSpec>& groups, const PeOptions& options) {
    std::vector<ResourceItem> icons;
    std::vector<ResourceItem> groupItems;
    for (const IconGroupSpec& g : groups) {
        Bytes dir;
        Put16(dir, 0);
        Put16(dir, 1);
        Put16(dir, uint32_t(g.images.size()));
        for (const IconImageSpec& icon : g.images) {
            Bytes image = IconImage(icon);
            // Numbers start at 1 and run on through all groups, so no two images share a number
            // and each group names its own.
            uint16_t id = uint16_t(icons.size() + 1);
            DirectoryEntryFields f = EntryFields(icon);
            Put8(dir, f.width);
            Put8(dir, f.height);
            Put8(dir, f.colours);
            Put8(dir, 0);
            Put16(dir, 1);
            Put16(dir, f.bits);
            Put32(dir, uint32_t(image.size()));
            // Where an icon file has a 4-byte offset, a group entry ends in the 2-byte number of
            // the icon resource, which makes it 14 bytes long instead of 16.
            Put16(dir, id);
            icons.push_back({id, u"", std::move(image)});
        }
        groupItems.push_back({g.id, g.name, std::move(dir)});
    }
    // Without groups there is no resource section at all: the section count drops to 1 and the
    // resource directory entry stays zero.
    Bytes resources = groups.empty() ? Bytes{} : ResourceSection(icons, groupItems);

    bool plus = options.pe32Plus;
    uint32_t optionalSize = plus ? 240 : 224;
    uint32_t peOffset = 0x80;
    uint32_t headersSize = kFileAlignment;
    Bytes code = {0x1E, 0xFF, 0x2F, 0xE1}; // ARM "bx lr"
    uint32_t codeRaw = kFileAlignment;
    // Rounds up to whole file blocks: 0x201 bytes take 0x400, and no resources take 0. The mask
    // works because the alignment is a power of two.
    uint32_t resourceRaw =
        uint32_t((resources.size() + kFileAlignment - 1) & ~(kFileAlignment - 1));
    uint16_t sections = resources.empty() ? 1 : 2;

    Bytes out(peOffset, 0);
    Set16(out, 0, 0x5A4D);
    Set32(out, 0x3C, peOffset);
    const char stub[] = "This program cannot be run in DOS mode.";
    // The 39 characters from 0x4E end before 0x80, where the PE header begins.
    std::copy(stub, stub + sizeof stub - 1, out.begin() + 0x4E);
    Put32(out, 0x00004550);
    Put16(out, options.machine);
    Put16(out, sections);
    Put32(out, 0x4B560000); // time stamp
    Put32(out, 0);
    Put32(out, 0);
    Put16(out, optionalSize);
    Put16(out, 0x0102 | (options.dll ? 0x2000 : 0) | (plus ? 0x0020 : 0));

    size_t optionalStart = out.size();
    Put16(out, plus ? 0x20B : 0x10B);
    Put16(out, 0x0A09); // linker version
    Put32(out, codeRaw);
    Put32(out, resourceRaw);
    Put32(out, 0);
    Put32(out, kCodeRva); // entry point
    Put32(out, kCodeRva); // base of code
    // Both branches write 8 bytes, since the wider image base takes the place of the base of data.
    // The 16 bytes between 224 and 240 come from the four stack and heap sizes further down.
    if (plus) {
        Put64(out, 0x140000000ull);
    } else {
        Put32(out, kResourceRva); // base of data
        Put32(out, 0x10000);
    }
    Put32(out, kSectionAlignment);
    Put32(out, kFileAlignment);
    Put16(out, 5);
    Put16(out, 0); // OS version
    Put32(out, 0); // image version
    Put16(out, 5);
    Put16(out, 0); // subsystem version
    Put32(out, 0);
    // The image ends at the first section boundary after the resources: 0x1001 bytes of them give
    // 0x4000, and none give 0x2000.
    uint32_t imageSize = kResourceRva + ((uint32_t(resources.size()) + kSectionAlignment - 1) &
                                         ~(kSectionAlignment - 1));
    Put32(out, imageSize);
    Put32(out, headersSize);
    Put32(out, 0); // checksum
    Put16(out, 9); // Windows CE GUI
    Put16(out, 0);
    for (int i = 0; i < 4; ++i) // stack and heap reserve and commit
        plus ? Put64(out, 0x100000) : Put32(out, 0x100000);
    Put32(out, 0); // loader flags
    Put32(out, 16);
    for (uint32_t i = 0; i < 16; ++i) {
        // Entry 2 of the sixteen directories is where a loader looks for resources.
        bool resource = i == 2 && !resources.empty();
        Put32(out, resource ? kResourceRva : 0);
        Put32(out, resource ? uint32_t(resources.size()) : 0);
    }
    if (out.size() - optionalStart != optionalSize)
        ADD_FAILURE() << "PE fixture optional header size";

    auto section = [&out](const char* name, uint32_t virtualSize, uint32_t rva, uint32_t raw,
                          uint32_t rawOffset, uint32_t flags) {
        char field[8] = {};
        // The name field is 8 bytes, zero-filled when the name is shorter and without a terminator
        // when it is exactly 8.
        std::copy(name, name + std::min<size_t>(8, std::char_traits<char>::length(name)), field);
        out.insert(out.end(), field, field + 8);
        Put32(out, virtualSize);
        Put32(out, rva);
        Put32(out, raw);
        Put32(out, rawOffset);
        Put32(out, 0);
        Put32(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, flags);
    };
    section(".text", uint32_t(code.size()), kCodeRva, codeRaw, headersSize, 0x60000020);
    if (!resources.empty())
        section(".rsrc", uint32_t(resources.size()), kResourceRva, resourceRaw,
                headersSize + codeRaw, 0x40000040);
    // Each resize pads with zeros up to the file offset stated in the section headers. The headers
    // must stay within 0x200 bytes, as this resize would cut off anything beyond.
    out.resize(headersSize, 0);
    out.insert(out.end(), code.begin(), code.end());
    out.resize(headersSize + codeRaw, 0);
    out.insert(out.end(), resources.begin(), resources.end());
    out.resize(headersSize + codeRaw + resourceRaw, 0);
    return out;
}

Bytes ShortcutFile(const std::u16string& target, const std::u16string& arguments, bool quoted,
                   bool utf16) {
    std::u16string command = quoted ? u"\"" + target + u"\"" : target;
    if (!arguments.empty())
        command += u" " + arguments;
    std::u16string text;
    // The number before # counts the UTF-16 units of the whole command, with quotes and arguments.
    // A quoted \a.exe with the argument -x is 8 + 1 + 2 units, so the text is 11#"\a.exe" -x. The
    // number is the same in UTF-8 output, even where the command takes more bytes.
    for (char c : std::to_string(command.size()))
        text.push_back(char16_t(c));
    text += u"#" + command;
    Bytes out;
    if (utf16) {
        // Only the UTF-16 form starts with a byte order mark.
        out = {0xFF, 0xFE};
        for (char16_t c : text)
            Put16(out, c);
        return out;
    }
    for (size_t i = 0; i < text.size(); ++i) { // UTF-8
        uint32_t c = text[i];
        // A high surrogate is joined with the unit after it, which ++i consumes: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80. One at the very end of the
        // text has no partner and is written as three bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            Put8(out, c);
        } else if (c < 0x800) {
            Put8(out, 0xC0 | c >> 6);
            Put8(out, 0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            Put8(out, 0xE0 | c >> 12);
            Put8(out, 0x80 | ((c >> 6) & 0x3F));
            Put8(out, 0x80 | (c & 0x3F));
        } else {
            Put8(out, 0xF0 | c >> 18);
            Put8(out, 0x80 | ((c >> 12) & 0x3F));
            Put8(out, 0x80 | ((c >> 6) & 0x3F));
            Put8(out, 0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Takes a path of the host, not of the device, and replaces a file already there. Failures are
// recorded on the running test without stopping it, so the caller carries on even when the file
// was not written.
void WriteHostFile(const std::string& hostPath, const Bytes& bytes) {
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f) {
        ADD_FAILURE() << "cannot write " << hostPath;
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        ADD_FAILURE() << "cannot write " << hostPath;
    std::fclose(f);
}

} // namespace kv::test
