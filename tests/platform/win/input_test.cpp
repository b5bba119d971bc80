// Stylus and keys: where they go, capture, disabled windows and Ctrl.
#include <gtest/gtest.h>

#include "tests/platform/win/test_windows.h"

using namespace wintest;

namespace {

// Injects stylus and key input and records where it lands, in which coordinates and with which key
// flags. Track hooks a window so that its button messages become Hit entries, Tap injects a down
// and an up and then runs the loop, and the tests compare the collected hits. Key tests use the
// fixture's message log instead. The hits pile up over several taps, so a test clears them or
// indexes past the earlier ones.
struct Hit {
    std::string window;
    UINT msg;
    int x, y;
    WPARAM keys;
    bool operator==(const Hit&) const = default;
};

// The handlers installed by Track write to this fixture's list, so windows hooked in one test
// share a single sequence and their relative order can be checked.
class Input : public WindowTest {
  protected:
    std::vector<Hit> hits;
    void Track(HWND hwnd) {
        OnMessage(
            hwnd,
            [this](HWND self, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                // The GET_X_LPARAM and GET_Y_LPARAM macros keep the sign, which matters under
                // capture, where a point left of or above the window has negative coordinates.
                if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)
                    hits.push_back(
                        Hit{NameOf(self), msg, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam});
                return std::nullopt;
            });
    }
    void Tap(int x, int y) {
        kv::win::InjectStylusDown(x, y);
        kv::win::InjectStylusUp(x, y);
        // The hits are complete only after the loop has run, so nothing may be compared before
        // this.
        RunLoop();
    }
};

TEST_F(Input, ATapGoesToTheWindowUnderItInClientCoordinates) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, {10, 10, 210, 210});
    HWND button = Make("button", WS_CHILD | WS_VISIBLE, main, {20, 30, 60, 50}, 5);
    Track(main);
    Track(button);
    // The screen point is 36,46. Taking off the window's origin of 10 and the border of 1 leaves
    // 25,35 in main's client area, and the button's origin at 20,30 leaves 5,5.
    Tap(10 + 1 + 25, 10 + 1 + 35);
    EXPECT_EQ(hits, (std::vector<Hit>{{"button", WM_LBUTTONDOWN, 5, 5, MK_LBUTTON},
                                      {"button", WM_LBUTTONUP, 5, 5, 0}}));
    hits.clear();
    // Here 15 less the origin of 10 and the border of 1 gives 4, outside the button.
    Tap(15, 15);
    EXPECT_EQ(hits, (std::vector<Hit>{{"main", WM_LBUTTONDOWN, 4, 4, MK_LBUTTON},
                                      {"main", WM_LBUTTONUP, 4, 4, 0}}));
}

TEST_F(Input, TheUpGoesToTheWindowThatGotTheDownOrToTheCapture) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 200});
    HWND a = Make("a", WS_CHILD | WS_VISIBLE, main, {0, 0, 50, 50});
    HWND b = Make("b", WS_CHILD | WS_VISIBLE, main, {100, 100, 150, 150});
    Track(a);
    Track(b);
    kv::win::InjectStylusDown(10, 10);
    kv::win::InjectStylusUp(120, 120);
    RunLoop();
    ASSERT_EQ(hits.size(), 2u);
    // The point lies over b and far outside a's 50 by 50 area, but a got the down, so the up
    // follows it in a's coordinates.
    EXPECT_EQ(hits[1], (Hit{"a", WM_LBUTTONUP, 120, 120, 0}));
    hits.clear();
    SetCapture(b);
    Tap(10, 10);
    EXPECT_EQ(hits[0].window, "b");
    // The tap is over a at x 10, but the capture sends it to b, whose left edge is at 100: 10 -
    // 100 = -90.
    EXPECT_EQ(hits[0].x, -90);
    ReleaseCapture();
}

TEST_F(Input, DisabledWindowsAndOwnersUnderAModalPopupGetNothing) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 200});
    HWND off = Make("off", WS_CHILD | WS_VISIBLE | WS_DISABLED, main, {0, 0, 50, 50});
    HWND inner = Make("inner", WS_CHILD | WS_VISIBLE, main, {100, 0, 150, 50});
    Track(main);
    Track(off);
    Track(inner);
    // The point lies in the disabled child. Main is tracked as well, so the empty list also shows
    // that the tap is not passed on to the parent.
    Tap(10, 10);
    EXPECT_TRUE(hits.empty());
    Make("modal", WS_POPUP | WS_VISIBLE, main, {0, 100, 200, 200});
    EnableWindow(main, FALSE);
    // The point is outside the modal popup and inside inner, which is itself enabled, so the
    // disabled main is what blocks it.
    Tap(120, 10);
    EXPECT_TRUE(hits.empty());
}

TEST_F(Input, TransparentWindowsLetTheTapThrough) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 200});
    HWND group = Make("group", WS_CHILD | WS_VISIBLE, main, {0, 0, 200, 200});
    HWND radio = Make("radio", WS_CHILD | WS_VISIBLE, main, {10, 10, 60, 30});
    OnMessage(group, [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The group covers the radio's whole rectangle. Answering HTTRANSPARENT makes the hit test
        // look on for another window under the point.
        if (msg == WM_NCHITTEST)
            return HTTRANSPARENT;
        return std::nullopt;
    });
    Track(radio);
    Tap(20, 20);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].window, "radio");
}

TEST_F(Input, ATapOnAnInactiveWindowActivatesIt) {
    HWND one = Make("one", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
    HWND two = Make("two", WS_POPUP | WS_VISIBLE, nullptr, {100, 0, 200, 100});
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, one, {0, 0, 50, 50});
    EXPECT_EQ(GetActiveWindow(), two);
    Track(child);
    Tap(10, 10);
    EXPECT_EQ(GetActiveWindow(), one);
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(Input, CtrlHeldDownAddsMkControlUntilReleased) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
    Track(main);
    keybd_event(VK_CONTROL, 0, 0, 0);
    // The top bit of the result means the key is down, which makes the signed value negative.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    Tap(5, 5);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    Tap(5, 5);
    ASSERT_EQ(hits.size(), 4u);
    // The first two hits are the tap with Ctrl held and the last two the tap after its release. An
    // up carries no MK_LBUTTON, as the stylus has left by then.
    EXPECT_EQ(hits[0].keys, WPARAM(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(hits[1].keys, WPARAM(MK_CONTROL));
    EXPECT_EQ(hits[2].keys, WPARAM(MK_LBUTTON));
    EXPECT_EQ(hits[3].keys, WPARAM(0));
}

TEST_F(Input, KeysGoToTheFocusOrElseTheActiveWindow) {
    Watch({WM_KEYDOWN, WM_KEYUP});
    HWND main = Make("main", WS_POPUP | WS_VISIBLE);
    HWND edit = Make("edit", WS_CHILD | WS_VISIBLE, main);
    SetFocus(edit);
    kv::win::InjectKey(VK_DELETE, true);
    kv::win::InjectKey(VK_DELETE, false);
    RunLoop();
    // Takes the focus away from edit while main stays active, so the next key has to fall back to
    // main.
    SetFocus(nullptr);
    kv::win::InjectKey(VK_HOME, true);
    RunLoop();
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"edit:WM_KEYDOWN", "edit:WM_KEYUP", "main:WM_KEYDOWN"}));
}

} // namespace
