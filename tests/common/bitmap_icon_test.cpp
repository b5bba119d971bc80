// A shortcut's bitmap made an icon: the top-left 16 x 16 with a monochrome
// mask where the picture is magenta, and nothing left behind.
#include <gtest/gtest.h>

#include "common/shortcut_icon.h"
#include "win32.h"
#include "win32/internal/gdi_bridge.h"

namespace {

const COLORREF kYellow = RGB(255, 255, 0);

// 20 x 20, magenta, with a blue square at 4..10 and a red pixel at 15,15;
// a black column at x = 17 lies outside the 16 x 16 the icon takes.
kv::Pixmap MagentaPicture() {
    kv::Pixmap p;
    p.width = p.height = 20;
    p.pixels.assign(400, 0xFFFF00FF);
    for (int y = 4; y < 10; ++y)
        for (int x = 4; x < 10; ++x)
            p.at(x, y) = 0xFF0000FF;
    p.at(15, 15) = 0xFFFF0000;
    for (int y = 0; y < 20; ++y)
        p.at(17, y) = 0xFF000000;
    return p;
}

TEST(BitmapIcon, MagentaBackgroundOfABitmapBecomesTransparent) {
    int baseline = kv::gdi::LiveObjectCount();
    HICON icon = IconFromBitmap(nullptr, kv::gdi::BitmapFromPixmap(MagentaPicture(), 32));
    ASSERT_TRUE(kv::gdi::IsIcon(icon));
    kv::Pixmap p = kv::gdi::PixmapOfIcon(icon);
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
    EXPECT_EQ(transparent, 256 - 36 - 1);

    {
        // Drawn on yellow: yellow shows where the picture was magenta.
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP canvas = kv::gdi::BitmapFromPixmap(
            kv::Pixmap{16, 16, std::vector<uint32_t>(256, 0xFFFFFF00)}, 32);
        HGDIOBJ previous = SelectObject(dc, canvas);
        ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(GetPixel(dc, 0, 0), kYellow);
        EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 0, 0));
        int yellow = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                yellow += GetPixel(dc, x, y) == kYellow;
        EXPECT_EQ(yellow, 256 - 37);
        SelectObject(dc, previous);
        DeleteObject(canvas);
        DeleteDC(dc);
    }

    DestroyIcon(icon);
    EXPECT_EQ(kv::gdi::LiveObjectCount(), baseline) << "bitmaps, contexts or icon leaked";
}

} // namespace
