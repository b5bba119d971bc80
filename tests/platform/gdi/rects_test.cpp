// Rectangle arithmetic: the edge cases callers rely on.
#include <array>

#include "tests/platform/gdi/gdi_fixture.h"

namespace {

// Checks the rectangle functions against fixed results, with left and top counted as inside and
// right and bottom as outside, so that rectangles sharing just an edge do not intersect.
TEST(GdiRects, IntersectionAndUnionHandleTouchingAndEmptyRectangles) {
    struct Case {
        RECT a, b;
        BOOL intersects;
        RECT intersection, both;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}}, // touching
        {{0, 0, 10, 10}, {3, 3, 3, 8}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},    // empty b
    };
    for (const Case& k : cases) {
        // Starts non-zero, so a FALSE result must still have written the all-zero rectangle.
        RECT out{1, 1, 1, 1};
        EXPECT_EQ(IntersectRect(&out, &k.a, &k.b), k.intersects);
        EXPECT_TRUE(EqualRect(&out, &k.intersection));
        RECT both{};
        EXPECT_TRUE(UnionRect(&both, &k.a, &k.b));
        EXPECT_TRUE(EqualRect(&both, &k.both));
    }
}

TEST(GdiRects, PointsOnTheRightAndBottomEdgesAreOutside) {
    RECT r{0, 0, 10, 5};
    EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&r, POINT{9, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{9, 5}));
    // Inflating by 2 and 1 gives {-2, -1, 12, 6}, and the offset by 1 and 1 then gives {-1, 0, 13,
    // 7}.
    InflateRect(&r, 2, 1);
    OffsetRect(&r, 1, 1);
    RECT expected{-1, 0, 13, 7};
    EXPECT_TRUE(EqualRect(&r, &expected));
    EXPECT_TRUE(IsRectEmpty(std::array<RECT, 1>{RECT{4, 4, 4, 9}}.data()));
}

} // namespace
