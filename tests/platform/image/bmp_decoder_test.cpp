// Bitmaps: every depth and coding written by the fixtures decodes to the
// picture written; hand-made run-length codes and malformed files.
#include <gtest/gtest.h>

#include "platform/image/decoders.h"
#include "tests/support/image_fixtures.h"

namespace {

using kv::Pixmap;
using kv::image::DecodeBmpFile;
using kv::image::DecodeDib;
using kv::test::BmpCoding;
using kv::test::BmpOptions;
using kv::test::Bytes;

struct DepthCase {
    int bits;
    BmpCoding coding;
    int colours;
    bool topDown;
    bool core;
};

std::string Describe(const DepthCase& c) {
    return std::to_string(c.bits) + " bits, coding " + std::to_string(int(c.coding)) +
           (c.topDown ? ", top-down" : "") + (c.core ? ", core header" : "");
}

TEST(BmpDecoder, EveryDepthAndCodingRoundTrips) {
    const DepthCase cases[] = {
        {1, BmpCoding::Rgb, 2, false, false},         {1, BmpCoding::Rgb, 2, true, false},
        {1, BmpCoding::Rgb, 2, false, true},          {4, BmpCoding::Rgb, 16, false, false},
        {4, BmpCoding::Rgb, 11, true, false},         {4, BmpCoding::RunLength, 16, false, false},
        {4, BmpCoding::RunLength, 3, false, false},   {8, BmpCoding::Rgb, 200, false, false},
        {8, BmpCoding::Rgb, 256, true, false},        {8, BmpCoding::Rgb, 40, false, true},
        {8, BmpCoding::RunLength, 200, false, false}, {8, BmpCoding::RunLength, 2, false, false},
        {16, BmpCoding::Rgb, 8, false, false},        {16, BmpCoding::Rgb, 8, true, false},
        {16, BmpCoding::Bitfields, 8, false, false},  {24, BmpCoding::Rgb, 500, false, false},
        {24, BmpCoding::Rgb, 500, true, false},       {24, BmpCoding::Rgb, 500, false, true},
        {32, BmpCoding::Rgb, 500, false, false},      {32, BmpCoding::Bitfields, 500, true, false},
    };
    // Odd widths exercise row padding and the last byte of packed rows.
    for (const DepthCase& c : cases)
        for (int width : {1, 7, 33}) {
            SCOPED_TRACE(Describe(c) + ", width " + std::to_string(width));
            Pixmap art = kv::test::TestPattern(width, 9, c.colours, uint32_t(width));
            BmpOptions options;
            options.bitsPerPixel = c.bits;
            options.coding = c.coding;
            options.topDown = c.topDown;
            options.coreHeader = c.core;
            auto decoded = DecodeBmpFile(kv::test::BmpFile(art, options));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->bitsPerPixel, c.bits);
            EXPECT_EQ(decoded->pixels.width, art.width);
            EXPECT_EQ(decoded->pixels.height, art.height);
            EXPECT_EQ(decoded->pixels.pixels, art.pixels);
            auto fromDib = DecodeDib(kv::test::Dib(art, options));
            ASSERT_TRUE(fromDib);
            EXPECT_EQ(fromDib->pixels.pixels, art.pixels);
        }
}

// Channels are widened from their mask to 8 bits: full masks give 255, and
// a custom 4-4-4 mask in 16 bits lands on the nearest level.
TEST(BmpDecoder, AboveEightBitsTheColourTableIsOptional) {
    // The colours-used field may state a table that is there (a hint for
    // palette devices) or one that is not; both decode.
    struct Case {
        int bits;
        BmpCoding coding;
        uint32_t coloursUsed;
        bool table;
    };
    const Case cases[] = {
        {24, BmpCoding::Rgb, 16, false},       {24, BmpCoding::Rgb, 16, true},
        {24, BmpCoding::Rgb, 256, false},      {24, BmpCoding::Rgb, 256, true},
        {16, BmpCoding::Rgb, 2, false},        {16, BmpCoding::Bitfields, 300, false},
        {16, BmpCoding::Bitfields, 300, true}, {32, BmpCoding::Rgb, 1, false},
        {32, BmpCoding::Bitfields, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.coloursUsed) +
                     " colours used, " + (c.table ? "with" : "without") + " a table");
        Pixmap art = kv::test::TestPattern(5, 3, 8);
        BmpOptions options;
        options.bitsPerPixel = c.bits;
        options.coding = c.coding;
        options.coloursUsed = c.coloursUsed;
        options.hintTable = c.table;
        auto decoded = DecodeBmpFile(kv::test::BmpFile(art, options));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixels.pixels, art.pixels);
        if (c.table) { // a packed DIB's bits follow its table
            auto fromDib = DecodeDib(kv::test::Dib(art, options));
            ASSERT_TRUE(fromDib);
            EXPECT_EQ(fromDib->pixels.pixels, art.pixels);
        }
    }
}

TEST(BmpDecoder, BitfieldMasksWidenChannels) {
    Pixmap art = kv::test::SolidPixmap(2, 1, 0xFF112233);
    BmpOptions options;
    options.bitsPerPixel = 16;
    options.coding = BmpCoding::Bitfields;
    options.masks[0] = 0x0F00;
    options.masks[1] = 0x00F0;
    options.masks[2] = 0x000F;
    auto decoded = DecodeBmpFile(kv::test::BmpFile(art, options));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels.at(0, 0), 0xFF112233u);

    // 5-6-5 pixel 0x841F: red 16/31, green 32/63, blue 31/31.
    Bytes dib = kv::test::Dib(kv::test::SolidPixmap(1, 1, 0xFF000000), options);
    Bytes header(dib.begin(), dib.begin() + 40);
    for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
        for (int b = 0; b < 4; ++b)
            header.push_back(uint8_t(mask >> (8 * b)));
    header.insert(header.end(), {0x1F, 0x84, 0, 0});
    auto pixel = DecodeDib(header);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->pixels.at(0, 0), 0xFF8482FFu);
}

// A 4 x 3 RLE8 picture built by hand: encoded run, delta, end of line,
// absolute run with padding, end of bitmap. Pixels no code reaches are
// black; a run past the right edge is cut.
TEST(BmpDecoder, RunLengthCodesByHand) {
    Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes dib = {40, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0,
                 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    Bytes palette = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    Bytes codes = {
        6, 1,             // bottom row: six red, cut at four
        0, 0,             // end of line
        0, 2, 1, 0,       // delta: right 1, same row
        0, 3, 2, 3, 1, 0, // absolute: green blue red, padded
        0, 0,             // end of line
        2, 2,             // top row: two green
        0, 1,             // end of bitmap
        9, 9,             // ignored
    };
    uint32_t offset = uint32_t(file.size() + dib.size() + palette.size());
    file[10] = uint8_t(offset);
    file.insert(file.end(), dib.begin(), dib.end());
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), codes.begin(), codes.end());
    auto decoded = DecodeBmpFile(file);
    ASSERT_TRUE(decoded);
    const uint32_t K = 0xFF000000, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
    std::vector<uint32_t> expected = {G, G, K, K, //
                                      K, G, B, R, //
                                      R, R, R, R};
    EXPECT_EQ(decoded->pixels.pixels, expected);
}

TEST(BmpDecoder, IndexOutsideTheColourTableIsBlack) {
    // 8 bits with a two-entry table and pixel values 1 and 200.
    Bytes dib = {40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
                 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    dib.insert(dib.end(), {0, 0, 0, 0, 255, 255, 255, 0, 1, 200, 0, 0});
    auto decoded = DecodeDib(dib);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels.pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000}));
}

// Each malformed file is refused (and must not read out of bounds, which
// the sanitizer build checks).
TEST(BmpDecoder, MalformedFilesAreRefused) {
    Pixmap art = kv::test::TestPattern(5, 4, 16);
    BmpOptions options;
    options.bitsPerPixel = 4;
    Bytes good = kv::test::BmpFile(art, options);
    ASSERT_TRUE(DecodeBmpFile(good));
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"no magic", with(0, {'M', 'B'})},
        {"header size 20", with(14, {20})},
        {"zero width", with(18, {0, 0, 0, 0})},
        {"negative width", with(18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"zero height", with(22, {0, 0, 0, 0})},
        {"depth 3", with(28, {3})},
        {"depth 64", with(28, {64})},
        {"unknown coding", with(30, {9})},
        {"RLE8 on 4 bits", with(30, {1})},
        {"bitfields on 4 bits", with(30, {3})},
        {"bits before the table", with(10, {20})},
        {"bits past the end", with(10, {0xFF, 0xFF})},
        {"huge colour count", with(46, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"huge size", with(18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"cut in the header", Bytes(good.begin(), good.begin() + 30)},
        {"cut in the table", Bytes(good.begin(), good.begin() + 60)},
        {"cut in the bits", Bytes(good.begin(), good.end() - 1)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DecodeBmpFile(bytes));
    }

    // Run-length bitmaps cannot be top-down; 24 bits cannot use bit fields.
    BmpOptions rle;
    rle.bitsPerPixel = 8;
    rle.coding = BmpCoding::RunLength;
    Bytes topDown = kv::test::BmpFile(art, rle);
    topDown[22] = 0xFC; // height -4
    topDown[23] = topDown[24] = topDown[25] = 0xFF;
    EXPECT_FALSE(DecodeBmpFile(topDown));
    BmpOptions deep;
    Bytes fields = kv::test::BmpFile(art, deep);
    fields[30] = 3;
    EXPECT_FALSE(DecodeBmpFile(fields));
}

// Truncated run-length data keeps what was decoded; the rest stays black.
TEST(BmpDecoder, TruncatedRunLengthKeepsDecodedRows) {
    Pixmap art = kv::test::SolidPixmap(4, 2, 0xFFFF0000);
    BmpOptions rle;
    rle.bitsPerPixel = 8;
    rle.coding = BmpCoding::RunLength;
    Bytes file = kv::test::BmpFile(art, rle);
    file.resize(file.size() - 6); // drops the top row and the end codes
    auto decoded = DecodeBmpFile(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels.at(0, 1), 0xFFFF0000u);
    EXPECT_EQ(decoded->pixels.at(0, 0), 0xFF000000u);
}

} // namespace
