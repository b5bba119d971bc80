// SHInitDialog: full-screen sizing on both screens, the done button and the
// input panel flag.
#include "platform/shell/chrome.h"
#include "tests/platform/shell/ui/shell_ui_fixture.h"
#include "win32/internal/hooks.h"
#include "win32/internal/host_loop.h"
#include "win32/shell.h"

namespace kv::test {
namespace {

// Calls SHInitDialog with various flags and checks what follows: the dialog's rectangle, the done
// button, the input panel and the empty menu bar. Tests on this class run once per screen and call
// UseScreen before creating windows, because their expected rectangles are worked out from that
// screen's bar and panel heights. The other tests use the plain fixture. Commands sent to recorder
// windows collect in the one record that Recorded() returns, whichever window received them.
class InitDialogTest : public ShellUiTest, public testing::WithParamInterface<ScreenKind> {};

// The mask marks the flags member as filled in. The result is passed straight back, so callers
// assert it before looking at the dialog.
BOOL Init(HWND hwnd, DWORD flags) {
    SHINITDLGINFO info{SHIDIM_FLAGS, hwnd, flags};
    return SHInitDialog(&info);
}

TEST_P(InitDialogTest, FullScreenFillsTheSpaceBetweenTheBars) {
    UseScreen(GetParam());
    const ScreenKind& s = GetParam();
    struct Case {
        DWORD flags;
        bool sized;
    };
    const Case cases[] = {{0x1, false}, {0xD, true}, {SHIDIF_SIZEDLGFULLSCREEN, true}};
    for (const Case& c : cases) {
        RECT start{10, 20, 110, 120};
        HWND dialog = RecorderAt(start, u"Dialog", nullptr);
        ASSERT_TRUE(Init(dialog, c.flags));
        RECT r = WindowRectOf(dialog);
        // A sized dialog runs from the navigation bar's lower edge to the menu bar's upper edge
        // across the full width; an unsized one must keep its starting 10, 20, 110, 120.
        RECT expected = c.sized ? RECT{0, s.navigationBar, s.width, s.height - s.menuBar} : start;
        EXPECT_EQ(r.left, expected.left) << c.flags;
        EXPECT_EQ(r.top, expected.top) << c.flags;
        EXPECT_EQ(r.right, expected.right) << c.flags;
        EXPECT_EQ(r.bottom, expected.bottom) << c.flags;
        // Worked out from the flag bit rather than the table, so sizing alone must not bring a
        // done button.
        EXPECT_EQ(kv::shell::HasDoneButton(dialog), (c.flags & SHIDIF_DONEBUTTON) != 0) << c.flags;
    }
}

TEST_P(InitDialogTest, OtherSizingsLeaveRoomAsAsked) {
    UseScreen(GetParam());
    const ScreenKind& s = GetParam();
    HWND dialog = RecorderAt(RECT{10, 20, 110, 120}, u"Dialog", nullptr);
    ASSERT_TRUE(Init(dialog, SHIDIF_FULLSCREENNOMENUBAR));
    EXPECT_EQ(WindowRectOf(dialog).top, s.navigationBar);
    EXPECT_EQ(WindowRectOf(dialog).bottom, s.height);
    // The panel has to be up before the next call, whose expected bottom leaves room for it. It
    // stays up for the last call too, which must ignore it.
    SHSipPreference(dialog, SIP_UP);
    ASSERT_TRUE(Init(dialog, SHIDIF_SIZEDLG)); // above the raised input panel
    EXPECT_EQ(WindowRectOf(dialog).bottom, s.height - s.menuBar - s.inputPanel);
    ASSERT_TRUE(Init(dialog, SHIDIF_SIZEDLGFULLSCREEN)); // regardless of the panel
    EXPECT_EQ(WindowRectOf(dialog).bottom, s.height - s.menuBar);
}

TEST_P(InitDialogTest, ChromeIsPlacedForTheScreen) {
    UseScreen(GetParam());
    const ScreenKind& s = GetParam();
    HWND dialog = Recorder(u"Dialog");
    ASSERT_TRUE(Init(dialog, 0xD));
    // Raised after Init because 0xD lowers the panel, as SipDownFlagLowersTheInputPanel shows.
    SHSipPreference(dialog, SIP_UP);
    RECT nav = WindowRectOf(kv::shell::NavigationBarWindow());
    EXPECT_EQ(nav.top, 0);
    EXPECT_EQ(nav.bottom, s.navigationBar);
    EXPECT_EQ(nav.right, s.width);
    RECT panel = WindowRectOf(kv::shell::InputPanelWindow());
    // The panel stands on the menu bar, so its bottom is the bar's top and not the screen's edge.
    EXPECT_EQ(panel.bottom, s.height - s.menuBar);
    EXPECT_EQ(panel.bottom - panel.top, s.inputPanel);
    EXPECT_EQ(panel.right, s.width);
}

// The screen's width becomes the test name's suffix, and googletest needs these to be unique, so
// two screens of equal width could not both be listed.
INSTANTIATE_TEST_SUITE_P(Screens, InitDialogTest, testing::Values(kSmallScreen, kLargeScreen),
                         [](const auto& info) { return std::to_string(info.param.width); });

TEST_F(ShellUiTest, DoneButtonSendsIdokToTheActiveWindow) {
    HWND dialog = Recorder(u"With done");
    ASSERT_TRUE(Init(dialog, SHIDIF_DONEBUTTON));
    ASSERT_EQ(GetActiveWindow(), dialog);
    TapCentre(kv::shell::DoneButtonScreenRect());
    EXPECT_EQ(Recorded().commands, std::vector<UINT>{IDOK});
}

TEST_F(ShellUiTest, DoneButtonBelongsToTheWindowThatAskedForIt) {
    HWND withDone = Recorder(u"With done");
    ASSERT_TRUE(Init(withDone, SHIDIF_DONEBUTTON));
    // Creating this window makes it the active one, although withDone still exists and keeps its
    // button state.
    HWND without = Recorder(u"Without");
    ASSERT_TRUE(Init(without, SHIDIF_SIZEDLGFULLSCREEN));
    ASSERT_EQ(GetActiveWindow(), without);
    EXPECT_FALSE(kv::shell::HasDoneButton(without));
    TapCentre(kv::shell::DoneButtonScreenRect());
    EXPECT_TRUE(Recorded().commands.empty());

    // Sliding off the button before lifting the stylus cancels the tap.
    SetActiveWindow(withDone);
    RECT done = kv::shell::DoneButtonScreenRect();
    // Sent as separate events because TapCentre would lift the stylus where it went down.
    kv::win::InjectStylusDown(int(done.left + done.right) / 2, int(done.top + done.bottom) / 2);
    kv::win::InjectStylusMove(10, 10);
    kv::win::InjectStylusUp(10, 10);
    Pump();
    EXPECT_TRUE(Recorded().commands.empty());
}

TEST_F(ShellUiTest, DoneStateEndsWithTheWindow) {
    HWND dialog = Recorder(u"Dialog");
    ASSERT_TRUE(Init(dialog, SHIDIF_DONEBUTTON));
    ASSERT_TRUE(kv::shell::HasDoneButton(dialog));
    // The handle is dead after this, and the query must answer false for it.
    DestroyWindow(dialog);
    EXPECT_FALSE(kv::shell::HasDoneButton(dialog));
}

TEST_F(ShellUiTest, SipDownFlagLowersTheInputPanel) {
    HWND dialog = Recorder(u"Dialog");
    ASSERT_TRUE(SHSipPreference(dialog, SIP_UP));
    ASSERT_TRUE(kv::shell::InputPanelUp());
    // The done button flag alone must leave the panel up; only then does the lowering by 0xD mean
    // something.
    ASSERT_TRUE(Init(dialog, SHIDIF_DONEBUTTON));
    EXPECT_TRUE(kv::shell::InputPanelUp());
    ASSERT_TRUE(Init(dialog, 0xD));
    EXPECT_FALSE(kv::shell::InputPanelUp());
    EXPECT_FALSE(IsWindowVisible(kv::shell::InputPanelWindow()));
}

TEST_F(ShellUiTest, EmptyMenuFlagGivesTheDialogAnEmptyBar) {
    HWND dialog = Recorder(u"Dialog");
    int before = CountWindowsOfClass(kv::shell::kMenuBarClass);
    ASSERT_TRUE(Init(dialog, SHIDIF_DONEBUTTON | SHIDIF_EMPTYMENU));
    EXPECT_EQ(CountWindowsOfClass(kv::shell::kMenuBarClass), before + 1);
    HWND bar = nullptr;
    // Init gives back no bar handle, so the bar is found among the top-level windows by its owner.
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetWindow(h, GW_OWNER) == dialog)
            bar = h;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT r{};
    EXPECT_FALSE(kv::shell::MenuBarButtonScreenRect(bar, IDOK, &r));
}

TEST_F(ShellUiTest, InitDialogRejectsBadArguments) {
    // Cleared first so that an older error code cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(SHInitDialog(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SHINITDLGINFO info{SHIDIM_FLAGS, reinterpret_cast<HWND>(uintptr_t(0x7777)), 0xD};
    SetLastError(0);
    EXPECT_FALSE(SHInitDialog(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

} // namespace
} // namespace kv::test
