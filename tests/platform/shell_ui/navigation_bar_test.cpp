// The navigation bar on the composed screen: dark blue, the active window's
// title in white, the round "ok" button for windows with the done button.
#include "platform/shell/chrome.h"
#include "tests/platform/shell_ui/shell_ui_fixture.h"
#include "win32/internal/dump.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/shell.h"

namespace kv::test {
namespace {

// Opaque dark blue as the composed screen stores it, with alpha in the top byte. Its red and green
// are 0, so the bare bar adds nothing to a count of white pixels.
constexpr uint32_t kDarkBlue = 0xFF000080;

// Each channel must be above 0xC0, which takes in the nearly white edges of smoothed text but not
// a grey of exactly 0xC0.
bool Whitish(uint32_t p) {
    return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
}

// White pixels of the composed screen inside r.
int WhitePixels(const RECT& r) {
    // Paints still in the queue must run before the screen is composed, or the count would show
    // the state before the last change.
    Pump();
    const Pixmap& screen = kv::gdi::ComposeScreen();
    int count = 0;
    // The loops stop at the screen's lower and right edges but not at the upper and left ones, so
    // r must not start at negative coordinates.
    for (int y = int(r.top); y < int(r.bottom) && y < screen.height; ++y)
        for (int x = int(r.left); x < int(r.right) && x < screen.width; ++x)
            count += Whitish(screen.at(x, y));
    return count;
}

std::string DumpOf(HWND hwnd) {
    // A local is enough here: SendMessageW returns after the window has handled the message, so
    // the JSON is complete by then.
    DumpFields fields;
    SendMessageW(hwnd, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields));
    return fields.json;
}

TEST_F(ShellUiTest, NavigationBarShowsTheActiveWindowsTitle) {
    for (const ScreenKind& s : {kSmallScreen, kLargeScreen}) {
        UseScreen(s);
        HWND untitled = Recorder(u"");
        // The left half of the bar, so that white things drawn on the right don't count as title.
        RECT titleArea{0, 0, s.width / 2, s.navigationBar};
        EXPECT_EQ(WhitePixels(titleArea), 0);
        const Pixmap& screen = kv::gdi::ComposeScreen();
        EXPECT_EQ(screen.at(s.width / 2, 1), kDarkBlue);
        EXPECT_EQ(screen.at(s.width / 2, s.navigationBar - 1), kDarkBlue);

        HWND titled = Recorder(u"Options");
        // Kept as a measure for the longer title below, which must light more pixels than
        // "Options" did.
        int options = WhitePixels(titleArea);
        EXPECT_GT(options, 10);
        EXPECT_NE(DumpOf(kv::shell::NavigationBarWindow()).find(R"("title":"Options")"),
                  std::string::npos);

        // No window is activated here, so the bar has to notice the change of text alone.
        SetWindowTextW(titled, u"Select file and folder");
        EXPECT_GT(WhitePixels(titleArea), options);
        // The titled window still exists, so an empty bar shows that the title follows activation
        // and not the newest window.
        SetActiveWindow(untitled);
        EXPECT_EQ(WhitePixels(titleArea), 0);
        DestroyWindow(titled);
        DestroyWindow(untitled);
    }
}

TEST_F(ShellUiTest, DoneButtonIsDrawnOnlyForWindowsThatHaveIt) {
    HWND plain = Recorder(u"Plain");
    // Taken once while the plain window is active and used for both windows, so the three counts
    // cover the same pixels.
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
    EXPECT_EQ(screen.at(int(done.left), int(done.top)), kDarkBlue);
    SetActiveWindow(plain);
    EXPECT_EQ(WhitePixels(done), 0);
}

TEST_F(ShellUiTest, WaitIndicatorFollowsTheWaitCursor) {
    HWND window = Recorder(u"Busy");
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The shell is told of the new cursor explicitly, before its indicator window is looked up and
    // again after the arrow returns.
    kv::shell::CursorChanged();
    HWND indicator = kv::shell::WaitIndicatorWindow();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(IsWindowVisible(indicator));
    RECT r = WindowRectOf(indicator);
    // Equal margins on both sides: on a screen 480 wide, a window from 200 to 280 gives 480. The
    // next check does the same for the height.
    EXPECT_EQ(r.left + r.right, screen_.width);
    EXPECT_EQ(r.top + r.bottom, screen_.height);
    // Taps go through it to the window below.
    EXPECT_EQ(WindowFromPoint(POINT{screen_.width / 2, screen_.height / 2}), window);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    kv::shell::CursorChanged();
    EXPECT_FALSE(IsWindowVisible(indicator));
}

} // namespace
} // namespace kv::test
