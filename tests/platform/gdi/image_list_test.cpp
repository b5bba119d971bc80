// Image lists: appending copies, replacing, removing, getting icons back and drawing.
#include <memory>
#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"
#include "win32/commctrl.h"

namespace {

using gditest::Canvas;

// A size x size icon of one colour with a transparent top-left quarter.
HICON QuarterIcon(int size, uint32_t color) {
    kv::Pixmap p;
    p.width = p.height = size;
    p.pixels.assign(size_t(size * size), color);
    for (int y = 0; y < size / 2; ++y)
        for (int x = 0; x < size / 2; ++x)
            p.at(x, y) = 0;
    return kv::gdi::IconFromPixmap(p);
}

TEST(GdiImageList, AppendCopiesRemoveAndGetIcon) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 0, 0);
    ASSERT_NE(list, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);

    const uint32_t colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i) {
        HICON icon = QuarterIcon(i == 1 ? 32 : 16, colors[i]); // the second is scaled
        EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), i);
        DestroyIcon(icon); // the list keeps its own copy
    }
    EXPECT_EQ(ImageList_GetImageCount(list), 3);

    ASSERT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    HICON back = ImageList_GetIcon(list, 0, ILD_NORMAL);
    kv::Pixmap p = kv::gdi::PixmapOfIcon(back);
    ASSERT_EQ(p.width, 16);
    EXPECT_EQ(p.at(12, 12), 0xFF00FF00u);
    EXPECT_EQ(p.at(2, 2) >> 24, 0u);
    DestroyIcon(back);

    HICON blue = QuarterIcon(16, 0xFF0000FF);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, blue), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, blue), -1);
    DestroyIcon(blue);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_FALSE(ImageList_Remove(list, 2));
    EXPECT_EQ(ImageList_GetIcon(list, 2, ILD_NORMAL), nullptr);

    ASSERT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
}

TEST(GdiImageList, DrawHonoursBackgroundColourAndTransparency) {
    HIMAGELIST list = ImageList_Create(8, 8, ILC_MASK, 0, 0);
    HICON icon = QuarterIcon(8, 0xFFFF0000);
    ImageList_ReplaceIcon(list, -1, icon);
    DestroyIcon(icon);
    EXPECT_EQ(ImageList_SetBkColor(list, RGB(0, 0, 255)), CLR_NONE);
    EXPECT_EQ(ImageList_GetBkColor(list), RGB(0, 0, 255));

    struct Case {
        UINT style;
        COLORREF corner;
    } cases[] = {{ILD_NORMAL, RGB(0, 0, 255)}, {ILD_TRANSPARENT, RGB(0, 255, 0)}};
    for (const Case& k : cases) {
        Canvas c(10, 10, RGB(0, 255, 0));
        ASSERT_TRUE(ImageList_Draw(list, 0, c.dc, 1, 1, k.style));
        EXPECT_EQ(c.at(2, 2), k.corner) << k.style;
        EXPECT_EQ(c.at(7, 7), RGB(255, 0, 0));
        EXPECT_EQ(c.at(9, 9), RGB(0, 255, 0));
    }
    EXPECT_FALSE(ImageList_Draw(list, 1, nullptr, 0, 0, ILD_NORMAL));
    ImageList_Destroy(list);
}

// An icon taken out of a list shows the list's image as it was: replacing
// or removing that image, or destroying the list, leaves the icon, and its
// mask follows its transparency.
TEST(GdiImageList, IconsTakenOutOutliveTheirImages) {
    HIMAGELIST list = ImageList_Create(8, 8, ILC_MASK | ILC_COLOR32, 0, 0);
    HICON red = QuarterIcon(8, 0xFFFF0000), blue = QuarterIcon(8, 0xFF0000FF);
    ImageList_ReplaceIcon(list, -1, red);
    ImageList_ReplaceIcon(list, -1, red);
    HICON first = ImageList_GetIcon(list, 0, ILD_NORMAL);
    HICON second = ImageList_GetIcon(list, 1, ILD_NORMAL);
    ImageList_ReplaceIcon(list, 0, blue);
    ImageList_Remove(list, 1);
    ImageList_Destroy(list);
    for (HICON icon : {first, second}) {
        kv::Pixmap p = kv::gdi::PixmapOfIcon(icon);
        ASSERT_EQ(p.width, 8);
        EXPECT_EQ(p.at(7, 7), 0xFFFF0000u);
        EXPECT_EQ(p.at(1, 1), 0u);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        kv::Pixmap mask = kv::gdi::PixmapOfBitmap(info.hbmMask);
        EXPECT_EQ(mask.at(1, 1), 0xFFFFFFFFu) << "transparent";
        EXPECT_EQ(mask.at(7, 7), 0xFF000000u) << "opaque";
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        DestroyIcon(icon);
    }
    DestroyIcon(red);
    DestroyIcon(blue);
}

} // namespace

namespace {

// The colour of the opaque bottom-right pixel of image index.
uint32_t CornerOf(HIMAGELIST list, int index) {
    HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
    kv::Pixmap p = kv::gdi::PixmapOfIcon(icon);
    DestroyIcon(icon);
    return p.width > 0 ? p.at(p.width - 1, p.height - 1) : 0;
}

// Equal images share their pixels; replacing or removing one of them leaves
// the others as they were.
TEST(GdiImageList, EqualImagesStayApartUnderReplaceAndRemove) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 0, 0);
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    for (uint32_t color : {red, red, red, blue}) {
        HICON icon = QuarterIcon(16, color);
        ImageList_ReplaceIcon(list, -1, icon);
        DestroyIcon(icon);
    }
    HICON replacement = QuarterIcon(16, blue);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 1, replacement), 1);
    DestroyIcon(replacement);
    ASSERT_TRUE(ImageList_Remove(list, 0));
    const uint32_t expected[] = {blue, red, blue};
    ASSERT_EQ(ImageList_GetImageCount(list), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CornerOf(list, i), expected[i]) << i;
    ASSERT_TRUE(ImageList_Remove(list, 1));
    HICON again = QuarterIcon(16, red);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, again), 2);
    DestroyIcon(again);
    EXPECT_EQ(CornerOf(list, 2), red);
    EXPECT_EQ(CornerOf(list, 0), blue);

    // Icons sharing one set of pictures, added one after another (the
    // scaled one twice over), removed and added again after emptying.
    HICON kept = QuarterIcon(32, blue);
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 3; ++k) {
            HICON shared = kv::gdi::ShareIcon(kept);
            int added = ImageList_ReplaceIcon(list, -1, shared);
            EXPECT_EQ(added, ImageList_GetImageCount(list) - 1);
            DestroyIcon(shared);
        }
        int count = ImageList_GetImageCount(list);
        ASSERT_TRUE(ImageList_Remove(list, count - 1));
        EXPECT_EQ(CornerOf(list, count - 2), blue);
        ASSERT_TRUE(ImageList_Remove(list, -1));
    }
    HICON shared = kv::gdi::ShareIcon(kept);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, shared), 0);
    EXPECT_EQ(CornerOf(list, 0), blue);
    DestroyIcon(shared);
    DestroyIcon(kept);
    ImageList_Destroy(list);
}

// Icons of kept pictures, as the icon caches give them: a picture's icons
// show the image it first gave, one equal to an image already there
// included, through replacing and removing any of them, emptying the list,
// and the pictures going while the list still shows them.
TEST(GdiImageList, IconsOfKeptPicturesKeepTheirImagesThroughReplaceAndRemove) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 0, 0);
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00;
    auto picture = [](uint32_t color) {
        kv::Pixmap p;
        p.width = p.height = 16;
        p.pixels.assign(256, color);
        return kv::gdi::PictureOfPixmap(p);
    };
    // Two pictures of equal pixels, one of others.
    std::shared_ptr<const kv::gdi::IconPicture> pictures[] = {picture(red), picture(red),
                                                              picture(blue)};
    const uint32_t colors[] = {red, red, blue};
    auto add = [&](int which, int at = -1) {
        HICON icon = kv::gdi::IconOfPicture(*pictures[which]);
        int added = ImageList_ReplaceIcon(list, at, icon);
        DestroyIcon(icon);
        return added;
    };
    auto expect = [&](const std::vector<uint32_t>& shown) {
        ASSERT_EQ(ImageList_GetImageCount(list), int(shown.size()));
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(CornerOf(list, int(i)), shown[i]) << i;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint32_t> shown;
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(add(k % 3), k);
            shown.push_back(colors[k % 3]);
        }
        expect(shown);
        // Every image of the red pixels replaced or removed, then added again.
        for (int i = 8; i >= 0; --i)
            if (shown[size_t(i)] == red) {
                if (i % 2) {
                    ASSERT_TRUE(ImageList_Remove(list, i));
                    shown.erase(shown.begin() + i);
                } else {
                    EXPECT_EQ(add(2, i), i);
                    shown[size_t(i)] = blue;
                }
            }
        expect(shown);
        EXPECT_EQ(add(1), int(shown.size()));
        EXPECT_EQ(add(0), int(shown.size()) + 1);
        shown.insert(shown.end(), {red, red});
        expect(shown);
        if (round == 0) {
            ASSERT_TRUE(ImageList_Remove(list, -1));
        }
    }
    // The pictures go; the list shows its images still, and new pictures
    // (perhaps where the old ones lay) show their own.
    for (auto& p : pictures)
        p.reset();
    int count = ImageList_GetImageCount(list);
    EXPECT_EQ(CornerOf(list, count - 1), red);
    pictures[0] = picture(green);
    pictures[1] = picture(blue);
    EXPECT_EQ(add(0), count);
    EXPECT_EQ(add(1), count + 1);
    EXPECT_EQ(CornerOf(list, count), green);
    EXPECT_EQ(CornerOf(list, count + 1), blue);
    ImageList_Destroy(list);
}

// A deferred image is made once, when it is first drawn or taken out; one
// replaced or removed before that is never made, and the images around it
// keep their places.
TEST(GdiImageList, DeferredImagesAreMadeWhenFirstShown) {
    HIMAGELIST list = ImageList_Create(8, 8, ILC_MASK | ILC_COLOR32, 0, 0);
    int made[3] = {0, 0, 0};
    auto maker = [&made](int k, uint32_t color) {
        return [&made, k, color] {
            ++made[k];
            return QuarterIcon(8, color);
        };
    };
    HICON red = QuarterIcon(8, 0xFFFF0000);
    ImageList_ReplaceIcon(list, -1, red);
    EXPECT_EQ(kv::gdi::AppendDeferredImage(list, maker(0, 0xFF0000FF)), 1);
    EXPECT_EQ(kv::gdi::AppendDeferredImage(list, maker(1, 0xFF00FF00)), 2);
    EXPECT_EQ(kv::gdi::AppendDeferredImage(list, maker(2, 0xFFFFFF00)), 3);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, red), 4);
    EXPECT_EQ(ImageList_GetImageCount(list), 5);
    EXPECT_EQ(made[0] + made[1] + made[2], 0) << "nothing made before it is shown";

    EXPECT_EQ(ImageList_ReplaceIcon(list, 2, red), 2); // replaced before it was made
    ASSERT_TRUE(ImageList_Remove(list, 3));            // removed before it was made
    Canvas c(10, 10, RGB(255, 255, 255));
    ASSERT_TRUE(ImageList_Draw(list, 1, c.dc, 1, 1, ILD_TRANSPARENT));
    EXPECT_EQ(c.at(7, 7), RGB(0, 0, 255));
    EXPECT_EQ(CornerOf(list, 1), 0xFF0000FFu);
    EXPECT_EQ(made[0], 1) << "made once";
    EXPECT_EQ(made[1] + made[2], 0);
    const uint32_t expected[] = {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000};
    ASSERT_EQ(ImageList_GetImageCount(list), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CornerOf(list, i), expected[i]) << i;

    EXPECT_EQ(kv::gdi::AppendDeferredImage(list, [] { return HICON(nullptr); }), 4);
    EXPECT_EQ(ImageList_GetIcon(list, 4, ILD_NORMAL), nullptr) << "a maker that gives none";
    EXPECT_FALSE(ImageList_Draw(list, 4, c.dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(kv::gdi::AppendDeferredImage(list, maker(2, 0xFFFFFF00)), 5);
    ASSERT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, red), 0);
    EXPECT_EQ(CornerOf(list, 0), 0xFFFF0000u);
    EXPECT_EQ(made[2], 0) << "emptied before it was made";
    DestroyIcon(red);
    ImageList_Destroy(list);
}

} // namespace
