// Object lifetimes under arbitrary orders of creation, selection and
// deletion: nothing is used after it is freed and nothing is left behind.
#include <random>
#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"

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

} // namespace
