// Icons: the bitmap-to-icon conversion with a monochrome mask, copies of the
// caller's bitmaps, drawing and pixels back out.
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gditest::Canvas;

const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);

// 20 x 20, magenta, with a blue square at 4..10 and a red pixel at 15,15;
// a black column at x = 17 lies outside the 16 x 16 the icon takes.
kv::Pixmap MagentaPicture() {
    kv::Pixmap p;
    p.width = p.height = 20;
    // Pixmap pixels hold alpha in the top byte, then red, green and blue, whereas a COLORREF keeps
    // red in the lowest byte. Blue is therefore 0xFF0000FF here.
    p.pixels.assign(400, 0xFFFF00FF);
    for (int y = 4; y < 10; ++y)
        for (int x = 4; x < 10; ++x)
            p.at(x, y) = 0xFF0000FF;
    p.at(15, 15) = 0xFFFF0000;
    for (int y = 0; y < 20; ++y)
        p.at(17, y) = 0xFF000000;
    return p;
}

// The conversion exactly as the editor performs it on a loaded bitmap.
HICON IconFromBitmap(HBITMAP bitmap) {
    const int s = 16;
    HDC windowDc = GetDC(nullptr);
    HDC imageDc = CreateCompatibleDC(windowDc);
    HDC maskDc = CreateCompatibleDC(windowDc);
    HGDIOBJ oldImage = SelectObject(imageDc, bitmap);
    // A new memory context holds a monochrome bitmap, so a bitmap compatible with maskDc is one
    // bit deep. Asking windowDc instead would give a mask in the screen's depth.
    HBITMAP mask = CreateCompatibleBitmap(maskDc, s, s);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    HBRUSH magenta = CreateSolidBrush(kMagenta);
    RECT all;
    SetRect(&all, 0, 0, s, s);
    // The fill stands for transparent. TransparentImage then skips the magenta pixels of the
    // bitmap and overwrites the mask only where there is picture, which marks those pixels opaque.
    FillRect(maskDc, &all, magenta);
    DeleteObject(magenta);
    TransparentImage(maskDc, 0, 0, s, s, bitmap, 0, 0, s, s, kMagenta);
    // Both bitmaps leave their contexts before the icon is made from them and before they are
    // deleted.
    SelectObject(maskDc, oldMask);
    SelectObject(imageDc, oldImage);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = bitmap;
    HICON icon = CreateIconIndirect(&info);
    // The icon has its own copy by now. This also deletes the caller's bitmap, so the handle
    // passed in must not be used after the call.
    DeleteObject(bitmap);
    DeleteObject(mask);
    DeleteDC(maskDc);
    DeleteDC(imageDc);
    // A context from GetDC is released, while those from CreateCompatibleDC are deleted.
    ReleaseDC(nullptr, windowDc);
    return icon;
}

TEST(GdiIcons, MagentaBackgroundOfABitmapBecomesTransparent) {
    // Taken before anything is created, so the count at the end shows whatever was left over.
    int baseline = kv::gdi::LiveObjectCount();
    HICON icon = IconFromBitmap(kv::gdi::BitmapFromPixmap(MagentaPicture(), 32));
    ASSERT_TRUE(kv::gdi::IsIcon(icon));
    kv::Pixmap p = kv::gdi::PixmapOfIcon(icon);
    // The size follows the 16 x 16 mask and not the 20 x 20 bitmap.
    ASSERT_EQ(p.width, 16);
    ASSERT_EQ(p.height, 16);
    int transparent = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint32_t pixel = p.at(x, y);
            bool square = x >= 4 && x < 10 && y >= 4 && y < 10;
            if (square)
                EXPECT_EQ(pixel, 0xFF0000FFu) << x << "," << y;
            else if (x == 15 && y == 15)
                EXPECT_EQ(pixel, 0xFFFF0000u);
            else
                transparent += (pixel >> 24) == 0;
        }
    // The square covers 6 x 6 = 36 pixels and the red dot one, which leaves 219 transparent.
    EXPECT_EQ(transparent, 256 - 36 - 1);

    {
        // Drawn on yellow: yellow shows where the picture was magenta.
        Canvas c(16, 16, kYellow);
        // Width and height 0 without DI_DEFAULTSIZE draw the icon at its own size.
        ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(c.at(0, 0), kYellow);
        EXPECT_EQ(c.at(5, 5), RGB(0, 0, 255));
        EXPECT_EQ(c.at(15, 15), RGB(255, 0, 0));
        EXPECT_EQ(c.count(kYellow, 16, 16), 256 - 37);
    }

    // The canvas above has already gone with its block, so only the icon remains to be freed
    // before counting.
    DestroyIcon(icon);
    EXPECT_EQ(kv::gdi::LiveObjectCount(), baseline) << "bitmaps, contexts or icon leaked";
}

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
    // In the mask, white marks transparent and black marks opaque, the reverse of alpha.
    EXPECT_EQ(mask.pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000}));
    kv::Pixmap color = kv::gdi::PixmapOfBitmap(info.hbmColor);
    EXPECT_EQ(color.at(1, 0), 0xFF00FF00u);
    BITMAP bm{};
    GetObjectW(info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // GetIconInfo hands both bitmaps to the caller, who has to delete them.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    EXPECT_TRUE(kv::gdi::IsIcon(icon)); // the icon keeps its own pixels
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is stale after the first call, and a second destroy must report failure.
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST(GdiIcons, DrawIconExScalesToTheGivenSize) {
    kv::Pixmap p;
    p.width = p.height = 2;
    p.pixels = {0xFFFF0000, 0x00000000, 0x00000000, 0xFFFF0000};
    HICON icon = kv::gdi::IconFromPixmap(p);
    Canvas c(8, 8);
    // Going from 2 x 2 to 8 x 8 turns each pixel into a 4 x 4 block. Points 1 and 6 fall inside
    // different blocks, away from their edges.
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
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
    // The image step ignores the mask, so the transparent pixel overwrites green with its stored
    // black. The mask step leaves green there, since ANDing with white changes nothing.
    for (const Case& k : cases) {
        Canvas c(2, 1, kGreen);
        ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, k.flags));
        EXPECT_EQ(c.at(0, 0), k.opaquePixel) << k.flags;
        EXPECT_EQ(c.at(1, 0), k.transparentPixel) << k.flags;
    }
    DestroyIcon(icon);
}

TEST(GdiIcons, MonochromeIconTakesItsImageFromTheLowerHalfOfTheMask) {
    // 1 x 2: AND row above XOR row; AND 0 (opaque), XOR 1 (white).
    const unsigned char bits[] = {0x00, 0x00, 0x80, 0x00};
    // Rows of a monochrome bitmap are padded to 16 bits, so each takes two bytes, and the leftmost
    // pixel is the highest bit. 0x80 therefore sets the one pixel of the second row.
    HBITMAP mask = CreateBitmap(1, 2, 1, 1, bits);
    // Without a colour bitmap the mask holds both halves, so the icon is half as high as the mask:
    // 1 instead of 2.
    ICONINFO info{TRUE, 0, 0, mask, nullptr};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    kv::Pixmap p = kv::gdi::PixmapOfIcon(icon);
    ASSERT_EQ(p.height, 1);
    EXPECT_EQ(p.at(0, 0), 0xFFFFFFFFu);
    DestroyIcon(icon);
}

} // namespace
