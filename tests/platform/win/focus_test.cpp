// Focus notifications and activation.
#include <gtest/gtest.h>

#include "tests/platform/win/test_windows.h"

using namespace wintest;

namespace {

// Drives focus and activation through SetFocus, ShowWindow, EnableWindow, DestroyWindow and
// SetForegroundWindow, then checks who ends up with them. Where the order of notifications
// matters, a handler or the fixture's log records them while they arrive. Creating a visible popup
// already activates it, so the order of the Make calls decides which window each test starts from.
class Focus : public WindowTest {};

TEST_F(Focus, SetFocusSendsKillFocusThenSetFocusWithTheOtherWindow) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE);
    HWND a = Make("a", WS_CHILD | WS_VISIBLE, main);
    HWND b = Make("b", WS_CHILD | WS_VISIBLE, main);
    SetFocus(a);
    std::vector<std::string> seen;
    // GetFocus is read inside the handler, which shows that the focus has already moved to b when
    // a is told of its loss. Returning nullopt leaves the message unanswered, so the recorder only
    // observes.
    auto record = [&](HWND self, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
            seen.push_back(NameOf(self) + (msg == WM_SETFOCUS ? " gets from " : " loses to ") +
                           NameOf(reinterpret_cast<HWND>(wParam)) + " focus=" + NameOf(GetFocus()));
        return std::nullopt;
    };
    OnMessage(a, record);
    OnMessage(b, record);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(seen, (std::vector<std::string>{"a loses to b focus=b", "b gets from a focus=b"}));
    EXPECT_EQ(GetFocus(), b);
    // Cleared so that a repeated SetFocus on the same window has to leave the list empty.
    seen.clear();
    SetFocus(b);
    EXPECT_TRUE(seen.empty()) << "focusing the focus again sends nothing";
}

TEST_F(Focus, HidingOrDestroyingTheFocusMovesIt) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE);
    HWND a = Make("a", WS_CHILD | WS_VISIBLE, main);
    SetFocus(a);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), main) << "a hidden child hands the focus to its parent";
    HWND b = Make("b", WS_CHILD | WS_VISIBLE, main);
    SetFocus(b);
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), main);
    // Main has no parent to take the focus over, unlike the hidden child above, so nothing holds
    // it afterwards.
    EnableWindow(main, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window keeps no focus";
}

TEST_F(Focus, ActivationSendsWmActivateToBothAndMovesTheFocus) {
    Watch({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
    HWND one = Make("one", WS_POPUP | WS_VISIBLE);
    HWND two = Make("two", WS_POPUP);
    // Drops what creating the two windows logged, since making one visible has already activated
    // it. What remains comes from ShowWindow alone.
    ClearLog();
    ShowWindow(two, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), two);
    EXPECT_EQ(GetFocus(), two);
    // Both windows hear of the activation before the focus moves, and the window that loses comes
    // first in each pair.
    EXPECT_EQ(Log(), (std::vector<std::string>{"one:WM_ACTIVATE", "two:WM_ACTIVATE",
                                               "one:WM_KILLFOCUS", "two:WM_SETFOCUS"}));
    ClearLog();
    ShowWindow(two, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), one) << "the next visible window takes over";
    EXPECT_EQ(GetFocus(), one);
}

TEST_F(Focus, SetFocusOnAControlOfAnInactiveWindowActivatesItWithoutDetours) {
    HWND one = Make("one", WS_POPUP | WS_VISIBLE);
    HWND two = Make("two", WS_POPUP | WS_VISIBLE);
    HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, one);
    EXPECT_EQ(GetActiveWindow(), two);
    // Watching starts after the windows exist, so the focus changes caused by their creation stay
    // out of the log.
    Watch({WM_SETFOCUS});
    SetFocus(edit);
    EXPECT_EQ(GetActiveWindow(), one);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Log(), (std::vector<std::string>{"edit:WM_SETFOCUS"}))
        << "the window itself never had the focus on the way";
}

TEST_F(Focus, HidingTheActiveWindowReturnsToItsOwnerAndNeverToANoActivateWindow) {
    HWND bar = Make("bar", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 10, 10}, 0, WS_EX_NOACTIVATE);
    HWND owner = Make("owner", WS_POPUP | WS_VISIBLE);
    HWND other = Make("other", WS_POPUP | WS_VISIBLE);
    HWND popup = Make("popup", WS_POPUP | WS_VISIBLE, owner);
    EXPECT_NE(GetActiveWindow(), bar);
    // Other was created after owner, yet owner is activated: ownership counts before the order of
    // creation.
    ShowWindow(popup, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    ShowWindow(owner, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), other);
    // By now popup and owner are hidden too, so bar is the one visible window left and its
    // WS_EX_NOACTIVATE style rules it out.
    ShowWindow(other, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr) << "the no-activate bar is not chosen";
}

TEST_F(Focus, ForegroundOfAWindowDisabledUnderAPopupGoesToThePopup) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE);
    HWND modal = Make("modal", WS_POPUP | WS_VISIBLE, main);
    HWND other = Make("other", WS_POPUP | WS_VISIBLE);
    EnableWindow(main, FALSE);
    EXPECT_EQ(GetActiveWindow(), other);
    // The call succeeds although main itself stays inactive, because the enabled popup that main
    // owns is activated in its place.
    EXPECT_TRUE(SetForegroundWindow(main));
    EXPECT_EQ(GetActiveWindow(), modal);
}

} // namespace
