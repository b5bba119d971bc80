// Block transfers between depths, raster operations and transparent copies.
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gditest::Canvas;

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Only pixels equal to the source context's background colour turn white. The white source pixel
// turns black because the background is green, so brightness plays no part.
TEST(GdiBlit, ColourToMonochromeMakesTheSourceBackgroundWhite) {
    Canvas src(3, 1);
    SetPixel(src.dc, 0, 0, kGreen);
    SetPixel(src.dc, 1, 0, kRed);
    SetPixel(src.dc, 2, 0, kWhite);
    SetBkColor(src.dc, kGreen);
    // Starting black means the first pixel is white only if the transfer wrote it.
    Canvas mono(3, 1, kBlack, 1);
    ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.at(0, 0), kWhite);
    EXPECT_EQ(mono.at(1, 0), kBlack);
    EXPECT_EQ(mono.at(2, 0), kBlack);
}

// The reverse direction takes its colours from the destination context: black bits become its text
// colour and white bits its background colour.
TEST(GdiBlit, MonochromeToColourUsesTextAndBackgroundColours) {
    Canvas mono(2, 1, kBlack, 1);
    SetPixel(mono.dc, 1, 0, kWhite);
    Canvas dst(2, 1);
    SetTextColor(dst.dc, kRed);
    SetBkColor(dst.dc, kBlue);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), kRed);
    EXPECT_EQ(dst.at(1, 0), kBlue);
}

// Worked per channel for red, 0xF0 onto 0xCC: AND gives 0xC0, OR gives 0xFC and XOR gives 0x3C.
// The pattern is the brush selected into the destination.
TEST(GdiBlit, RasterOperationsCombineSourceDestinationAndPattern) {
    const COLORREF source = RGB(0xF0, 0x0F, 0x33);
    const COLORREF target = RGB(0xCC, 0xAA, 0x0F);
    const COLORREF pattern = RGB(0x12, 0x34, 0x56);
    struct Case {
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {SRCCOPY, source},
        {SRCAND, RGB(0xC0, 0x0A, 0x03)},
        {SRCPAINT, RGB(0xFC, 0xAF, 0x3F)},
        {SRCINVERT, RGB(0x3C, 0xA5, 0x3C)},
        {PATCOPY, pattern},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
    };
    Canvas src(1, 1, source);
    for (const Case& k : cases) {
        // A new target for each case, because AND, OR and XOR read what is already there.
        Canvas dst(1, 1, target);
        HBRUSH brush = CreateSolidBrush(pattern);
        HGDIOBJ old = SelectObject(dst.dc, brush);
        EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, k.rop));
        EXPECT_EQ(dst.at(0, 0), k.expected) << std::hex << k.rop;
        // The brush has to leave the context before it is deleted, as a selected object must not
        // be deleted.
        SelectObject(dst.dc, old);
        DeleteObject(brush);
    }
}

TEST(GdiBlit, StretchBltScalesAndBitBltStaysInsideTheTarget) {
    Canvas src(2, 1);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kBlue);
    Canvas dst(4, 2);
    // Each source pixel grows into a 2 x 2 block: red fills columns 0 and 1, blue columns 2 and 3.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), kRed);
    EXPECT_EQ(dst.at(1, 1), kRed);
    EXPECT_EQ(dst.at(2, 0), kBlue);
    EXPECT_EQ(dst.at(3, 1), kBlue);
    // Partly outside: only the overlapping pixels change, nothing is written past the edge.
    EXPECT_TRUE(BitBlt(dst.dc, 3, 1, 2, 2, src.dc, 0, 0, WHITENESS));
    EXPECT_EQ(dst.at(3, 1), kWhite);
    EXPECT_EQ(dst.at(2, 1), kBlue);
}

TEST(GdiBlit, NegativeWidthMirrors) {
    Canvas src(3, 1);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 2, 0, kBlue);
    Canvas dst(3, 1);
    // Starting at x = 3 with width -3 covers columns 2 down to 0, so source column 0 lands in
    // column 2. The untouched middle stays white.
    ASSERT_TRUE(StretchBlt(dst.dc, 3, 0, -3, 1, src.dc, 0, 0, 3, 1, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), kBlue);
    EXPECT_EQ(dst.at(1, 0), kWhite);
    EXPECT_EQ(dst.at(2, 0), kRed);
}

TEST(GdiBlit, TransparentImageLeavesOutTheGivenColour) {
    // Built without a Canvas so that the bitmap can be passed by its own handle, outside any
    // context of the test.
    HBITMAP bitmap = CreateBitmap(3, 1, 1, 32, nullptr);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        SetPixel(dc, 0, 0, kWhite);
        SetPixel(dc, 1, 0, kRed);
        SetPixel(dc, 2, 0, kWhite);
        // Putting the old bitmap back lets this one outlive the context it was drawn through.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    Canvas dst(3, 1, kGreen);
    // White is the colour left out, so the green target shows through at both ends.
    ASSERT_TRUE(TransparentImage(dst.dc, 0, 0, 3, 1, bitmap, 0, 0, 3, 1, kWhite));
    EXPECT_EQ(dst.at(0, 0), kGreen);
    EXPECT_EQ(dst.at(1, 0), kRed);
    EXPECT_EQ(dst.at(2, 0), kGreen);
    // The source may also be a context.
    Canvas src(1, 1, kBlue);
    ASSERT_TRUE(TransparentImage(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, kWhite));
    EXPECT_EQ(dst.at(0, 0), kBlue);
    // A null source must be refused.
    EXPECT_FALSE(TransparentImage(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, kWhite));
    DeleteObject(bitmap);
}

} // namespace
