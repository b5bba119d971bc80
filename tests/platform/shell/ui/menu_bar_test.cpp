// SHCreateMenuBar and CommandBar_Show: bars from resources, the empty bar,
// failures with their error codes, which bar is on screen.
#include "platform/shell/chrome.h"
#include "tests/platform/shell/ui/shell_ui_fixture.h"
#include "win32/commctrl.h"
#include "win32/internal/dump.h"
#include "win32/internal/hooks.h"
#include "win32/internal/host_loop.h"
#include "win32/resource.h"
#include "win32/shell.h"

namespace kv::test {
namespace {

// Creates menu bars through SHCreateMenuBar and checks their place, their buttons, the commands
// their owners receive and the error left by a failed call. Most tests go through CreateBar, then
// ask the shell for a button's screen rectangle and tap it. Which bar shows depends on the active
// window, so the order in which windows are created and activated matters. Commands from all
// recorder windows end up in one shared record.
constexpr UINT kProgramMenuBar = 144;

// Gives null when the call fails and leaves the last error for the caller to read.
HWND CreateBar(HWND parent, HINSTANCE instance, UINT id, DWORD flags = 0) {
    SHMENUBARINFO mbi{};
    mbi.cbSize = 36; // the device's size of the structure is accepted
    mbi.hwndParent = parent;
    mbi.dwFlags = flags;
    mbi.nToolBarId = id;
    mbi.hInstRes = instance;
    return SHCreateMenuBar(&mbi) ? mbi.hwndMB : nullptr;
}

// Returns the raw dump text, which the tests search for fragments, so they depend on the order and
// spacing of its fields.
std::string DumpOf(HWND hwnd) {
    DumpFields fields;
    SendMessageW(hwnd, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields));
    return fields.json;
}

TEST_F(ShellUiTest, ProgramMenuBarButtonsSendTheirCommands) {
    for (const ScreenKind& s : {kSmallScreen, kLargeScreen}) {
        UseScreen(s);
        // The record is shared by both passes, so the first screen's commands are dropped before
        // the second begins.
        Recorded() = Received{};
        HWND owner = Recorder(u"Main");
        HWND bar = CreateBar(owner, ProgramResources(), kProgramMenuBar);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(IsWindowVisible(bar));
        RECT r = WindowRectOf(bar);
        EXPECT_EQ(r.top, s.height - s.menuBar);
        EXPECT_EQ(r.bottom, s.height);
        EXPECT_EQ(r.right, s.width);
        std::string dump = DumpOf(bar);
        EXPECT_NE(dump.find(R"("command":1,"text":"OK")"), std::string::npos) << dump;
        EXPECT_NE(dump.find(R"("command":2,"text":"Cancel")"), std::string::npos) << dump;

        RECT ok{}, cancel{};
        ASSERT_TRUE(kv::shell::MenuBarButtonScreenRect(bar, IDOK, &ok));
        ASSERT_TRUE(kv::shell::MenuBarButtonScreenRect(bar, IDCANCEL, &cancel));
        EXPECT_LE(ok.right, cancel.left); // the separator keeps them apart
        // Tapped in the reverse of their order on the bar, so the recorded order shows that each
        // command comes from its own button.
        TapCentre(cancel);
        TapCentre(ok);
        EXPECT_EQ(Recorded().commands, (std::vector<UINT>{IDCANCEL, IDOK}));
        // The bar goes with its owner, as ActiveWindowsBarIsTheOneOnScreen shows, so the next
        // screen starts without it.
        DestroyWindow(owner);
    }
}

TEST_F(ShellUiTest, EmptyBarHasOnlyTheInputPanelButton) {
    HWND dialog = Recorder(u"Dialog");
    // The resource is not read for an empty bar, so a missing one is fine.
    HWND bar = CreateBar(dialog, ProgramResources(), 9999, SHCMBF_EMPTYBAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT r{};
    EXPECT_FALSE(kv::shell::MenuBarButtonScreenRect(bar, IDOK, &r));
    EXPECT_NE(DumpOf(bar).find(R"("buttons":[])"), std::string::npos);
    ASSERT_TRUE(kv::shell::MenuBarInputPanelButtonScreenRect(bar, &r));
    // The same button raises the panel and then lowers it, and the owner gets no command for
    // either tap.
    TapCentre(r);
    EXPECT_TRUE(kv::shell::InputPanelUp());
    TapCentre(r);
    EXPECT_FALSE(kv::shell::InputPanelUp());
    EXPECT_TRUE(Recorded().commands.empty());
}

TEST_F(ShellUiTest, MenuBarFailuresReportTheirCause) {
    HWND owner = Recorder(u"Main");
    // Announces two buttons, which take 4 + 28 = 32 bytes, but holds only 10 and ends inside the
    // first button.
    HINSTANCE truncated = RegisterImage(ResImage({{10, 200, Words({200, 2, 0xFFFE, 1, 4})}}));
    // Has the header alone, with a count of 65535 and no button behind it.
    HINSTANCE overlong = RegisterImage(ResImage({{10, 201, Words({201, 0xFFFF})}}));
    struct Case {
        const char* what;
        HWND parent;
        HINSTANCE instance;
        UINT id;
        bool inject;
        DWORD error;
    };
    const Case cases[] = {
        {"null parent", nullptr, ProgramResources(), kProgramMenuBar, false,
         ERROR_INVALID_PARAMETER},
        {"dead parent", reinterpret_cast<HWND>(uintptr_t(0x7777)), ProgramResources(),
         kProgramMenuBar, false, ERROR_INVALID_WINDOW_HANDLE},
        {"missing resource", owner, ProgramResources(), 999, false, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"truncated buttons", owner, truncated, 200, false, ERROR_INVALID_DATA},
        {"count beyond the data", owner, overlong, 201, false, ERROR_INVALID_DATA},
        {"injected failure", owner, ProgramResources(), kProgramMenuBar, true,
         ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const Case& c : cases) {
        // Set for every row, so the forced failure applies only to the row that asks for it.
        kv::win::SetMenuBarFailure(c.inject);
        // Compared after the call to show that a failure leaves no bar window behind.
        int before = CountWindowsOfClass(kv::shell::kMenuBarClass);
        SHMENUBARINFO mbi{};
        mbi.cbSize = sizeof mbi;
        mbi.hwndParent = c.parent;
        mbi.nToolBarId = c.id;
        mbi.hInstRes = c.instance;
        // Starts as a non-null value so that the null check below shows the call itself cleared
        // it.
        mbi.hwndMB = reinterpret_cast<HWND>(uintptr_t(1));
        SetLastError(0);
        EXPECT_FALSE(SHCreateMenuBar(&mbi)) << c.what;
        if (c.error == ERROR_RESOURCE_NAME_NOT_FOUND)
            EXPECT_NE(GetLastError(), DWORD(0)) << c.what; // as FindResourceW reports it
        else
            EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(mbi.hwndMB, nullptr) << c.what;
        EXPECT_EQ(CountWindowsOfClass(kv::shell::kMenuBarClass), before) << c.what;
    }
    // Switched off so that the last CreateBar can succeed with the same owner and resource that
    // failed in the final row.
    kv::win::SetMenuBarFailure(false);
    EXPECT_NE(CreateBar(owner, ProgramResources(), kProgramMenuBar), nullptr);
}

TEST_F(ShellUiTest, ActiveWindowsBarIsTheOneOnScreen) {
    HWND main = Recorder(u"Main");
    HWND mainBar = CreateBar(main, ProgramResources(), kProgramMenuBar);
    // With no bar of its own, the active page leaves its owner's bar on screen.
    HWND page = Recorder(u"Page", main); // owned, without a bar of its own
    ASSERT_EQ(GetActiveWindow(), page);
    EXPECT_TRUE(IsWindowVisible(mainBar));

    HWND other = Recorder(u"Other");
    // An unrelated window with its own bar takes over the screen, and the first bar is hidden, not
    // destroyed.
    HWND otherBar = CreateBar(other, ProgramResources(), kProgramMenuBar, SHCMBF_EMPTYBAR);
    ASSERT_EQ(GetActiveWindow(), other);
    EXPECT_TRUE(IsWindowVisible(otherBar));
    EXPECT_FALSE(IsWindowVisible(mainBar));

    SetActiveWindow(main);
    EXPECT_TRUE(IsWindowVisible(mainBar));
    EXPECT_FALSE(IsWindowVisible(otherBar));
    // Hides and shows the bar while its owner stays active, so the change comes from this call
    // alone.
    EXPECT_TRUE(CommandBar_Show(mainBar, FALSE));
    EXPECT_FALSE(IsWindowVisible(mainBar));
    EXPECT_TRUE(CommandBar_Show(mainBar, TRUE));
    EXPECT_TRUE(IsWindowVisible(mainBar));

    // Takes both the bar and the owned page with it.
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(mainBar));
    EXPECT_FALSE(IsWindow(page));
}

TEST_F(ShellUiTest, CommandBarShowOnOtherWindows) {
    HWND main = Recorder(u"Main");
    HWND other = Recorder(u"Other", main);
    // The call also works on an ordinary window that is no command bar.
    EXPECT_TRUE(CommandBar_Show(other, FALSE));
    EXPECT_FALSE(IsWindowVisible(other));
    EXPECT_TRUE(CommandBar_Show(other, TRUE));
    EXPECT_TRUE(IsWindowVisible(other));
    SetLastError(0);
    EXPECT_FALSE(CommandBar_Show(reinterpret_cast<HWND>(uintptr_t(0x7777)), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(ShellUiTest, HiddenBarWaitsForCommandBarShow) {
    HWND main = Recorder(u"Main");
    HWND bar = CreateBar(main, ProgramResources(), kProgramMenuBar, SHCMBF_HIDDEN);
    ASSERT_NE(bar, nullptr);
    // Its owner is active, but with SHCMBF_HIDDEN that is not enough to show the bar.
    EXPECT_FALSE(IsWindowVisible(bar));
    CommandBar_Show(bar, TRUE);
    EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(ShellUiTest, BarOfAWindowUnderAModalDialogSendsNothing) {
    HWND main = Recorder(u"Main");
    HWND bar = CreateBar(main, ProgramResources(), kProgramMenuBar);
    RECT ok{};
    ASSERT_TRUE(kv::shell::MenuBarButtonScreenRect(bar, IDOK, &ok));
    // A modal dialog disables its owner in this way. The bar itself stays enabled, so it is the
    // owner's state that must hold the command back.
    EnableWindow(main, FALSE);
    TapCentre(ok);
    EXPECT_TRUE(Recorded().commands.empty());
    // The same tap works once the owner is enabled, which shows that the place was right and only
    // the disabled owner stopped it.
    EnableWindow(main, TRUE);
    TapCentre(ok);
    EXPECT_EQ(Recorded().commands, std::vector<UINT>{IDOK});
}

} // namespace
} // namespace kv::test
