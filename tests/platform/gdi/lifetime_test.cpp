// Object lifetimes under arbitrary orders of creation, selection and
// deletion: nothing is used after it is freed and nothing is left behind.
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"
#include "win32/internal/gdi_bridge.h"

namespace {

// Handles stay in the vectors after deletion, so later steps also pick stale ones. Single results
// go unchecked; the test is that nothing crashes and the live count returns to its start.
TEST(GdiLifetime, ArbitraryOrdersOfSelectAndDeleteLeaveNothingBehind) {
    int baseline = kv::gdi::LiveObjectCount();
    // The fixed seed lets a failing run be repeated with the same build.
    std::mt19937 random(1205);
    std::vector<HDC> dcs;
    std::vector<HGDIOBJ> objects;
    // Takes the remainder by the size, so callers must first check that the vector is not empty.
    auto pick = [&random](auto& v) { return v[random() % v.size()]; };
    for (int step = 0; step < 4000; ++step) {
        switch (random() % 8) {
        case 0: dcs.push_back(CreateCompatibleDC(nullptr)); break;
        case 1:
            objects.push_back(CreateBitmap(1 + random() % 8, 1 + random() % 8, 1,
                                           random() % 2 ? 1 : 32, nullptr));
            break;
        case 2: objects.push_back(CreateSolidBrush(RGB(random() % 256, 0, 0))); break;
        case 3: {
            LOGFONTW lf{};
            lf.lfHeight = -int(8 + random() % 8);
            objects.push_back(CreateFontIndirectW(&lf));
            break;
        }
        case 4:
            if (!dcs.empty() && !objects.empty())
                SelectObject(pick(dcs), pick(objects)); // may be stale or refused
            break;
        case 5:
            if (!objects.empty())
                DeleteObject(pick(objects)); // may already be deleted
            break;
        case 6:
            if (!dcs.empty()) {
                HDC dc = pick(dcs);
                RECT r{0, 0, 4, 4};
                // A stock brush belongs to the system and is not deleted.
                FillRect(dc, &r, GetStockObject(GRAY_BRUSH));
                ExtTextOutW(dc, 0, 0, 0, nullptr, u"x", 1, nullptr);
                SetPixel(dc, 1, 1, RGB(1, 2, 3));
            }
            break;
        case 7:
            if (!dcs.empty())
                DeleteDC(pick(dcs)); // may already be deleted
            break;
        }
    }
    // Contexts go first, because an object still selected into one cannot be deleted and would
    // stay in the count. Many handles here were deleted earlier.
    for (HDC dc : dcs)
        DeleteDC(dc);
    for (HGDIOBJ object : objects)
        DeleteObject(object);
    EXPECT_EQ(kv::gdi::LiveObjectCount(), baseline);
}

// Icon handles: each live icon has its own, one destroyed is no icon any
// more (its handle refused however often it is used), and an address
// that is no icon's (inside the table or not) is refused, however many
// icons come and go.
TEST(GdiLifetime, IconHandlesAreLiveExactlyUntilDestroyed) {
    int baseline = kv::gdi::LiveObjectCount();
    kv::Pixmap red{2, 2, std::vector<uint32_t>(4, 0xFFFF0000u)};
    std::vector<HICON> icons;
    for (int i = 0; i < 300; ++i) // more than one block of the table
        icons.push_back(kv::gdi::IconFromPixmap(red));
    EXPECT_EQ(kv::gdi::LiveObjectCount(), baseline + 300);
    EXPECT_EQ(std::set<HICON>(icons.begin(), icons.end()).size(), icons.size());
    for (size_t i = 0; i < icons.size(); i += 2)
        EXPECT_TRUE(DestroyIcon(icons[i]));
    for (size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kv::gdi::IsIcon(icons[i]), i % 2 == 1);
        EXPECT_FALSE(kv::gdi::IsIcon(
            reinterpret_cast<HICON>(reinterpret_cast<uintptr_t>(icons[i]) + 1))); // inside a slot
    }
    int local = 0;
    EXPECT_FALSE(kv::gdi::IsIcon(reinterpret_cast<HICON>(&local)));
    EXPECT_FALSE(DestroyIcon(icons[0]));
    HICON shared = kv::gdi::ShareIcon(icons[1]);
    EXPECT_TRUE(kv::gdi::IsIcon(shared));
    EXPECT_TRUE(DestroyIcon(icons[1]));
    EXPECT_EQ(kv::gdi::PixmapOfIcon(shared).at(1, 1), 0xFFFF0000u) << "a share outlives its icon";
    EXPECT_TRUE(DestroyIcon(shared));
    for (size_t i = 3; i < icons.size(); i += 2)
        EXPECT_TRUE(DestroyIcon(icons[i]));
    EXPECT_EQ(kv::gdi::LiveObjectCount(), baseline);
}

} // namespace
