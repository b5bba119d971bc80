// Memory contexts, bitmaps, selection, deletion and the basic shapes, on pixels.
#include <array>
#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"
#include "win32/window.h"

namespace {

using gditest::Canvas;

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);

// GetObjectW returns the number of bytes it wrote, so anything but the full structure fails the
// test; the depth is then whatever the zeroed structure holds.
int DepthOf(HBITMAP bitmap) {
    BITMAP bm{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof bm, &bm), int(sizeof bm));
    return bm.bmBitsPixel;
}

TEST(GdiObjects, NewMemoryContextHoldsOneByOneMonochromeBitmap) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // A compatible bitmap takes its format from the bitmap selected in the context, not from the
    // screen the context was made for. A new context holds a monochrome one, hence depth 1.
    HBITMAP mono = CreateCompatibleBitmap(memory, 16, 16);
    HBITMAP color = CreateCompatibleBitmap(screen, 16, 16);
    EXPECT_EQ(DepthOf(mono), 1);
    EXPECT_EQ(DepthOf(color), 32);

    // The initial bitmap is never created by the test; the return value of the first selection is
    // how it gets hold of it, to inspect it and to put it back later.
    HGDIOBJ initial = SelectObject(memory, color);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(initial, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // With a colour bitmap selected, compatible bitmaps are colour.
    HBITMAP second = CreateCompatibleBitmap(memory, 4, 4);
    EXPECT_EQ(DepthOf(second), 32);
    // Putting the initial bitmap back releases the colour one, so that deleting it below takes
    // effect at once.
    EXPECT_EQ(SelectObject(memory, initial), color);

    DeleteObject(second);
    DeleteObject(color);
    DeleteObject(mono);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(GdiObjects, InitialBitmapsGoBackWhileOtherContextsHoldTheirs) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ initial = SelectObject(a, bitmap);
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(SelectObject(a, initial), bitmap); // b still holds its own initial bitmap
    // A bitmap is in one context at a time.
    SelectObject(a, bitmap);
    // A refused selection returns null and leaves b with what it held. Once a has its initial
    // bitmap back, the same call succeeds and returns b's previous bitmap.
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    SelectObject(a, initial);
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    // The bitmap is still selected in b here; deleting the context lets go of it before the bitmap
    // itself is deleted.
    DeleteDC(b);
    DeleteDC(a);
    DeleteObject(bitmap);
}

TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfEachKind) {
    Canvas c(4, 4);
    HBRUSH brush = CreateSolidBrush(kRed);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    HGDIOBJ oldFont = SelectObject(c.dc, font);
    // A new context starts with the stock white brush and black pen, which other tests here rely
    // on when they draw without selecting anything.
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_NE(oldFont, nullptr);
    // Selecting the old objects back must return the test's own, and leaves these free to be
    // deleted.
    EXPECT_EQ(SelectObject(c.dc, oldBrush), brush);
    EXPECT_EQ(SelectObject(c.dc, oldPen), pen);
    EXPECT_EQ(SelectObject(c.dc, oldFont), font);
    DeleteObject(brush);
    DeleteObject(pen);
    DeleteObject(font);
}

TEST(GdiObjects, FillRectCoversItsRectangleWithoutRightAndBottomEdges) {
    Canvas c(10, 10);
    // Covers x 2 to 4 and y 3 to 6, which is 3 * 4 = 12 pixels. The cases probe the first and last
    // pixel inside and the nearest ones outside each edge.
    c.fill(RECT{2, 3, 5, 7}, kRed);
    struct Case {
        int x, y;
        COLORREF expected;
    } cases[] = {{2, 3, kRed},   {4, 6, kRed},   {5, 3, kWhite},
                 {2, 7, kWhite}, {1, 3, kWhite}, {2, 2, kWhite}};
    for (const Case& k : cases)
        EXPECT_EQ(c.at(k.x, k.y), k.expected) << k.x << "," << k.y;
    EXPECT_EQ(c.count(kRed, 10, 10), 3 * 4);
}

TEST(GdiObjects, ColoursOnMonochromeBitmapsBecomeBlackOrWhite) {
    // Depth 1, filled black. Magenta and light grey turn white and dark blue turns black, so a
    // colour need not be pure white to set the bit. Pixel 3 is never filled again and keeps the
    // black.
    Canvas c(4, 1, kBlack, 1);
    c.fill(RECT{0, 0, 1, 1}, RGB(255, 0, 255));
    c.fill(RECT{1, 0, 2, 1}, RGB(0, 0, 128));
    c.fill(RECT{2, 0, 3, 1}, RGB(200, 200, 200));
    EXPECT_EQ(c.at(0, 0), kWhite);
    EXPECT_EQ(c.at(1, 0), kBlack);
    EXPECT_EQ(c.at(2, 0), kWhite);
    EXPECT_EQ(c.at(3, 0), kBlack);
}

TEST(GdiObjects, CreateBitmapReadsPaddedMonochromeRows) {
    // Two rows of 3 pixels, each row padded to 16 bits.
    const unsigned char bits[] = {0xA0, 0x00, 0x40, 0x00};
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, bits);
    kv::Pixmap p = kv::gdi::PixmapOfBitmap(bitmap);
    ASSERT_EQ(p.width, 3);
    const uint32_t W = 0xFFFFFFFF, B = 0xFF000000;
    EXPECT_EQ(p.pixels, (std::vector<uint32_t>{W, B, W, B, W, B}));
    DeleteObject(bitmap);
}

TEST(GdiObjects, BitmapDeletedWhileSelectedLivesUntilReleased) {
    int baseline = kv::gdi::LiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ initial = SelectObject(dc, bitmap);
    // Deletion succeeds and the handle stops being a bitmap at once, but the pixels stay until the
    // context lets go of them, when the initial bitmap is selected again.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(kv::gdi::IsBitmap(bitmap));
    // The context still draws into it.
    EXPECT_EQ(SetPixel(dc, 1, 1, kRed), kRed);
    EXPECT_EQ(GetPixel(dc, 1, 1), kRed);
    SelectObject(dc, initial);
    DeleteDC(dc);
    // Back at the baseline only if the late release really freed the bitmap.
    EXPECT_EQ(kv::gdi::LiveObjectCount(), baseline);
}

TEST(GdiObjects, LiveObjectCountFollowsCreationAndDeletion) {
    int baseline = kv::gdi::LiveObjectCount();
    HBRUSH brush = CreateSolidBrush(kRed);
    HDC dc = CreateCompatibleDC(nullptr);
    // One for the brush and one for the context; the context's initial bitmap does not add to the
    // count.
    EXPECT_EQ(kv::gdi::LiveObjectCount(), baseline + 2);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))); // stock: ignored
    DeleteObject(brush);
    DeleteDC(dc);
    EXPECT_EQ(kv::gdi::LiveObjectCount(), baseline);
    // The handles are dead now, so a second deletion reports failure.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiShapes, RectangleOutlinesWithPenAndFillsWithBrush) {
    Canvas c(8, 8);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(c.dc, red);
    // Right and bottom are exclusive: the outline runs over columns 1 to 5 and rows 1 to 4,
    // leaving columns 2 to 4 of rows 2 and 3 for the brush.
    Rectangle(c.dc, 1, 1, 6, 5);
    SelectObject(c.dc, old);
    DeleteObject(red);
    // '#' is the default black pen, 'r' the red brush and '.' the untouched canvas.
    const char* expected[] = {
        "........", //
        ".#####..", //
        ".#rrr#..", //
        ".#rrr#..", //
        ".#####..", //
        "........", //
    };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            char e = expected[y][x];
            COLORREF want = e == '#' ? kBlack : e == 'r' ? kRed : kWhite;
            EXPECT_EQ(c.at(x, y), want) << x << "," << y;
        }
}

TEST(GdiShapes, LinesLeaveOutTheirLastPoint) {
    Canvas c(8, 8);
    MoveToEx(c.dc, 1, 2, nullptr);
    // Draws x 1 to 4 and moves the current position to (5,2). The next line starts there and draws
    // y 2 to 5, so the two make 4 + 4 = 8 pixels without overlap.
    LineTo(c.dc, 5, 2);
    LineTo(c.dc, 5, 6);
    EXPECT_EQ(c.count(kBlack, 8, 8), 8);
    EXPECT_EQ(c.at(1, 2), kBlack);
    EXPECT_EQ(c.at(5, 2), kBlack); // drawn by the second line
    EXPECT_EQ(c.at(5, 6), kWhite);
    EXPECT_EQ(c.at(0, 2), kWhite);
}

TEST(GdiShapes, SunkenEdgeIsDarkAboveAndLightBelow) {
    Canvas c(10, 10);
    RECT r{0, 0, 10, 10};
    // The edge is two pixels thick, an outer and an inner line on each side, and BF_ADJUST shrinks
    // the rectangle by both: 0..10 becomes 2..8.
    ASSERT_TRUE(DrawEdge(c.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{2, 2, 8, 8}}.data()));
    struct Case {
        int x, y, color;
    } cases[] = {{4, 0, COLOR_BTNSHADOW},    {0, 4, COLOR_BTNSHADOW},  {4, 9, COLOR_BTNHIGHLIGHT},
                 {9, 4, COLOR_BTNHIGHLIGHT}, {4, 1, COLOR_3DDKSHADOW}, {4, 8, COLOR_3DLIGHT}};
    for (const Case& k : cases)
        EXPECT_EQ(c.at(k.x, k.y), GetSysColor(k.color)) << k.x << "," << k.y;
    // Without BF_MIDDLE the inside is not filled.
    EXPECT_EQ(c.at(4, 4), kWhite);
}

TEST(GdiShapes, EllipseAndPolygonFillTheirInsideOnly) {
    Canvas c(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(c.dc, red);
    // With no outline, each red pixel comes from the brush alone.
    HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(NULL_PEN));
    Ellipse(c.dc, 0, 0, 20, 20);
    EXPECT_EQ(c.at(10, 10), kRed);
    EXPECT_EQ(c.at(0, 0), kWhite);
    EXPECT_EQ(c.at(19, 19), kWhite);
    c.fill(RECT{0, 0, 20, 20}, kWhite);
    // The slanted side runs along x + y = 19: (3,3) sums to 6 and lies inside, (16,16) sums to 32
    // and lies outside.
    const POINT triangle[] = {{0, 0}, {19, 0}, {0, 19}};
    Polygon(c.dc, triangle, 3);
    EXPECT_EQ(c.at(3, 3), kRed);
    EXPECT_EQ(c.at(16, 16), kWhite);
    SelectObject(c.dc, oldBrush);
    SelectObject(c.dc, oldPen);
    DeleteObject(red);
}

// Polygons on a colour bitmap look exactly as on a monochrome one, in black
// on white: small shapes drawn again and again (arrows) at every place,
// partly outside the bitmap too, filled, outlined with pens of several
// widths and styles, or both.
TEST(GdiShapes, PolygonsLookTheSameWhereverAndHoweverOftenDrawn) {
    std::vector<std::vector<POINT>> shapes;
    // Arrowheads pointing up and left with half widths 2, 5, 8 and 11. For 5, the first has its
    // base from (5,12) to (15,12) and its tip at (10,7).
    for (int half = 2; half <= 12; half += 3) {
        shapes.push_back(
            {{10 - half, 10 + half / 2}, {10 + half, 10 + half / 2}, {10, 10 - half / 2 - 1}});
        shapes.push_back(
            {{10 + half / 2, 10 - half}, {10 + half / 2, 10 + half}, {10 - half / 2 - 1, 10}});
    }
    shapes.push_back({{0, 0}, {17, 3}, {12, 15}, {2, 9}});
    // Two points enclose nothing, so only a pen can make this one visible.
    shapes.push_back({{0, 0}, {1, 20}});
    const int kPens[][2] = {
        {PS_SOLID, 1}, {PS_SOLID, 2}, {PS_SOLID, 3}, {PS_DASH, 1}, {PS_NULL, 1}};
    // (5,5) comes twice so that a repeated drawing is compared too. The negative places and
    // (60,55) push shapes over the edges of the 72 x 72 canvas.
    const POINT kPlaces[] = {{5, 5}, {40, 7}, {-6, 30}, {60, 55}, {5, 5}, {-8, -9}};
    for (const auto& shape : shapes) {
        for (const auto& style : kPens) {
            for (bool fills : {true, false}) {
                Canvas color(72, 72);
                // The monochrome canvas is the reference; it can hold only black and white, so any
                // blended edge pixel on the colour one counts as a difference.
                Canvas mono(72, 72, kWhite, 1);
                HPEN pen = CreatePen(style[0], style[1], kBlack);
                for (Canvas* c : {&color, &mono}) {
                    HGDIOBJ oldPen = SelectObject(c->dc, pen);
                    HGDIOBJ oldBrush =
                        SelectObject(c->dc, GetStockObject(fills ? BLACK_BRUSH : NULL_BRUSH));
                    for (POINT place : kPlaces) {
                        std::vector<POINT> points = shape;
                        for (POINT& p : points)
                            p = POINT{p.x + place.x, p.y + place.y};
                        Polygon(c->dc, points.data(), int(points.size()));
                    }
                    // The pen must be out of both contexts before it is deleted below.
                    SelectObject(c->dc, oldPen);
                    SelectObject(c->dc, oldBrush);
                }
                DeleteObject(pen);
                int differing = 0;
                for (int y = 0; y < 72; ++y)
                    for (int x = 0; x < 72; ++x)
                        differing += color.at(x, y) != mono.at(x, y);
                EXPECT_EQ(differing, 0)
                    << "shape " << &shape - shapes.data() << ", pen " << style[0] << " of "
                    << style[1] << (fills ? ", filled" : "");
                // Two blank canvases would also agree, so something must have been drawn, except
                // where nothing can be: a null pen with a null brush, or with only two points.
                if (style[0] != PS_NULL || (fills && shape.size() > 2)) {
                    EXPECT_GT(color.count(kBlack, 72, 72), 0);
                }
            }
        }
    }
}

// Shapes drawn after a text start on their own: nothing joins them to where
// the text ended.
TEST(GdiShapes, AShapeAfterATextDrawsNothingBetweenThem) {
    Canvas c(120, 80);
    RECT text{0, 0, 60, 20};
    SetBkMode(c.dc, TRANSPARENT);
    DrawTextW(c.dc, u"Sample", -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
    HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Ellipse(c.dc, 80, 40, 110, 70);
    SelectObject(c.dc, oldBrush);
    int between = 0;
    // Counts marked pixels outside the text's rectangle and outside the ellipse's corner of the
    // canvas, which starts one pixel early, at 79 and 39, to allow for the outline. A line joining
    // the two would cross the space left.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            between += !(x < 60 && y < 20) && !(x >= 79 && y >= 39) && c.at(x, y) != kWhite;
    EXPECT_EQ(between, 0);
    // Guards against passing because nothing was drawn at all.
    EXPECT_GT(c.count(kBlack, 120, 80), 20);
}

TEST(GdiShapes, FocusRectangleDrawnTwiceRestoresThePixels) {
    Canvas c(10, 10);
    RECT r{1, 1, 9, 7};
    // The focus rectangle inverts pixels, so on white its dots come out black and a second drawing
    // at the same place turns them back.
    DrawFocusRect(c.dc, &r);
    int inverted = c.count(kBlack, 10, 10);
    EXPECT_GT(inverted, 8);
    EXPECT_EQ(c.at(4, 4), kWhite); // inside untouched
    DrawFocusRect(c.dc, &r);
    EXPECT_EQ(c.count(kWhite, 10, 10), 100);
}

TEST(GdiShapes, SystemColourIndexPlusOneIsAcceptedAsBrush) {
    Canvas c(4, 4, kRed);
    RECT r{0, 0, 2, 2};
    // FillRect takes a system colour index plus one in place of a brush handle; the one added
    // keeps index 0 from looking like a null handle.
    FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    EXPECT_EQ(c.at(0, 0), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(c.at(3, 3), kRed);
}

TEST(GdiDevice, CapabilitiesFollowTheScreen) {
    HDC dc = GetDC(nullptr);
    struct Case {
        int w, h, dpi;
    } cases[] = {{240, 320, 96}, {480, 640, 192}};
    for (const Case& k : cases) {
        // The context was obtained before the change, so its capabilities must be looked up when
        // asked for, not fixed when it was handed out. The depth stays 32 for both sizes.
        kv::gdi::SetScreen(k.w, k.h, k.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), k.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), k.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), k.w);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), k.h);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    }
    ReleaseDC(nullptr, dc);
}

} // namespace
