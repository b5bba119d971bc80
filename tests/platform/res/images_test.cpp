// Bitmaps and icons loaded from a module's resources.
#include <gtest/gtest.h>

#include "tests/platform/res/res_fixture.h"
#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/module.h"
#include "win32/resource.h"
#include "win32/window.h"

using kv::res::testing::FixtureModule;

TEST(ResImages, LoadBitmapDecodesTheDib) {
    HBITMAP bitmap = LoadBitmapW(FixtureModule(), MAKEINTRESOURCEW(109));
    ASSERT_NE(bitmap, nullptr);
    kv::Pixmap pixels = kv::gdi::PixmapOfBitmap(bitmap);
    ASSERT_EQ(std::make_pair(pixels.width, pixels.height), std::make_pair(18, 18));
    // The mask drops the top byte, so these three checks compare colour only and hold whatever
    // alpha the decoder leaves.
    EXPECT_EQ(pixels.at(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "white around the arrow";
    // Two rows fix the orientation. Were the 18 rows returned upside down, row 12 would show what
    // belongs in row 5, and row 3 what belongs in row 14.
    EXPECT_EQ(pixels.at(9, 12) & 0xFFFFFF, 0x0000FFu) << "the blue shaft, top-down";
    EXPECT_EQ(pixels.at(9, 3) & 0xFFFFFF, 0x000000u) << "the black tip is at the top";
    HBITMAP again = LoadBitmapW(FixtureModule(), MAKEINTRESOURCEW(109));
    EXPECT_NE(again, bitmap) << "a new bitmap each time";
    DeleteObject(again);
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmapW(FixtureModule(), MAKEINTRESOURCEW(110)), nullptr);
}

TEST(ResImages, LoadIconPicksTheSystemIconSize) {
    HICON icon = LoadIconW(FixtureModule(), MAKEINTRESOURCEW(1));
    ASSERT_NE(icon, nullptr);
    kv::Pixmap pixels = kv::gdi::PixmapOfIcon(icon);
    // The expected side comes from the system metric, not a literal, so the test holds at whatever
    // screen scale is set.
    int size = GetSystemMetrics(SM_CXICON);
    ASSERT_EQ(std::make_pair(pixels.width, pixels.height), std::make_pair(size, size));
    // The shift leaves alpha alone: 0 is fully transparent, 0xFF fully opaque.
    EXPECT_EQ(pixels.at(0, 0) >> 24, 0u) << "transparent where the mask is set";
    EXPECT_EQ(pixels.at(size / 2, size / 4) >> 24, 0xFFu) << "the sheet is opaque";
    HICON again = LoadIconW(FixtureModule(), MAKEINTRESOURCEW(1));
    EXPECT_NE(again, icon) << "each caller gets an icon of its own";
    EXPECT_EQ(kv::gdi::PixmapOfIcon(again).pixels, pixels.pixels);
    EXPECT_TRUE(DestroyIcon(again));
    // The icons share their pixels: one destroyed, the other and the next
    // ones still show them whole.
    EXPECT_EQ(kv::gdi::PixmapOfIcon(icon).pixels, pixels.pixels);
    EXPECT_TRUE(DestroyIcon(icon));
    // The first destroy ended the handle, so a second one must report failure.
    EXPECT_FALSE(DestroyIcon(icon));
    // Both earlier icons are gone by now, so this load shows that destroying the last one did not
    // spoil the pixels for later callers.
    HICON third = LoadIconW(FixtureModule(), MAKEINTRESOURCEW(1));
    EXPECT_EQ(kv::gdi::PixmapOfIcon(third).pixels, pixels.pixels);
    DestroyIcon(third);
    EXPECT_EQ(LoadIconW(FixtureModule(), MAKEINTRESOURCEW(2)), nullptr);
}
