// Icon images (BMP-coded with masks, PNG), icon directories, the choice of
// the image for a size, and scaling.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/image/decoders.h"
#include "tests/support/image_fixtures.h"

namespace {

using kv::Pixmap;
using kv::image::DecodeIconImage;
using kv::image::IconDirEntry;
using kv::test::Bytes;
using kv::test::IconImageSpec;

// A picture with a transparent frame of one pixel around opaque content.
Pixmap FramedPattern(int side, int colours) {
    Pixmap art = kv::test::TestPattern(side, side, colours, 3);
    // The frame is 0, not just any colour with zero alpha, so that tests can compare whole pixel
    // arrays with what a masked image decodes to.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (x == 0 || y == 0 || x == side - 1 || y == side - 1)
                art.at(x, y) = 0;
    return art;
}

TEST(IconDecoder, MaskedImagesOfEveryDepth) {
    // Pairs of bit depth and colours asked for; the indexed depths stay within their tables, such
    // as 100 of 256 at 8 bits. Side 31 brings in row padding: at 24 bits a row is 93 bytes, stored
    // as 96.
    const std::pair<int, int> depths[] = {{1, 2}, {4, 16}, {8, 100}, {24, 300}, {32, 300}};
    for (auto [bits, colours] : depths)
        for (int side : {16, 31}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, side " + std::to_string(side));
            Pixmap art = FramedPattern(side, colours);
            auto decoded = DecodeIconImage(kv::test::IconImage({art, bits}));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->width, side);
            EXPECT_EQ(decoded->height, side);
            EXPECT_EQ(decoded->pixels, art.pixels);
        }
}

TEST(IconDecoder, AlphaChannelRulesThirtyTwoBitImages) {
    Pixmap art = kv::test::TestPattern(8, 8, 300);
    // With 64 pixels the alpha runs 0, 4, 8 up to 252. One value other than zero is enough for the
    // channel to count, and the pixel with alpha 0 must still keep its colour bits.
    for (size_t i = 0; i < art.pixels.size(); ++i) // alpha 0..252, never all zero
        art.pixels[i] = (art.pixels[i] & 0xFFFFFF) | uint32_t(i * 4) << 24;
    Bytes image = kv::test::IconImage({art, 32});
    auto decoded = DecodeIconImage(image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, art.pixels);

    // Without the mask the alpha channel is enough.
    image.resize(image.size() - 8 * 4);
    auto unmasked = DecodeIconImage(image);
    ASSERT_TRUE(unmasked);
    EXPECT_EQ(unmasked->pixels, art.pixels);
}

// A 32-bit image whose alpha is zero everywhere is an old-style image: the
// mask decides, and unmasked pixels are opaque.
TEST(IconDecoder, ZeroAlphaFallsBackToTheMask) {
    Pixmap art = FramedPattern(8, 300);
    Bytes image = kv::test::IconImage({art, 32});
    // Pixels start after the 40-byte header, with no colour table at 32 bits. Each is stored blue,
    // green, red, alpha, so the alpha of pixel i is at 40 + 4 * i + 3. The mask after them is left
    // alone and still marks the frame.
    size_t bits = 40;
    for (size_t i = 0; i < 64; ++i)
        image[bits + 4 * i + 3] = 0;
    auto decoded = DecodeIconImage(image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, art.pixels);
}

TEST(IconDecoder, PngImages) {
    Pixmap art = FramedPattern(48, 500);
    art.at(5, 5) = 0x80FF0000; // half-transparent red survives unpremultiplied
    auto decoded = DecodeIconImage(kv::test::PngImage(art));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 48);
    EXPECT_EQ(decoded->pixels, art.pixels);

    Bytes cut = kv::test::PngImage(art);
    // Half a file keeps its signature and header but not all its pixels; it must give no image at
    // all, not a partly filled one.
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(DecodeIconImage(cut));
    Bytes huge = kv::test::PngImage(art);
    // The width follows the 8-byte signature and the chunk's 4-byte length and 4-byte type,
    // highest byte first. 48 is 00 00 00 30, so changing the first byte gives 7F 00 00 30.
    huge[16] = 0x7F; // width 0x7F000030
    EXPECT_FALSE(DecodeIconImage(huge));
}

TEST(IconDecoder, PngImagesAreExactToTheFilesPixelsAtEveryAlpha) {
    // Every alpha from 0 to 255 with colours a premultiplied round trip
    // cannot keep (low alpha, channels that do not divide evenly).
    Pixmap art;
    art.width = 16;
    art.height = 16;
    // Pixel i has alpha i. Pixel 0 is 0x000BFFC8 and pixel 1 is 0x0130FE39, so even a fully
    // transparent pixel has colour to lose.
    for (uint32_t i = 0; i < 256; ++i)
        art.pixels.push_back(i << 24 | ((i * 37 + 11) & 0xFF) << 16 | ((255 - i) & 0xFF) << 8 |
                             ((i * 113 + 200) & 0xFF));
    auto decoded = DecodeIconImage(kv::test::PngImage(art));
    ASSERT_TRUE(decoded);
    // The sizes must agree before the loop indexes both arrays.
    ASSERT_EQ(decoded->pixels.size(), art.pixels.size());
    for (size_t i = 0; i < art.pixels.size(); ++i)
        EXPECT_EQ(decoded->pixels[i], art.pixels[i]) << "alpha " << i;
}

TEST(IconDecoder, MalformedImagesAreRefused) {
    Pixmap art = FramedPattern(16, 16);
    Bytes good = kv::test::IconImage({art, 4});
    // Shows that the unchanged image decodes, so each refusal below comes from the one change made
    // to it.
    ASSERT_TRUE(DecodeIconImage(good));
    // Overwrites bytes in a copy and keeps the length, so every other field stays valid.
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    // An icon's header states twice the height, colour rows plus mask rows: 32 here, so 33 cannot
    // be halved and E0 FF FF FF is -32. Offset 16 is the compression field. The mask is 16 rows of
    // 4 bytes, the 64 cut off; at 4 bits it is required, unlike at 32. The colour bits start after
    // 40 header and 64 table bytes and are cut to 20 of 128.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"odd height", with(8, {33})},
        {"top-down", with(8, {0xE0, 0xFF, 0xFF, 0xFF})},
        {"run-length", with(16, {2})},
        {"no mask", Bytes(good.begin(), good.end() - 64)},
        {"cut colour bits", Bytes(good.begin(), good.begin() + 40 + 64 + 20)},
        {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DecodeIconImage(bytes));
    }
}

TEST(IconDirectory, GroupAndFileHeaders) {
    Pixmap small = FramedPattern(16, 16);
    Pixmap large = FramedPattern(32, 300);
    // Covers a 4-bit image, a 32-bit one and a PNG. The last is 256 wide, which a one-byte
    // directory field cannot hold.
    Bytes ico = kv::test::IcoFile({{small, 4}, {large, 32}, {FramedPattern(256, 2), 0, true}});
    auto entries = kv::image::ParseIcoFile(ico);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].width, 16);
    EXPECT_EQ((*entries)[0].colorCount, 16);
    EXPECT_EQ((*entries)[0].bitCount, 4);
    EXPECT_EQ((*entries)[1].width, 32);
    EXPECT_EQ((*entries)[2].width, 256) << "0 in the directory means 256";
    EXPECT_EQ((*entries)[2].height, 256);
    // Each entry's offset and size locate an image that decodes.
    for (const IconDirEntry& e : *entries) {
        // Offsets count from the start of the file, so an entry's bytes can be handed to the image
        // decoder as they are.
        auto image = DecodeIconImage(std::span(ico).subspan(e.offset, e.bytes));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, e.width);
    }

    // An entry whose image lies outside the file is left out.
    Bytes cut(ico.begin(), ico.begin() + long((*entries)[2].offset + 10));
    auto kept = kv::image::ParseIcoFile(cut);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 2u);

    // Both parsers must refuse each of these. The last states two entries but has only 8 bytes
    // after the 6-byte header, less than one entry in either format.
    const std::pair<const char*, Bytes> bad[] = {
        {"empty", {}},
        {"cursor", {0, 0, 2, 0, 0, 0}},
        {"reserved set", {1, 0, 1, 0, 0, 0}},
        {"entries missing", {0, 0, 1, 0, 2, 0, 16, 16, 0, 0, 1, 0, 4, 0}},
    };
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(kv::image::ParseIcoFile(bytes));
        EXPECT_FALSE(kv::image::ParseIconGroup(bytes));
    }

    // GRPICONDIR entries are 14 bytes and end with the RT_ICON id.
    Bytes group = {0,  0,  1,  0, 2, 0,                             //
                   16, 16, 16, 0, 1, 0, 4,  0, 0x28, 1, 0, 0, 7, 0, //
                   0,  0,  0,  0, 1, 0, 32, 0, 0,    0, 1, 0, 9, 0};
    auto parsed = kv::image::ParseIconGroup(group);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].id, 7);
    // Stored lowest byte first: 28 01 00 00 is 0x128, or 296 bytes.
    EXPECT_EQ((*parsed)[0].bytes, 0x128u);
    EXPECT_EQ((*parsed)[1].id, 9);
    EXPECT_EQ((*parsed)[1].width, 256);
    EXPECT_EQ((*parsed)[1].bitCount, 32);
    // Leaves 33 of the 34 bytes (6 + 2 * 14). An incomplete last entry fails the whole group,
    // where an ICO entry with its image out of reach is merely left out.
    group.pop_back();
    EXPECT_FALSE(kv::image::ParseIconGroup(group));
}

// Sets only what the cases below vary; the other fields keep their defaults.
IconDirEntry Entry(int side, int bits, int colours = 0) {
    IconDirEntry e;
    e.width = e.height = side;
    e.bitCount = bits;
    e.colorCount = colours;
    return e;
}

TEST(IconDirectory, BestEntryForASize) {
    struct Case {
        const char* name;
        std::vector<IconDirEntry> entries;
        int size;
        int best;
    };
    // Size decides before colours: an exact match, then the nearest larger, then the nearest
    // smaller. For 16, the 4-bit 24 beats the 32-bit 48. For 32, both 16 and 48 are 16 away and
    // the larger wins. Colours decide only between equal sizes, the first entry wins a full tie,
    // and an empty list gives -1.
    const Case cases[] = {
        {"none", {}, 16, -1},
        {"exact size wins over colours", {Entry(32, 32), Entry(16, 4)}, 16, 1},
        {"most colours among exact sizes", {Entry(16, 4), Entry(16, 32), Entry(16, 8)}, 16, 1},
        {"first of equals", {Entry(16, 8), Entry(16, 8)}, 16, 0},
        {"colour count when bits are 0", {Entry(16, 0, 2), Entry(16, 0, 16)}, 16, 1},
        {"nearest larger", {Entry(48, 32), Entry(24, 4), Entry(64, 32)}, 16, 1},
        {"larger before smaller", {Entry(16, 32), Entry(48, 4)}, 32, 1},
        {"nearest smaller", {Entry(16, 32), Entry(24, 4)}, 32, 1},
        {"colours among the nearest", {Entry(48, 4), Entry(48, 32)}, 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kv::image::BestIconEntry(c.entries, c.size), c.best);
    }
}

TEST(IconScaling, AveragesAreasAndRepeatsPixels) {
    // 2 x 2 blocks of one colour halve to that colour; transparent pixels
    // lend no colour to a partly covered block.
    Pixmap art = kv::test::SolidPixmap(4, 4, 0xFF0000FF);
    // Leaves the top right block with three transparent pixels and one opaque red.
    art.at(2, 0) = art.at(3, 0) = art.at(2, 1) = 0;
    art.at(3, 1) = 0xFFFF0000;
    Pixmap half = kv::image::ScaleTo(art, 2, 2);
    ASSERT_EQ(half.width, 2);
    EXPECT_EQ(half.at(0, 0), 0xFF0000FFu);
    // Alpha is averaged over all four pixels, 255 / 4 rounded to 64 or 0x40, while the colour is
    // weighted by alpha and so stays full red, not darkened by the transparent zeros.
    EXPECT_EQ(half.at(1, 0), 0x40FF0000u);
    EXPECT_EQ(half.at(1, 1), 0xFF0000FFu);

    // Doubling repeats pixels: (2, 0) and (3, 1) both come from (1, 0) of the half-size picture,
    // with no blending at the block's edges.
    Pixmap twice = kv::image::ScaleTo(half, 4, 4);
    EXPECT_EQ(twice.at(2, 0), 0x40FF0000u);
    EXPECT_EQ(twice.at(3, 1), 0x40FF0000u);
    EXPECT_EQ(twice.at(0, 3), 0xFF0000FFu);

    // Whole times across and down apart: each pixel a block, a transparent
    // one (whatever its colour bits) nothing.
    Pixmap pair = kv::test::SolidPixmap(2, 1, 0xFF00FF00);
    pair.at(1, 0) = 0x00FFFFFF;
    // Three times across and twice down. The white bits of the transparent pixel must come out as
    // plain 0.
    Pixmap blocks = kv::image::ScaleTo(pair, 6, 2);
    EXPECT_EQ(blocks.pixels, (std::vector<uint32_t>{0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0, 0, 0,
                                                    0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0, 0, 0}));

    Pixmap same = kv::image::ScaleTo(art, 4, 4);
    EXPECT_EQ(same.pixels, art.pixels);
    // 3 x 5 does not divide 16 x 16, so pixels are fractions of others; rounding must still leave
    // one flat colour exactly as it was.
    Pixmap odd = kv::image::ScaleTo(kv::test::SolidPixmap(3, 5, 0xFF123456), 16, 16);
    EXPECT_EQ(odd.pixels, std::vector<uint32_t>(256, 0xFF123456u));
}

TEST(IconScaling, APartIsThosePixelsOfTheWhole) {
    // A picture drawn far larger than the clip scales only what shows.
    Pixmap art = kv::test::SolidPixmap(5, 3, 0xFF102030);
    // One half-transparent and one empty pixel make alpha weighting matter, so the part must agree
    // with the whole there too.
    art.at(1, 1) = 0x80FF0000;
    art.at(4, 2) = 0;
    struct Case {
        int width, height, left, top, right, bottom;
    };
    // Width and height are the size of the whole scaled picture; the other four bound the part
    // within it, right and bottom excluded. The cases enlarge unevenly, double exactly, shrink,
    // and reach past the edge: in the last, 7 x 11 cut from (6, 10) to (9, 14) leaves the single
    // pixel (6, 10).
    const Case cases[] = {
        {16, 16, 3, 2, 11, 9},
        {10, 6, 0, 0, 10, 6},
        {3, 2, 1, 0, 3, 2},
        {7, 11, 6, 10, 9, 14},
    };
    for (const Case& c : cases) {
        Pixmap whole = kv::image::ScaleTo(art, c.width, c.height);
        Pixmap part =
            kv::image::ScalePart(art, c.width, c.height, c.left, c.top, c.right, c.bottom);
        // The part is expected to be cut at the picture's edge, not padded out to the bounds asked
        // for.
        int right = std::min(c.right, c.width), bottom = std::min(c.bottom, c.height);
        // Wrong dimensions stop the test here, before the loop reads pixels by position.
        ASSERT_EQ(part.width, right - c.left);
        ASSERT_EQ(part.height, bottom - c.top);
        for (int y = c.top; y < bottom; ++y)
            for (int x = c.left; x < right; ++x)
                EXPECT_EQ(part.at(x - c.left, y - c.top), whole.at(x, y)) << x << "," << y;
    }
}

} // namespace
