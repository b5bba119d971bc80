// The navigation bar on the composed screen: a blue gradient, the Start
// flag, the active window's title in white, the clock, the round "ok"
// button for windows with the done button.
#include <string>

#include "platform/shell/chrome.h"
#include "tests/platform/shell/ui/shell_ui_fixture.h"
#include "win32/internal/dump.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/shell.h"

namespace kv::test {
namespace {

uint32_t Argb(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}

bool Bluish(uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return b > r + 60 && b > g + 40;
}

bool Whitish(uint32_t p) {
    return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
}

// White pixels of the composed screen inside r.
int WhitePixels(const RECT& r) {
    Pump();
    const Pixmap& screen = kv::gdi::ComposeScreen();
    int count = 0;
    for (int y = int(r.top); y < int(r.bottom) && y < screen.height; ++y)
        for (int x = int(r.left); x < int(r.right) && x < screen.width; ++x)
            count += Whitish(screen.at(x, y));
    return count;
}

std::string DumpOf(HWND hwnd) {
    DumpFields fields;
    SendMessageW(hwnd, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields));
    return fields.json;
}

TEST_F(ShellUiTest, NavigationBarShowsTheActiveWindowsTitle) {
    for (const ScreenKind& s : {kSmallScreen, kLargeScreen}) {
        UseScreen(s);
        HWND untitled = Recorder(u"");
        RECT titleArea{0, 0, s.width / 2, s.navigationBar};
        EXPECT_EQ(WhitePixels(titleArea), 0);
        const Pixmap& screen = kv::gdi::ComposeScreen();
        // Lighter at the top than at the bottom.
        EXPECT_EQ(screen.at(s.width / 2, 0), Argb(kv::shell::kNavigationBarTopColor));
        EXPECT_EQ(screen.at(s.width / 2, s.navigationBar - 1),
                  Argb(kv::shell::kNavigationBarBottomColor));

        HWND titled = Recorder(u"Options");
        int options = WhitePixels(titleArea);
        EXPECT_GT(options, 10);
        EXPECT_NE(DumpOf(kv::shell::NavigationBarWindow()).find(R"("title":"Options")"),
                  std::string::npos);

        SetWindowTextW(titled, u"Select file and folder");
        EXPECT_GT(WhitePixels(titleArea), options);
        SetActiveWindow(untitled);
        EXPECT_EQ(WhitePixels(titleArea), 0);
        DestroyWindow(titled);
        DestroyWindow(untitled);
    }
}

TEST_F(ShellUiTest, DoneButtonIsDrawnOnlyForWindowsThatHaveIt) {
    HWND plain = Recorder(u"Plain");
    RECT done = kv::shell::DoneButtonScreenRect();
    EXPECT_EQ(WhitePixels(done), 0);
    HWND dialog = Recorder(u"Dialog");
    SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 0xD};
    SHInitDialog(&info);
    int withDone = WhitePixels(done);
    EXPECT_GT(withDone, 10);
    // A round button: its corners stay blue.
    Pump();
    const Pixmap& screen = kv::gdi::ComposeScreen();
    EXPECT_TRUE(Bluish(screen.at(int(done.left), int(done.top))));
    SetActiveWindow(plain);
    EXPECT_EQ(WhitePixels(done), 0);
}

// The Start flag's four panes at the left of the bar, on both screens.
TEST_F(ShellUiTest, NavigationBarShowsTheStartFlag) {
    for (const ScreenKind& s : {kSmallScreen, kLargeScreen}) {
        UseScreen(s);
        HWND window = Recorder(u"Flag");
        Pump();
        const Pixmap& screen = kv::gdi::ComposeScreen();
        int scale = s.dpi / 96;
        for (COLORREF pane : kv::shell::kStartFlagColors) {
            int count = 0;
            for (int y = 0; y < s.navigationBar; ++y)
                for (int x = 0; x < 26 * scale; ++x)
                    count += screen.at(x, y) == Argb(pane);
            EXPECT_GE(count, 30 * scale * scale) << "pane " << std::hex << pane;
        }
        DestroyWindow(window);
    }
}

// Latin titles in Tahoma's own bold face (wider than the regular one);
// Japanese ones in IPA Gothic without a bold made up from its regular face.
TEST_F(ShellUiTest, TitlesUseRealFacesWithoutSyntheticBold) {
    HDC dc = GetDC(nullptr);
    auto width = [&](HFONT font, LPCWSTR text) {
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text, int(std::u16string(text).size()), &size);
        SelectObject(dc, old);
        return int(size.cx);
    };
    const WCHAR latin[] = u"Select file";
    EXPECT_GT(width(kv::shell::paint::TitleFont(latin, 24), latin),
              width(kv::shell::paint::ChromeFont(24, false), latin));
    const WCHAR japanese[] = u"ｵﾌﾟｼｮﾝ";
    HFONT title = kv::shell::paint::TitleFont(japanese, 24);
    LOGFONTW lf{};
    GetObjectW(title, sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"IPAGothic");
    ReleaseDC(nullptr, dc);
}

TEST_F(ShellUiTest, WaitIndicatorFollowsTheWaitCursor) {
    HWND window = Recorder(u"Busy");
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    kv::shell::CursorChanged();
    HWND indicator = kv::shell::WaitIndicatorWindow();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(IsWindowVisible(indicator));
    RECT r = WindowRectOf(indicator);
    EXPECT_EQ(r.left + r.right, screen_.width);
    EXPECT_EQ(r.top + r.bottom, screen_.height);
    // Taps go through it to the window below.
    EXPECT_EQ(WindowFromPoint(POINT{screen_.width / 2, screen_.height / 2}), window);
    // The screen shows the spinner as the indicator drew it, nothing over it.
    Pump();
    const Pixmap& screen = kv::gdi::ComposeScreen();
    HDC dc = GetWindowDC(indicator);
    int differing = 0, coloured = 0;
    for (int y = 0; y < int(r.bottom - r.top); ++y)
        for (int x = 0; x < int(r.right - r.left); ++x) {
            uint32_t shown = screen.at(int(r.left) + x, int(r.top) + y);
            differing += shown != Argb(GetPixel(dc, x, y));
            coloured += !Whitish(shown);
        }
    ReleaseDC(indicator, dc);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coloured * 2, int((r.right - r.left) * (r.bottom - r.top))) << "the spinner's disc";
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    kv::shell::CursorChanged();
    EXPECT_FALSE(IsWindowVisible(indicator));
}

} // namespace
} // namespace kv::test
