// The composed screen: windows bottom to top, children clipped to their
// parents' client areas, unpainted parts transparent, hidden windows left out.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/platform/gdi/gdi_fixture.h"
#include "win32/window.h"

namespace {

// Creates windows, paints them by hand and checks pixels of the screen composed from them. The
// window procedure swallows the painting messages, so a window shows just what a test draws into
// it. Make records each window for TearDown to destroy, Paint fills one, and At turns a composed
// pixel into a COLORREF. Painting, forgetting a window or reporting damage marks the screen as
// changed and ComposeScreen clears that mark, so tests compose first where they need a known
// start.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const WCHAR kClass[] = u"KvGdiScreenTest";

// Keeps DefWindowProcW from erasing or drawing a frame, which would mix with the colours the tests
// paint. ValidateRect empties the update region, since otherwise WM_PAINT would keep coming back.
LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND || msg == WM_PAINT || msg == WM_NCPAINT) {
        ValidateRect(hwnd, nullptr);
        return 1; // the tests paint by hand
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class GdiScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any window exists, so each test starts from 240 by 320 at 96 dpi whatever ran
        // before it.
        kv::gdi::SetScreen(240, 320, 96);
        WNDCLASSW wc{};
        wc.lpfnWndProc = Plain;
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
    }
    void TearDown() override {
        // IsWindow skips windows a test has destroyed itself, as well as children that went with
        // their parent, which Make has listed ahead of them.
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
    }
    // The rectangle is in screen coordinates for a top-level window and relative to the parent's
    // client area for a child. A style passed in replaces the default, so it has to name
    // WS_VISIBLE itself if the window is to show.
    HWND Make(RECT r, HWND parent = nullptr, DWORD style = WS_VISIBLE) {
        DWORD kind = parent ? WS_CHILD : WS_POPUP;
        HWND w = CreateWindowExW(0, kClass, u"", kind | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, parent, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        windows_.push_back(w);
        return w;
    }
    // With whole set, the context starts at the window's outer corner and includes the frame;
    // otherwise it covers the client area alone. The fill rectangle is larger than the windows
    // made here, so the clipping of the context decides what gets painted.
    static void Paint(HWND w, COLORREF color, bool whole = true) {
        HDC dc = whole ? GetWindowDC(w) : GetDC(w);
        RECT r{0, 0, 1000, 1000};
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(w, dc);
    }
    // A pixmap word holds red above green above blue, while a COLORREF has red in its lowest byte.
    // For example, 0xFFFF0000 becomes RGB(255, 0, 0). Alpha is dropped.
    static COLORREF At(const kv::Pixmap& screen, int x, int y) {
        uint32_t p = screen.at(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<HWND> windows_;
};

TEST_F(GdiScreen, WindowsComposeBottomToTopOnWhite) {
    HWND lower = Make({10, 10, 110, 110});
    HWND upper = Make({60, 60, 160, 160});
    Paint(lower, kRed);
    Paint(upper, kBlue);
    EXPECT_TRUE(kv::gdi::ScreenChanged());
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    EXPECT_FALSE(kv::gdi::ScreenChanged());
    ASSERT_EQ(screen.width, 240);
    ASSERT_EQ(screen.height, 320);
    EXPECT_EQ(At(screen, 5, 5), kWhite);
    EXPECT_EQ(At(screen, 20, 20), kRed);
    EXPECT_EQ(At(screen, 80, 80), kBlue); // the later window is on top
    EXPECT_EQ(At(screen, 150, 150), kBlue);
    EXPECT_EQ(At(screen, 170, 170), kWhite);

    // The two flags make the zero position and size ignored, so only the stacking order changes.
    // The point (80, 80) lies in both windows and turns from blue to red.
    SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 80, 80), kRed);
    ShowWindow(lower, SW_HIDE);
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 20, 20), kWhite);
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 80, 80), kBlue);
}

TEST_F(GdiScreen, ChildrenAreClippedToTheirParentAndShowWhatIsUnder) {
    HWND parent = Make({20, 20, 120, 120});
    // On the screen the child starts at 20 + 50 = 70 and would reach 170, but the parent ends at
    // 120, so 119 is the last column and row it can show.
    HWND child = Make({50, 50, 150, 150}, parent); // reaches past the parent
    HWND frame = Make({5, 5, 45, 45}, parent);     // paints only its border
    Paint(parent, kRed);
    Paint(child, kGreen);
    HDC dc = GetWindowDC(frame);
    // The frame window is 40 by 40, so this rectangle follows its outer edge. FrameRect draws one
    // pixel wide and leaves the rest of the window unpainted.
    RECT r{0, 0, 40, 40};
    HBRUSH black = CreateSolidBrush(kBlack);
    FrameRect(dc, &r, black);
    DeleteObject(black);
    ReleaseDC(frame, dc);

    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    EXPECT_EQ(At(screen, 30, 30), kRed);
    EXPECT_EQ(At(screen, 80, 80), kGreen); // child at 20 + 50
    EXPECT_EQ(At(screen, 119, 119), kGreen);
    EXPECT_EQ(At(screen, 125, 125), kWhite); // clipped at the parent's edge
    EXPECT_EQ(At(screen, 25, 25), kBlack);   // the frame's border
    EXPECT_EQ(At(screen, 40, 40), kRed);     // its unpainted inside shows the parent
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 80, 80), kRed);
}

TEST_F(GdiScreen, TransparentPixelsCopiedIntoAFilledWindowShowWhatIsUnder) {
    HWND lower = Make({0, 0, 40, 40});
    HWND upper = Make({0, 0, 40, 40});
    Paint(lower, kRed);
    Paint(upper, kBlue);
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 5, 5), kBlue);
    kv::Pixmap hole;
    hole.width = hole.height = 10;
    // Alpha is zero as well as the colour, which makes these pixels transparent rather than black.
    hole.pixels.assign(100, 0x00000000);
    HBITMAP bitmap = kv::gdi::BitmapFromPixmap(hole, 32);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC dc = GetDC(upper);
    // The copy has to carry alpha along with the colour. It replaces the blue in the top left 10
    // by 10 pixels, so lower shows at (5, 5) while (15, 15) stays blue.
    BitBlt(dc, 0, 0, 10, 10, memory, 0, 0, SRCCOPY);
    ReleaseDC(upper, dc);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    EXPECT_EQ(At(screen, 5, 5), kRed);
    EXPECT_EQ(At(screen, 15, 15), kBlue);
}

// A control repainted inside its parent: where its pixels are opaque over
// all that changed (though no single fill covered it), what lies below
// does not show; a translucent window above it still does, and so does the
// parent through a hole in it. The recomposed part matches a whole
// composition.
TEST_F(GdiScreen, ARepaintedControlHidesWhatIsBelowOnlyWhereItIsOpaque) {
    HWND parent = Make({0, 0, 100, 100});
    HWND frame = Make({20, 20, 40, 40}, parent); // made first, so above: only a border
    HWND control = Make({10, 10, 60, 60}, parent);
    Paint(parent, kRed);
    auto fillInHalves = [&](COLORREF color) {
        HDC dc = GetWindowDC(control);
        HBRUSH brush = CreateSolidBrush(color);
        RECT left{0, 0, 25, 50}, right{25, 0, 50, 50};
        FillRect(dc, &left, brush);
        FillRect(dc, &right, brush);
        DeleteObject(brush);
        ReleaseDC(control, dc);
    };
    fillInHalves(kGreen);
    HDC dc = GetWindowDC(frame);
    RECT border{0, 0, 20, 20};
    HBRUSH black = CreateSolidBrush(kBlack);
    FrameRect(dc, &border, black);
    DeleteObject(black);
    ReleaseDC(frame, dc);
    kv::gdi::ComposeScreen();

    auto recompose = [&] {
        kv::gdi::ScreenImage image = kv::gdi::ComposeScreenImage();
        kv::Pixmap part;
        part.width = image.width;
        part.height = image.height;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                part.pixels.push_back(
                    image.pixels[size_t(y) * size_t(image.stride / 4) + size_t(x)] | 0xFF000000u);
        return part;
    };
    fillInHalves(kBlue);
    kv::Pixmap part = recompose();
    EXPECT_EQ(At(part, 15, 15), kBlue);
    EXPECT_EQ(At(part, 20, 20), kBlack); // the frame above
    EXPECT_EQ(At(part, 30, 30), kBlue);  // seen through the frame
    EXPECT_EQ(At(part, 65, 65), kRed);
    std::vector<uint32_t> whole = kv::gdi::ComposeScreen().pixels;
    for (uint32_t& p : whole)
        p |= 0xFF000000u;
    EXPECT_EQ(part.pixels, whole);

    kv::Pixmap hole;
    hole.width = hole.height = 5;
    hole.pixels.assign(25, 0x00000000);
    HBITMAP bitmap = kv::gdi::BitmapFromPixmap(hole, 32);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    fillInHalves(kBlue);
    dc = GetWindowDC(control);
    BitBlt(dc, 0, 0, 5, 5, memory, 0, 0, SRCCOPY);
    ReleaseDC(control, dc);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    part = recompose();
    EXPECT_EQ(At(part, 12, 12), kRed); // the parent through the hole
    EXPECT_EQ(At(part, 16, 16), kBlue);
    whole = kv::gdi::ComposeScreen().pixels;
    for (uint32_t& p : whole)
        p |= 0xFF000000u;
    EXPECT_EQ(part.pixels, whole);
}

TEST_F(GdiScreen, ClientContextStartsAtTheClientAreaAndIsClippedToIt) {
    HWND w = Make({30, 30, 130, 100}, nullptr, WS_VISIBLE | WS_BORDER);
    // Paints the frame white too, so that any blue found outside the client area later must come
    // from the client context.
    Paint(w, kWhite);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    RECT client{};
    GetClientRect(w, &client);
    // Without an inset the client area would begin at (30, 30), and the check that the frame keeps
    // its white could not hold.
    ASSERT_GT(origin.x, 30) << "a bordered window has a client inset";
    Paint(w, kBlue, false);
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    EXPECT_EQ(At(screen, origin.x, origin.y), kBlue);
    // The client rectangle starts at zero, so right - 1 and bottom - 1 are its last column and
    // row. One column further is the frame.
    EXPECT_EQ(At(screen, origin.x + client.right - 1, origin.y + client.bottom - 1), kBlue);
    EXPECT_EQ(At(screen, 30, 30), kWhite); // the frame was not painted over
    EXPECT_EQ(At(screen, origin.x + client.right, origin.y), kWhite);
}

TEST_F(GdiScreen, ForgottenWindowIsTransparentUntilPaintedAgain) {
    HWND w = Make({0, 0, 50, 50});
    Paint(w, kRed);
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 10, 10), kRed);
    kv::gdi::ForgetWindow(w);
    EXPECT_TRUE(kv::gdi::ScreenChanged());
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 10, 10), kWhite);
    // After a resize the window paints at its new size.
    Paint(w, kGreen);
    // FALSE asks for no repaint, so the test paints by itself afterwards. The point (70, 70) is
    // outside the old 50 by 50 window and inside the new 80 by 80 one.
    MoveWindow(w, 0, 0, 80, 80, FALSE);
    Paint(w, kGreen, false);
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 70, 70), kGreen);
}

// The shell's wait indicator is a window of its own (shell_ui tests): the
// composition draws no second one.
TEST_F(GdiScreen, WaitCursorAddsNothingOfItsOwnToTheComposition) {
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    // Held as a copy, so the second composition cannot alter what it is compared with. Composing
    // here also clears the changed state before the cursor is set.
    kv::Pixmap before = kv::gdi::ComposeScreen();
    HCURSOR old = SetCursor(wait);
    EXPECT_FALSE(kv::gdi::ScreenChanged());
    EXPECT_EQ(kv::gdi::ComposeScreen().pixels, before.pixels);
    SetCursor(old);
}

TEST_F(GdiScreen, WritesTheCompositionAsPng) {
    HWND w = Make({0, 0, 20, 20});
    Paint(w, kRed);
    // The process id keeps test runs going on at the same time from sharing a file.
    std::string path = ::testing::TempDir() + "gdi_screen-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(kv::gdi::WriteScreenPng(path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[8] = {};
    EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
    std::fclose(f);
    // A PNG file carries the letters PNG in bytes 1 to 3 of its signature.
    EXPECT_EQ(magic[1], 'P');
    EXPECT_EQ(magic[2], 'N');
    EXPECT_EQ(magic[3], 'G');
    std::remove(path.c_str());
    EXPECT_FALSE(kv::gdi::WriteScreenPng("/nonexistent-folder/x.png"));
}

} // namespace

namespace {

// Opaque windows are copied row by row: one partly off the screen, and one
// covering the whole screen over another (which then does not show), give
// the same pixels as blending would; a full-screen window left transparent
// still shows white and what lies beneath.
TEST_F(GdiScreen, OpaqueWindowsCopiedWhereTheyShow) {
    HWND below = Make({0, 0, 240, 320});
    // Of this window only x 0 to 59 and y 300 to 319 are on the screen. The probes at (60, 300)
    // and (59, 299) are one pixel past its visible right and top edges.
    HWND offscreen = Make({-40, 300, 60, 360});
    Paint(below, kRed);
    Paint(offscreen, kGreen);
    const kv::Pixmap& partly = kv::gdi::ComposeScreen();
    EXPECT_EQ(At(partly, 0, 319), kGreen);
    EXPECT_EQ(At(partly, 59, 300), kGreen);
    EXPECT_EQ(At(partly, 60, 300), kRed);
    EXPECT_EQ(At(partly, 59, 299), kRed);

    // Reaches past the screen on all four sides, so both its start and its end have to be cut when
    // it is copied.
    HWND cover = Make({-5, -5, 250, 330});
    Paint(cover, kBlue);
    const kv::Pixmap& covered = kv::gdi::ComposeScreen();
    for (POINT p : {POINT{0, 0}, POINT{239, 319}, POINT{10, 310}})
        EXPECT_EQ(At(covered, p.x, p.y), kBlue);

    // With cover and below gone, offscreen is the one painted window left. It must show through
    // the transparent window created next.
    DestroyWindow(cover);
    DestroyWindow(below);
    HWND clear = Make({0, 0, 240, 320}); // never painted: transparent
    (void)clear;
    const kv::Pixmap& through = kv::gdi::ComposeScreen();
    EXPECT_EQ(At(through, 100, 100), kWhite);
    EXPECT_EQ(At(through, 10, 310), kGreen);
}

} // namespace

namespace {

// The changed area is a few rectangles: neighbours and nested ones become
// one, rectangles whose bounds would cost more stay apart, parts off the
// screen are dropped, and a ninth joins the rectangle it grows least.
struct AreaCase {
    const char* name;
    std::vector<RECT> damaged;
    std::vector<RECT> expected; // in any order
};

bool SameRect(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

// A context that keeps drawing within what it drew before shows each
// drawing: after a composition, after its window moved, text and fills.
TEST_F(GdiScreen, AContextDrawingWhereItDrewBeforeShowsEveryDrawing) {
    HWND w = Make(RECT{10, 10, 110, 110});
    HDC dc = GetDC(w);
    auto fill = [dc](RECT r, COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    fill(RECT{0, 0, 100, 100}, kRed);
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 20, 20), kRed);
    fill(RECT{10, 10, 20, 20}, kGreen);
    EXPECT_TRUE(kv::gdi::ScreenChanged());
    EXPECT_EQ(At(kv::gdi::ComposeScreen(), 25, 25), kGreen);
    // Drawn, moved, then drawn within the same area of the window, with no
    // composition between.
    fill(RECT{0, 0, 100, 100}, kRed);
    SetWindowPos(w, nullptr, 120, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    fill(RECT{30, 30, 40, 40}, kBlue);
    const kv::Pixmap& moved = kv::gdi::ComposeScreen();
    EXPECT_EQ(At(moved, 155, 155), kBlue);
    EXPECT_EQ(At(moved, 125, 125), kRed);
    // Text drawn over the same place twice, a composition between.
    RECT box{0, 0, 100, 40};
    SetBkMode(dc, TRANSPARENT);
    for (COLORREF color : {kBlack, kWhite}) {
        fill(box, kGreen);
        kv::gdi::ComposeScreen();
        SetTextColor(dc, color);
        DrawTextW(dc, u"MMMM", -1, &box, DT_LEFT | DT_TOP | DT_SINGLELINE);
        ASSERT_TRUE(kv::gdi::ScreenChanged());
        const kv::Pixmap& screen = kv::gdi::ComposeScreen();
        int inked = 0;
        for (int y = 120; y < 160; ++y)
            for (int x = 120; x < 220; ++x)
                inked += At(screen, x, y) == color;
        EXPECT_GT(inked, 20);
    }
    ReleaseDC(w, dc);
}

TEST_F(GdiScreen, ChangedAreaKeepsAFewRectangles) {
    std::vector<RECT> nine, nineExpected;
    for (int i = 0; i < 9; ++i)
        nine.push_back(RECT{i * 25, 0, i * 25 + 10, 10});
    // The last two lie nearest: the ninth joins the eighth.
    nineExpected = {nine.begin(), nine.begin() + 7};
    // The eighth covers x 175 to 185 and the ninth 200 to 210, so their common bounds are 175 to
    // 210. The first seven stay as they were.
    nineExpected.push_back(RECT{175, 0, 210, 10});
    // In the scroll bar case the two areas are 100 * 10 = 1000 and 10 * 200 = 2000 pixels, while
    // their common bounds would take 100 * 200 = 20000, so they stay apart even though they
    // overlap.
    const AreaCase cases[] = {
        {"neighbour rows", {{0, 0, 100, 10}, {0, 10, 100, 20}}, {{0, 0, 100, 20}}},
        {"one within another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
        {"far apart",
         {{0, 0, 10, 10}, {100, 100, 110, 110}},
         {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        {"a row across a scroll bar",
         {{0, 50, 100, 60}, {90, 0, 100, 200}},
         {{0, 50, 100, 60}, {90, 0, 100, 200}}},
        {"partly off the screen",
         {{-10, -10, 20, 20}, {230, 310, 300, 400}},
         {{0, 0, 20, 20}, {230, 310, 240, 320}}},
        {"empty and wholly off the screen", {{5, 5, 5, 50}, {300, 0, 400, 10}}, {}},
        {"nine apart", nine, nineExpected},
    };
    for (const AreaCase& c : cases) {
        // Clears the damage of the case before, so that the area read below comes from this case
        // alone.
        kv::gdi::ComposeScreen();
        ASSERT_FALSE(kv::gdi::ScreenChanged()) << c.name;
        for (const RECT& r : c.damaged)
            kv::gdi::DamageScreen(r);
        kv::gdi::ScreenArea area = kv::gdi::DamagedScreenArea();
        // Damage that is empty or wholly off the screen must not mark the screen as changed.
        EXPECT_EQ(kv::gdi::ScreenChanged(), !c.expected.empty()) << c.name;
        ASSERT_EQ(area.count, int(c.expected.size())) << c.name;
        // The counts already match, so finding each expected rectangle, in whatever order, shows
        // that there is no extra one.
        for (const RECT& e : c.expected) {
            bool found = false;
            for (int i = 0; i < area.count; ++i)
                found = found || SameRect(area.rects[i], e);
            EXPECT_TRUE(found) << c.name << ": " << e.left << "," << e.top << "-" << e.right << ","
                               << e.bottom;
        }
    }
}

} // namespace
