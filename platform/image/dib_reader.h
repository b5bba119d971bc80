// The DIB reader shared by bitmaps and BMP-coded icon images: the header
// with its colour masks and colour table, and the pixel bits in every
// supported coding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/image/byte_reader.h"
#include "win32/internal/pixmap.h"

namespace kv::image {

// Larger pictures are refused: no device picture comes near, and a claimed
// size must never make a tiny input allocate gigabytes.
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 24;
inline constexpr int kMaxImageSide = 1 << 15;

enum DibCompression : uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiAlphaBitfields = 6,
};

struct DibHeader {
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0; // rows as stored in the header (doubled for icons), positive
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = kBiRgb;
    uint32_t masks[4] = {};        // red, green, blue, alpha (alpha 0: none)
    std::vector<uint32_t> palette; // 0xFFRRGGBB
    size_t bitsOffset = 0;         // offset of the bits when they follow the colour table
    size_t tableOffset = 0;        // where a colour table starts (the header's end)
};

// Reads the header, masks and colour table of the DIB that starts at the
// reader's beginning. Above 8 bits a pixel the table is optional (only an
// optimisation hint), whatever the colours-used field says: bits follow a
// table that is there. nullopt for anything malformed or unsupported.
std::optional<DibHeader> ReadDibHeader(ByteReader& reader);

// Bytes of one uncompressed row of width pixels at bitsPerPixel (DWORD aligned).
inline size_t DibStride(int width, int bitsPerPixel) {
    return ((size_t(width) * size_t(bitsPerPixel) + 31) / 32) * 4;
}

// Decodes rows pixel rows of bits (uncompressed or RLE as the header says)
// into a width x rows pixmap, top-down. keepAlpha takes the alpha channel of
// 32-bit and alpha-masked pixels; otherwise alpha is 0xFF.
std::optional<Pixmap> DecodeDibBits(const DibHeader& header, int rows,
                                    std::span<const uint8_t> bits, bool keepAlpha);

} // namespace kv::image
