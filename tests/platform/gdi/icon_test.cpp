// Icons: copies of the caller's bitmaps, the mask convention, drawing and
// pixels back out (the shortcuts' bitmap-to-icon conversion is tested with
// it, in tests/common).
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gditest::Canvas;

const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);

// Pixels are 0xAARRGGBB, so the first is fully transparent and the second opaque green. In the
// mask a set bit means transparent: the first reads back white (0xFFFFFFFF), the second black
// (0xFF000000).
TEST(GdiIcons, GetIconInfoGivesNewBitmapsWithTheWindowsMaskConvention) {
    kv::Pixmap p;
    p.width = 2;
    p.height = 1;
    p.pixels = {0x00000000, 0xFF00FF00};
    HICON icon = kv::gdi::IconFromPixmap(p);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    kv::Pixmap mask = kv::gdi::PixmapOfBitmap(info.hbmMask);
    EXPECT_EQ(mask.pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000}));
    kv::Pixmap color = kv::gdi::PixmapOfBitmap(info.hbmColor);
    EXPECT_EQ(color.at(1, 0), 0xFF00FF00u);
    BITMAP bm{};
    GetObjectW(info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // GetIconInfo leaves both bitmaps to its caller, who must delete them; the icon has to stay
    // valid afterwards.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    EXPECT_TRUE(kv::gdi::IsIcon(icon)); // the icon keeps its own pixels
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST(GdiIcons, DrawIconExScalesToTheGivenSize) {
    kv::Pixmap p;
    p.width = p.height = 2;
    p.pixels = {0xFFFF0000, 0x00000000, 0x00000000, 0xFFFF0000};
    HICON icon = kv::gdi::IconFromPixmap(p);
    Canvas c(8, 8);
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
    // Each source pixel grows to a 4 x 4 block, so (1,1) and (6,6) fall in the two red ones. The
    // other two blocks are transparent and leave the white canvas showing.
    EXPECT_EQ(c.at(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.at(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(c.at(6, 1), RGB(255, 255, 255));
    EXPECT_EQ(c.at(1, 6), RGB(255, 255, 255));
    DestroyIcon(icon);
}

TEST(GdiIcons, DrawIconExStepsDrawMaskOrImageAlone) {
    kv::Pixmap p;
    p.width = 2;
    p.height = 1;
    p.pixels = {0xFFFF0000, 0x00000000};
    HICON icon = kv::gdi::IconFromPixmap(p);
    const COLORREF kGreen = RGB(0, 255, 0);
    struct Case {
        UINT flags;
        COLORREF opaquePixel, transparentPixel;
    } cases[] = {
        {DI_NORMAL, RGB(255, 0, 0), kGreen},
        {DI_MASK, RGB(0, 0, 0), kGreen}, // the mask ANDed: black where opaque
        {DI_IMAGE, RGB(255, 0, 0), RGB(0, 0, 0)},
    };
    for (const Case& k : cases) {
        // Green is neither the image's red nor the mask's black, so a pixel left alone can be told
        // from one drawn.
        Canvas c(2, 1, kGreen);
        // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, here 2 x 1.
        ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, k.flags));
        EXPECT_EQ(c.at(0, 0), k.opaquePixel) << k.flags;
        EXPECT_EQ(c.at(1, 0), k.transparentPixel) << k.flags;
    }
    DestroyIcon(icon);
}

TEST(GdiIcons, MonochromeIconTakesItsImageFromTheLowerHalfOfTheMask) {
    // 1 x 2: AND row above XOR row; AND 0 (opaque), XOR 1 (white).
    const unsigned char bits[] = {0x00, 0x00, 0x80, 0x00};
    // Rows are padded to 16 bits, so bytes 0 and 1 are the AND row and 0x80 is the set top bit of
    // the XOR row.
    HBITMAP mask = CreateBitmap(1, 2, 1, 1, bits);
    ICONINFO info{TRUE, 0, 0, mask, nullptr};
    HICON icon = CreateIconIndirect(&info);
    // Deleted before the icon is read, which shows that the icon holds a copy. Its height is half
    // the mask's: 2 / 2 = 1.
    DeleteObject(mask);
    kv::Pixmap p = kv::gdi::PixmapOfIcon(icon);
    ASSERT_EQ(p.height, 1);
    EXPECT_EQ(p.at(0, 0), 0xFFFFFFFFu);
    DestroyIcon(icon);
}

} // namespace
