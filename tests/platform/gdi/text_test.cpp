// Text on pixels: where it lands, clipping, layout flags, fonts and their
// resolution to real faces, the font family enumeration.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/text_probe.h"
#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/support/temp_device.h"
#include "win32/device.h"
#include "win32/internal/utf8.h"

namespace {

using gditest::Canvas;

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue = RGB(0, 0, 255);

// Owns one font handle for the length of a scope. A font must not be deleted while a context still
// has it selected, and in most tests the Font is declared after its Canvas and so goes first. That
// is why they select a stock font back before they end.
struct Font {
    HFONT handle;
    // The height follows LOGFONT: a negative one asks for that character height, a positive one
    // for that height of the whole cell. So -14 is 14 pixels without the internal leading, and 14
    // is 14 pixels with it.
    explicit Font(int height, const char16_t* face = u"Tahoma", int weight = FW_NORMAL) {
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        std::u16string f(face);
        // copy writes no terminating zero. The zeroed structure supplies it, which holds for face
        // names of up to 31 characters.
        f.copy(lf.lfFaceName, f.size());
        handle = CreateFontIndirectW(&lf);
    }
    ~Font() { DeleteObject(handle); }
};

// Edges that coincide count as inside. Nothing here looks at whether the inner rectangle is empty,
// so callers check IsRectEmpty first.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(GdiText, ExtTextOutOpaqueFillsTheRectangleAndDrawsAtTheOrigin) {
    Canvas c(120, 40);
    Font font(-14);
    SelectObject(c.dc, font.handle);
    SetBkColor(c.dc, kBlue);
    SetTextColor(c.dc, kWhite);
    RECT r{10, 5, 110, 30};
    ASSERT_TRUE(ExtTextOutW(c.dc, 12, 8, ETO_OPAQUE, &r, u"Icon 42", 7, nullptr));
    // The right and bottom edges are exclusive: column 109 and row 29 are the last ones filled,
    // while columns 9 and 110 keep the white of the canvas.
    EXPECT_EQ(c.at(10, 5), kBlue);
    EXPECT_EQ(c.at(109, 29), kBlue);
    EXPECT_EQ(c.at(9, 5), kWhite);
    EXPECT_EQ(c.at(110, 29), kWhite);
    // White glyphs on the blue rectangle, starting right of x = 12.
    RECT ink = c.inkBounds(kBlue, 120, 40);
    int whiteInside = 0;
    // Blue is 255 in the text colour as well as in the background, and stays so in a blend of the
    // two, so red alone tells ink from ground. The bound of 192 also counts smoothed pixels that
    // are mostly white.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            whiteInside += GetBValue(c.at(x, y)) == 255 && GetRValue(c.at(x, y)) >= 192;
    EXPECT_GT(whiteInside, 20);
    (void)ink;
    // Columns 10 and 11 lie between the rectangle's left edge and the text origin. They stay pure
    // blue because the text starts at the point given, not at the rectangle.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < 12; ++x)
            EXPECT_EQ(c.at(x, y), kBlue) << x << "," << y;
    // The font is destroyed before the canvas, so it has to leave the context here or it would be
    // deleted while selected.
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, OpaqueTextWithoutRectangleFillsBehindItsTrailingBlanks) {
    Canvas c(200, 30);
    Font font(-14);
    SelectObject(c.dc, font.handle);
    // With the background mode transparent, the blue behind the text can come from the ETO_OPAQUE
    // flag alone.
    SetBkMode(c.dc, TRANSPARENT);
    SetBkColor(c.dc, kBlue);
    ExtTextOutW(c.dc, 4, 4, ETO_OPAQUE, nullptr, u"7     ", 6, nullptr);
    SIZE digit{}, blanks{};
    GetTextExtentPoint32W(c.dc, u"7", 1, &digit);
    GetTextExtentPoint32W(c.dc, u"7     ", 6, &blanks);
    // If the blanks had no width, the corner checked next would lie under the digit and prove
    // nothing about them.
    ASSERT_GT(blanks.cx, digit.cx);
    // Without a rectangle the filled box is the text's extent placed at the origin (4, 4). With an
    // extent 20 wide, column 23 would be the last blue one and column 24 white again.
    EXPECT_EQ(c.at(4 + blanks.cx - 1, 4 + blanks.cy - 1), kBlue); // under the last blank
    EXPECT_EQ(c.at(4 + blanks.cx, 4), kWhite);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, TextOnAMonochromeBitmapIsBlackAndWhiteOnly) {
    Canvas c(80, 24, kWhite, 1);
    Font font(-16);
    SelectObject(c.dc, font.handle);
    // A bitmap with one bit per pixel cannot hold this dark blue, so the ink has to end up as one
    // of its two colours.
    SetTextColor(c.dc, RGB(40, 40, 160));
    SetBkMode(c.dc, TRANSPARENT);
    ExtTextOutW(c.dc, 2, 2, 0, nullptr, u"Magenta", 7, nullptr);
    int black = c.count(RGB(0, 0, 0), 80, 24), white = c.count(kWhite, 80, 24);
    EXPECT_GT(black, 20);
    // The two counts add up to all 1920 pixels, so no third colour occurs anywhere on the canvas.
    EXPECT_EQ(black + white, 80 * 24);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, ClippedTextStaysInsideItsRectangle) {
    Canvas c(200, 40);
    Font font(-16);
    SelectObject(c.dc, font.handle);
    SetBkMode(c.dc, TRANSPARENT);
    RECT clip{20, 4, 60, 30};
    // The origin at x = 10 lies left of the clip's edge at 20, and the text is long enough to run
    // past 60, so both side edges cut it.
    ExtTextOutW(c.dc, 10, 6, ETO_CLIPPED, &clip, u"A rather long line of text", 26, nullptr);
    RECT ink = c.inkBounds(kWhite, 200, 40);
    // Checked on its own, so that drawing nothing at all does not pass for clipping.
    EXPECT_FALSE(IsRectEmpty(&ink));
    EXPECT_TRUE(Inside(ink, clip))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, DrawTextPlacesTextByItsFormat) {
    Font font(-14);
    struct Case {
        UINT format;
        bool left, centre, right, middle;
    } cases[] = {
        {DT_LEFT | DT_SINGLELINE | DT_VCENTER, true, false, false, true},
        {DT_CENTER | DT_SINGLELINE | DT_VCENTER, false, true, false, true},
        {DT_RIGHT | DT_SINGLELINE, false, false, true, false},
    };
    // The box {10, 10, 190, 50} has its centre at (100, 30), and the bounds below are measured
    // from it: left ink starts before 14, right ink ends after 184, centred ink lies within 3
    // pixels of 100. Small margins are left because glyphs have bearings of their own and seldom
    // touch the box.
    for (const Case& k : cases) {
        Canvas c(200, 60);
        SelectObject(c.dc, font.handle);
        RECT r{10, 10, 190, 50};
        DrawTextW(c.dc, u"Hello", -1, &r, k.format | DT_NOPREFIX);
        RECT ink = c.inkBounds(kWhite, 200, 60);
        ASSERT_FALSE(IsRectEmpty(&ink)) << k.format;
        EXPECT_TRUE(Inside(ink, r));
        int mid = (ink.left + ink.right) / 2;
        if (k.left) {
            EXPECT_LT(ink.left, 14);
        }
        if (k.centre) {
            EXPECT_NEAR(mid, 100, 3);
        }
        if (k.right) {
            EXPECT_GT(ink.right, 184);
        }
        if (k.middle) {
            EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 4);
        } else {
            // Without DT_VCENTER the line hangs from the top of the box at 10, so its ink starts
            // above 16. A centred line of this font would start lower.
            EXPECT_LT(ink.top, 16);
        }
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    }
}

// A run of texts on one context (colours and fonts changing, one clipped to
// its rectangle, one reaching past the bitmap, a shape between them) looks
// exactly as each text drawn on a context of its own.
TEST(GdiText, TextsInARunLookAsEachDrawnOnAContextOfItsOwn) {
    struct Step {
        const char16_t* text; // nullptr: a rectangle
        RECT rect;
        COLORREF color;
        UINT format;
        bool bold;
    };
    // The order of the steps shows in the result: the green rectangle at 60 to 70 lies in the box
    // of the first text and is drawn after it. The second and third boxes meet at x = 40, so ink
    // of one that strays over the edge would change the other. The box that ends at 220 goes
    // beyond the 140 pixels of the canvas.
    const Step kSteps[] = {
        {u"Sample", {2, 2, 90, 24}, RGB(0, 0, 0), DT_LEFT, false},
        {u"Clipped text", {10, 24, 40, 40}, RGB(200, 0, 0), DT_LEFT, false},
        {u"again", {40, 24, 120, 40}, RGB(200, 0, 0), DT_RIGHT, true},
        {u"plain", {90, 2, 140, 24}, RGB(0, 0, 0), DT_LEFT, false},
        {nullptr, {60, 2, 70, 20}, RGB(0, 128, 0), 0, false},
        {u"past the edge", {100, 40, 220, 60}, RGB(0, 0, 255), DT_LEFT, true},
        {u"Ellipsis at the end of it", {0, 44, 70, 60}, RGB(0, 0, 0), DT_END_ELLIPSIS, false},
    };
    Font font(-13), bold(-15, u"Tahoma", FW_BOLD);
    // Sets colour, mode and font anew for each step and puts the old font back, so a step relies
    // on nothing an earlier one left in the context. Both canvases are drawn through it, which
    // leaves the sharing of a context as the one difference between them.
    auto draw = [&](HDC dc, const Step& step) {
        SetTextColor(dc, step.color);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, step.bold ? bold.handle : font.handle);
        RECT r = step.rect;
        if (step.text) {
            DrawTextW(dc, step.text, -1, &r, step.format | DT_SINGLELINE | DT_VCENTER);
        } else {
            HBRUSH brush = CreateSolidBrush(step.color);
            // Rectangle fills with the selected brush and outlines with the context's current pen.
            // The brush must be selected out again before it is deleted.
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
        }
        SelectObject(dc, old);
    };
    Canvas run(140, 64);
    for (const Step& step : kSteps)
        draw(run.dc, step);
    Canvas each(140, 64);
    // A bitmap can be selected into one memory context at a time, so the canvas's own context has
    // to give it up before the loop can use it.
    SelectObject(each.dc, each.previous); // the bitmap goes to a context per step
    for (const Step& step : kSteps) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, each.bitmap);
        draw(dc, step);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // Puts the bitmap back where the canvas had it before its pixels are read.
    SelectObject(each.dc, each.bitmap);
    int differing = 0, inked = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 140; ++x) {
            differing += run.at(x, y) != each.at(x, y);
            inked += run.at(x, y) != kWhite;
        }
    EXPECT_EQ(differing, 0);
    // Two blank canvases would be equal too. This bound shows that the steps did draw.
    EXPECT_GT(inked, 200);
}

// Texts measured again after more texts than the layouts kept, and after
// another font's layouts were dropped among them, measure as at first.
TEST(GdiText, TextsMeasureTheSameAfterTheirLayoutsWereDroppedOrKept) {
    Canvas c(8, 8);
    Font font(-13);
    // Puts the former font back after measuring, so a font passed in is no longer selected when
    // its owner deletes it. The extra font in the loop below depends on that.
    auto width = [&](HFONT f, const std::u16string& text) {
        HGDIOBJ old = SelectObject(c.dc, f);
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(c.dc, text.c_str(), int(text.size()), &size));
        SelectObject(c.dc, old);
        return size.cx;
    };
    // Gives a different text for each number: its base 7 digits, lowest first, as letters three
    // apart (a, d, g and so on to s), then a wide or a narrow last letter. For 10 the digits are 3
    // and 1, and 10 % 3 is 1, so the text is "item jdW".
    auto text = [](int i) {
        std::u16string t = u"item ";
        for (int n = i; n > 0; n /= 7)
            t += char16_t(u'a' + n % 7 * 3);
        return t + (i % 3 ? u"W" : u"i");
    };
    std::vector<LONG> first;
    for (int i = 0; i < 3000; ++i) {
        first.push_back(width(font.handle, text(i)));
        // True six times, at 250, 750 and so on up to 2750. Another font then measures forty of
        // the same texts and is deleted at the end of the block, while the first font's
        // measurements go on.
        if (i % 500 == 250) {
            Font other(-20);
            for (int k = 0; k < 40; ++k)
                width(other.handle, text(k));
        } // its layouts go with it
    }
    int differing = 0;
    // Going backwards meets the texts measured last first and the oldest ones at the end, so both
    // recent and long past measurements are compared with the first widths.
    for (int i = 2999; i >= 0; --i)
        differing += width(font.handle, text(i)) != first[size_t(i)];
    EXPECT_EQ(differing, 0);
    // Text 2 is "item gW" and text 3 is "item ji". Their widths must differ, or a measurement that
    // gave one constant would pass the comparison above.
    EXPECT_NE(first[2], first[3]);
}

// Text clipped to a rectangle that cuts it anywhere near or across its
// edges (plain, bold and ClearType faces) looks exactly as the text drawn
// whole with everything outside the rectangle left as it was.
TEST(GdiText, ClippedTextIsTheWholeTextWithinTheRectangleOnly) {
    struct Face {
        int weight;
        BYTE quality;
    };
    const Face kFaces[] = {
        {FW_NORMAL, DEFAULT_QUALITY}, {FW_BOLD, DEFAULT_QUALITY}, {FW_NORMAL, CLEARTYPE_QUALITY}};
    const std::u16string text = u"Wavy fjord";
    int cases = 0, differing = 0;
    for (const Face& face : kFaces) {
        LOGFONTW lf{};
        lf.lfHeight = -15;
        lf.lfWeight = face.weight;
        lf.lfQuality = face.quality;
        std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
        HFONT font = CreateFontIndirectW(&lf);
        Canvas whole(120, 40);
        SelectObject(whole.dc, font);
        SetBkMode(whole.dc, TRANSPARENT);
        ExtTextOutW(whole.dc, 10, 10, 0, nullptr, text.c_str(), UINT(text.size()), nullptr);
        // The clips are placed by the ink that was really drawn, not by the text's extent, so
        // offsets of a pixel or two cut into glyphs or just miss them.
        RECT ink = whole.inkBounds(kWhite, 120, 40);
        for (int dl : {-1, 0, 1, 2, 4}) {
            for (int dr : {-4, -2, -1, 0, 1}) {
                for (int dt : {-1, 0, 1, 3}) {
                    // A negative dl or a positive dr moves that edge out past the ink, the
                    // opposite signs cut into it. dt moves top and bottom together: 1 takes a row
                    // off each, -1 leaves a spare row at each. Five by five by four offsets make
                    // 100 clips for each face.
                    RECT clip{ink.left + dl, ink.top + dt, ink.right + dr, ink.bottom - dt};
                    Canvas clipped(120, 40);
                    SelectObject(clipped.dc, font);
                    SetBkMode(clipped.dc, TRANSPARENT);
                    ExtTextOutW(clipped.dc, 10, 10, ETO_CLIPPED, &clip, text.c_str(),
                                UINT(text.size()), nullptr);
                    for (int y = 0; y < 40; ++y)
                        for (int x = 0; x < 120; ++x) {
                            bool inside = x >= clip.left && x < clip.right && y >= clip.top &&
                                          y < clip.bottom;
                            // The comparison is exact, so smoothed and coloured edge pixels must
                            // come out as in the whole text right up to the cut. Outside the clip
                            // the canvas must still be white.
                            differing += clipped.at(x, y) != (inside ? whole.at(x, y) : kWhite);
                        }
                    SelectObject(clipped.dc, GetStockObject(SYSTEM_FONT));
                    ++cases;
                }
            }
        }
        // The font is made by hand here and stays selected in this canvas through all the clips,
        // so it has to be released before it is deleted.
        SelectObject(whole.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        // Had the text left little or no ink, the clips would have compared nearly blank canvases.
        EXPECT_GT(ink.right - ink.left, 40);
    }
    EXPECT_EQ(differing, 0) << "in " << cases << " clips";
}

TEST(GdiText, CalcRectMeasuresAndWordBreakWraps) {
    Canvas c(10, 10);
    Font font(-14);
    SelectObject(c.dc, font.handle);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"Shortcut name", 13, &extent));
    EXPECT_GT(extent.cx, 40);
    RECT one{0, 0, 1000, 0};
    // DT_CALCRECT draws nothing and writes the measured size into the rectangle. Its top is 0, so
    // the bottom equals the returned height.
    int height = DrawTextW(c.dc, u"Shortcut name", -1, &one, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(one.right, extent.cx);
    EXPECT_EQ(one.bottom, height);
    // Two thirds of the width cannot hold the text on one line, so it has to break at its single
    // blank.
    RECT wrapped{0, 0, extent.cx * 2 / 3, 0};
    int twoLines = DrawTextW(c.dc, u"Shortcut name", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK);
    // The 2 pixels are a tolerance: with a line height of 17, two lines must measure at least 32.
    EXPECT_GE(twoLines, 2 * height - 2);
    EXPECT_LE(wrapped.right, extent.cx * 2 / 3);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, EndEllipsisKeepsALongTextInItsBox) {
    Canvas c(200, 30);
    Font font(-14);
    SelectObject(c.dc, font.handle);
    RECT r{5, 5, 60, 25};
    // DT_NOCLIP turns clipping off, so the ink can stay left of 60 only because the text itself
    // was shortened. The canvas is 200 wide, which leaves room for an overflow to show.
    DrawTextW(c.dc, u"An entry with a very long name", -1, &r,
              DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP | DT_NOPREFIX);
    RECT ink = c.inkBounds(kWhite, 200, 30);
    EXPECT_FALSE(IsRectEmpty(&ink));
    EXPECT_LE(ink.right, r.right);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, WrappedTextWithEllipsisKeepsToTheLinesThatFit) {
    Canvas c(100, 100);
    Font font(-14);
    SelectObject(c.dc, font.handle);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    // Exactly two lines high: with a line height of 17 the box would run from 5 to 39.
    RECT r{5, 5, 95, 5 + 2 * tm.tmHeight};
    const char16_t* text = u"Import the shortcuts of this folder into the current group now";
    // DT_CALCRECT overwrites the rectangle it is given, so the measuring works on a copy and the
    // box for drawing keeps its two lines.
    RECT all = r;
    DrawTextW(c.dc, text, -1, &all, DT_WORDBREAK | DT_CALCRECT);
    ASSERT_GT(all.bottom, r.bottom) << "the text needs more than two lines";
    DrawTextW(c.dc, text, -1, &r, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOCLIP);
    RECT ink = c.inkBounds(RGB(255, 255, 255), 100, 100);
    EXPECT_FALSE(IsRectEmpty(&ink));
    // Clipping is off here as well, so a third line would leave ink below the box. The next check
    // sets the lower limit: there must be ink below the first line.
    EXPECT_LE(ink.bottom, r.bottom);
    EXPECT_GT(ink.bottom, r.top + tm.tmHeight) << "two lines shown";
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiText, PrefixAmpersandIsHiddenUnlessNoPrefix) {
    Canvas c(10, 10);
    Font font(-14);
    SelectObject(c.dc, font.handle);
    RECT plain{0, 0, 1000, 0}, prefixed{0, 0, 1000, 0}, literal{0, 0, 1000, 0};
    DrawTextW(c.dc, u"Open", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(c.dc, u"&Open", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(c.dc, u"&Open", -1, &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The ampersand marks the next letter and takes no width itself. With DT_NOPREFIX it is a
    // character like the others and makes the text wider.
    EXPECT_EQ(prefixed.right, plain.right);
    EXPECT_GT(literal.right, plain.right);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiFonts, LogicalHeightsGiveCharacterOrCellHeight) {
    Canvas c(4, 4);
    for (int pixels : {12, 24}) {
        Font character(-pixels);
        SelectObject(c.dc, character.handle);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
        // A negative height leaves the internal leading out, so it is taken off before comparing.
        // The tolerance of 1 covers rounding to whole pixels.
        EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, pixels, 1);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        Font cell(pixels);
        SelectObject(c.dc, cell.handle);
        ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
        // A positive height covers the cell with its leading, so tmHeight is compared as it is.
        EXPECT_NEAR(tm.tmHeight, pixels, 1);
        // Both fonts end with this pass of the loop, so the last one selected must leave the
        // context first.
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    }
    Font bold(-14, u"Tahoma", FW_BOLD), normal(-14);
    SIZE boldSize{}, normalSize{};
    SelectObject(c.dc, bold.handle);
    GetTextExtentPoint32W(c.dc, u"Settings", 8, &boldSize);
    SelectObject(c.dc, normal.handle);
    GetTextExtentPoint32W(c.dc, u"Settings", 8, &normalSize);
    EXPECT_GT(boldSize.cx, normalSize.cx);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

// ClearType smooths with coloured fringes at every size, the small ones
// whose Tahoma has bitmaps included; without it those stay crisp, black on
// white only.
TEST(GdiFonts, ClearTypeIsSubpixelAtEverySizeAndSmallPlainTextStaysCrisp) {
    for (int pixels : {11, 13, 16, 22, 32}) {
        SCOPED_TRACE(pixels);
        struct Counts {
            int coloured = 0, grey = 0;
        };
        auto draw = [&](BYTE quality) {
            LOGFONTW lf{};
            lf.lfHeight = -pixels;
            lf.lfQuality = quality;
            std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
            HFONT font = CreateFontIndirectW(&lf);
            Canvas c(200, 60);
            SelectObject(c.dc, font);
            SetBkMode(c.dc, TRANSPARENT);
            ExtTextOutW(c.dc, 2, 2, 0, nullptr, u"Today Mail", 10, nullptr);
            Counts n;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 200; ++x) {
                    COLORREF p = c.at(x, y);
                    int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
                    // Unequal channels are the mark of subpixel smoothing. Grey smoothing keeps
                    // the three equal and shows up in the next count, which leaves out pure black
                    // and pure white.
                    n.coloured += r != g || g != b;
                    n.grey += r == g && g == b && r != 0 && r != 255;
                }
            SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
            return n;
        };
        EXPECT_GT(draw(CLEARTYPE_QUALITY).coloured, 20);
        Counts plain = draw(ANTIALIASED_QUALITY);
        EXPECT_EQ(plain.coloured, 0);
        // Of the five sizes, 11, 13 and 16 are held to this. Sizes 22 and 32 may have grey edges
        // but, as checked above, no coloured ones.
        if (pixels <= 16) {
            EXPECT_EQ(plain.grey, 0) << "the face's bitmap, crisp";
        }
    }
}

// Tahoma Bold is bold at every size: from its bitmaps where it has them,
// from its outlines made bold elsewhere (its outlines alone are regular).
TEST(GdiFonts, TahomaBoldIsBoldAtEverySize) {
    auto ink = [](int pixels, int weight, BYTE quality) {
        LOGFONTW lf{};
        lf.lfHeight = -pixels;
        lf.lfWeight = weight;
        lf.lfQuality = quality;
        std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
        HFONT font = CreateFontIndirectW(&lf);
        Canvas c(400, 80);
        SelectObject(c.dc, font);
        SetBkMode(c.dc, TRANSPARENT);
        ExtTextOutW(c.dc, 2, 2, 0, nullptr, u"Options ok", 10, nullptr);
        long darkness = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 400; ++x) {
                COLORREF p = c.at(x, y);
                // White adds 0 and black adds 765, with greys and coloured fringes in proportion.
                // The sum therefore measures the weight of the strokes alike for both kinds of
                // smoothing, where a count of touched pixels would not.
                darkness += 3 * 255 - GetRValue(p) - GetGValue(p) - GetBValue(p);
            }
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        return darkness;
    };
    for (BYTE quality : {BYTE(ANTIALIASED_QUALITY), BYTE(CLEARTYPE_QUALITY)})
        for (int pixels : {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 22, 26, 32}) {
            SCOPED_TRACE(std::to_string(pixels) + " px, quality " + std::to_string(quality));
            // Asks in whole numbers for more than 1.18 times the ink: against 10000 for the
            // regular text, 11900 passes and 11800 does not.
            EXPECT_GT(ink(pixels, FW_BOLD, quality) * 100, ink(pixels, FW_NORMAL, quality) * 118);
        }
}

// Tahoma is fonts-wine's Tahoma where its crisp bitmaps are drawn (a bold
// one only where that bitmap is bold), and DejaVu Sans Condensed, narrow
// with a real bold, wherever outlines are drawn: other sizes and ClearType.
TEST(GdiFonts, TahomaIsItsBitmapsOrANarrowFaceWithARealBold) {
    struct Case {
        int pixels, weight;
        BYTE quality;
        // The leading slash makes the whole file name count, so a longer name with the same ending
        // does not match. The folder is left open.
        const char* file; // the end of the face file's name
    };
    const Case cases[] = {
        {11, FW_NORMAL, DEFAULT_QUALITY, "/tahoma.ttf"},
        {12, FW_BOLD, DEFAULT_QUALITY, "/tahomabd.ttf"},
        {13, FW_BOLD, DEFAULT_QUALITY, "/DejaVuSansCondensed-Bold.ttf"}, // a regular strike
        {14, FW_NORMAL, DEFAULT_QUALITY, "/DejaVuSansCondensed.ttf"},    // no strike
        {22, FW_NORMAL, DEFAULT_QUALITY, "/DejaVuSansCondensed.ttf"},
        {22, FW_BOLD, DEFAULT_QUALITY, "/DejaVuSansCondensed-Bold.ttf"},
        {11, FW_NORMAL, CLEARTYPE_QUALITY, "/DejaVuSansCondensed.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " px, weight " + std::to_string(c.weight));
        LOGFONTW lf{};
        lf.lfHeight = -c.pixels;
        lf.lfWeight = c.weight;
        lf.lfQuality = c.quality;
        std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
        HFONT font = CreateFontIndirectW(&lf);
        auto faces = kv::gdi::ResolvedFaces(font, u"Tahoma", 6);
        // One face must serve all six letters. The assertion also stops the test before an empty
        // list is indexed.
        ASSERT_EQ(faces.size(), 1u);
        std::string end = c.file;
        // The length is checked first, because for a path shorter than the ending the subtraction
        // would wrap round to a huge offset.
        EXPECT_TRUE(faces[0].file.size() >= end.size() &&
                    faces[0].file.compare(faces[0].file.size() - end.size(), end.size(), end) == 0)
            << faces[0].file;
        DeleteObject(font);
    }
}

TEST(GdiFonts, JapaneseTextsHaveNoMissingGlyphs) {
    // Asked for as Tahoma, so the IPA face looked for below has to come from the choice of another
    // face for the Japanese characters.
    Font font(-12);
    const char16_t* texts[] = {u"ｱｲｺﾝ ｻｲｽﾞ", u"現在のｸﾞﾙｰﾌﾟにｼｮｰﾄｶｯﾄをｲﾝﾎﾟｰﾄしますか?",
                               u"キャンセル", u"設定"};
    for (const char16_t* text : texts) {
        int n = int(std::char_traits<char16_t>::length(text));
        EXPECT_EQ(kv::gdi::UnknownGlyphCount(font.handle, text, n), 0);
        // A text may be split among several faces, so one Japanese face among them is enough.
        bool japaneseFace = false;
        for (const auto& face : kv::gdi::ResolvedFaces(font.handle, text, n))
            japaneseFace |= face.family.find("IPA") != std::string::npos;
        EXPECT_TRUE(japaneseFace);
    }
    // The probe does see missing glyphs: an unassigned code point has none.
    EXPECT_GT(kv::gdi::UnknownGlyphCount(font.handle, u"\u0378", 1), 0);
}

// Enumeration callback that appends each face name to the vector whose address comes in the last
// parameter. It returns 1 to go on; EnumFontFamiliesW hands back the callback's last result, which
// is why a full run is expected to give 1.
int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM param) {
    auto* faces = reinterpret_cast<std::vector<std::u16string>*>(param);
    EXPECT_EQ(type, DWORD(TRUETYPE_FONTTYPE));
    EXPECT_GT(tm->tmHeight, 0);
    faces->push_back(lf->lfFaceName);
    return 1;
}

// Counts its calls through the last parameter and returns 0, which ends the enumeration after the
// first face.
int CALLBACK StopAtFirst(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM param) {
    ++*reinterpret_cast<int*>(param);
    return 0;
}

TEST(GdiFonts, EnumFontFamiliesListsEachFamilyOnceAndStopsOnZero) {
    HDC dc = GetDC(nullptr);
    std::vector<std::u16string> faces;
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&faces)), 1);
    EXPECT_NE(std::find(faces.begin(), faces.end(), u"Tahoma"), faces.end());
    // Sorting a copy brings equal names together, and unique then returns the end only if there
    // was no pair to drop.
    std::vector<std::u16string> sorted = faces;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a family twice";
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, StopAtFirst, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
    // A named family: one call per style (Tahoma has regular and bold).
    std::vector<std::u16string> styles;
    EnumFontFamiliesW(dc, u"Tahoma", Collect, reinterpret_cast<LPARAM>(&styles));
    // Collect is called per style here, so the same family name may be stored twice. The number of
    // entries is what counts.
    EXPECT_EQ(styles.size(), 2u);
    ReleaseDC(nullptr, dc);
}

// A host font file renamed (its family "DejaVu Serif" becomes "Device
// Serif", the same length), so that no host font has its family.
std::string RenamedSerif() {
    // The format has no line break, so the output is the bare path. If the command cannot be run
    // or prints nothing, the path stays empty, no file opens and an empty string is returned,
    // which the caller checks by its size.
    FILE* match = popen("fc-match -f '%{file}' 'DejaVu Serif' 2>/dev/null", "r");
    std::string path;
    char buffer[4096];
    for (size_t n; match && (n = fread(buffer, 1, sizeof buffer, match)) > 0;)
        path.append(buffer, n);
    if (match)
        pclose(match);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Works in place and searches on from the spot just replaced. The new name does not contain
    // the old one, so the loop ends. Equal lengths matter because a font file finds its tables by
    // byte offsets, which a longer or shorter name would shift.
    auto replace = [&](const std::string& from, const std::string& to) {
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
            bytes.replace(at, from.size(), to);
    };
    // Puts a zero byte before each character, which is right for ASCII names: "De" becomes 00 44
    // 00 65.
    auto utf16be = [](const std::string& s) {
        std::string out;
        for (char c : s)
            out += std::string{'\0', c};
        return out;
    };
    // A font's name table can hold the same name in single bytes for one platform and in
    // big-endian UTF-16 for another, so both spellings are replaced.
    replace("DejaVu Serif", "Device Serif");
    replace(utf16be("DejaVu Serif"), utf16be("Device Serif"));
    return bytes;
}

// The device's families: the built-in ones and those of the font files in
// \Windows and in the registry's font folder, each read from the device;
// none of the host's other fonts, and no file a link takes outside.
TEST(GdiFonts, TheDevicesFamiliesAreListedAndNotTheHosts) {
    kv::test::TempDevice device;
    std::string serif = RenamedSerif();
    ASSERT_GT(serif.size(), 10000u) << "no DejaVu Serif on the host";
    device.WriteFile("\\Windows\\serif.ttf", serif);
    device.WriteFile("\\Windows\\notes.txt", "not a font");
    // This one has a font's extension but not its contents, so the name alone must not bring it
    // into the list.
    device.WriteFile("\\Windows\\broken.ttf", "not a font either");
    device.MakeFolder("\\Storage\\Fonts");
    std::ifstream ipa("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", std::ios::binary);
    device.WriteFile(
        "\\Storage\\Fonts\\ipagp.ttf",
        std::string((std::istreambuf_iterator<char>(ipa)), std::istreambuf_iterator<char>()));
    // The link lies in the device's folder but leads to a host font. If it were followed, DejaVu
    // Sans Mono would appear among the families below.
    std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                    device.Dir() + "/root/Windows/outside.ttf");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\FontPath", 0, nullptr, 0,
                              0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char16_t folder[] = u"\\Storage\\Fonts";
    // sizeof counts bytes and includes the terminating zero, as a REG_SZ value needs: 14
    // characters and the zero make 30 bytes. The value must be in place before the fonts are
    // listed.
    RegSetValueExW(key, u"FontPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                   sizeof folder);
    RegCloseKey(key);

    HDC dc = GetDC(nullptr);
    std::vector<std::u16string> faces;
    EnumFontFamiliesW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&faces));
    // Compares the whole list, so an extra family fails as surely as a missing one, and the order
    // counts too. It runs by character code: after "IPA" the blank comes before G, and G before P.
    EXPECT_EQ(faces, (std::vector<std::u16string>{u"Courier New", u"Device Serif", u"IPA Pゴシック",
                                                  u"IPAGothic", u"IPAPGothic", u"Tahoma"}));
    // A family of a device file, named, lists its own styles.
    std::vector<std::u16string> styles;
    // Asked for in lower case, so the family must be found whatever the case of its letters.
    EnumFontFamiliesW(dc, u"device serif", Collect, reinterpret_cast<LPARAM>(&styles));
    EXPECT_EQ(styles, std::vector<std::u16string>{u"Device Serif"}); // as the font spells it
    ReleaseDC(nullptr, dc);

    // Text in it is drawn from the device's file, held open.
    Font font(-16, u"Device Serif");
    auto resolved = kv::gdi::ResolvedFaces(font.handle, u"Serif", 5);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].family, "Device Serif");
    // rfind from position 0 can match only at the start, so this tests the prefix. Such a path
    // names a descriptor this process holds open, not the file's place in a folder.
    EXPECT_EQ(resolved[0].file.rfind("/proc/self/fd/", 0), 0u) << resolved[0].file;
    // Courier New is the device's, drawn by its stand-in.
    Font courier(-16, u"Courier New");
    resolved = kv::gdi::ResolvedFaces(courier.handle, u"Mono", 4);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].family, "DejaVu Sans Mono");
}

} // namespace
