// Parents, owners, z-order and the order in which windows are destroyed.
#include <gtest/gtest.h>

#include "tests/platform/win/test_windows.h"

using namespace wintest;

namespace {

// Checks the window tree: who is parent or owner of whom, the z-order, geometry, lookup by class
// or name, and what is left after a window is destroyed. Children walks the siblings from the
// topmost down, so comparing its list with an expected one checks membership and z-order together;
// TopLevels does the same for the desktop's children. The tests build small trees with Make,
// change them, and compare the lists, the active window or the log of watched messages.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back(c);
    return out;
}

std::vector<HWND> TopLevels() {
    return Children(GetDesktopWindow());
}

class WindowTree : public WindowTest {};

// The page is a popup whose given parent is a child window. Its owner becomes the top-level window
// above that child, so GetParent names main although the page is not a child of it.
TEST_F(WindowTree, PopupWithAParentIsOwnedByItsTopLevelWindow) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE);
    HWND tab = Make("tab", WS_CHILD | WS_VISIBLE, main, {0, 0, 50, 20}, 1053);
    HWND page = Make("page", WS_POPUP | WS_BORDER, tab);
    EXPECT_EQ(GetParent(tab), main);
    EXPECT_EQ(GetParent(page), main) << "a popup's parent is its owner";
    EXPECT_EQ(GetWindow(page, GW_OWNER), main);
    EXPECT_FALSE(IsChild(main, page));
    EXPECT_TRUE(IsChild(main, tab));
    EXPECT_EQ(GetDlgItem(main, 1053), tab);
    EXPECT_EQ(GetDlgCtrlID(tab), 1053);
    EXPECT_EQ(GetWindowLongPtrW(tab, GWL_ID), 1053);
}

TEST_F(WindowTree, NewChildrenGoBelowTheirSiblings) {
    HWND parent = Make("parent", WS_POPUP | WS_VISIBLE);
    HWND first = Make("first", WS_CHILD | WS_VISIBLE, parent);
    HWND second = Make("second", WS_CHILD | WS_VISIBLE, parent);
    HWND third = Make("third", WS_CHILD | WS_VISIBLE, parent);
    EXPECT_EQ(Children(parent), (std::vector<HWND>{first, second, third}));
    // The first created is on top, so it gets the tap where they overlap.
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), first);
    // The second argument is the window to go behind, or a constant for either end. HWND_TOP puts
    // third first, and passing first puts it directly below that one.
    SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Children(parent), (std::vector<HWND>{third, first, second}));
    SetWindowPos(third, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Children(parent), (std::vector<HWND>{first, second, third}));
    SetWindowPos(third, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Children(parent), (std::vector<HWND>{first, third, second}));
}

// Unlike children, a new top-level window goes on top of the others. Activating the owner raises
// it above other, and its owned window moves along to stay above it.
TEST_F(WindowTree, OwnedWindowsStayAboveTheirOwnerWhenItIsActivated) {
    HWND owner = Make("owner", WS_POPUP | WS_VISIBLE);
    HWND owned = Make("owned", WS_POPUP | WS_VISIBLE, owner);
    HWND other = Make("other", WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(TopLevels(), (std::vector<HWND>{other, owned, owner}));
    SetForegroundWindow(owner);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(TopLevels(), (std::vector<HWND>{owned, owner, other}));
}

// The order is owned, owner, other to begin with and must stay so: the owned window can sink no
// further than just above its owner, and the owner is not pulled down with it.
TEST_F(WindowTree, AnOwnedWindowSentToTheBottomStaysAboveItsOwner) {
    HWND other = Make("other", WS_POPUP | WS_VISIBLE);
    HWND owner = Make("owner", WS_POPUP | WS_VISIBLE);
    HWND owned = Make("owned", WS_POPUP | WS_VISIBLE, owner);
    SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(TopLevels(), (std::vector<HWND>{owned, owner, other}));
}

// Both pages cover the point 20,60, so the hit test tells which is in front. Showing page a, which
// is visible already, must still raise and activate it.
TEST_F(WindowTree, ShowWindowBringsAnExistingPopupToTheFront) {
    HWND dialog = Make("dialog", WS_POPUP | WS_VISIBLE);
    HWND pageA = Make("a", WS_POPUP, dialog);
    HWND pageB = Make("b", WS_POPUP, dialog);
    SetWindowPos(pageA, HWND_TOP, 10, 50, 100, 100, SWP_SHOWWINDOW);
    SetWindowPos(pageB, HWND_TOP, 10, 50, 100, 100, SWP_SHOWWINDOW);
    EXPECT_EQ(GetActiveWindow(), pageB);
    EXPECT_EQ(WindowFromPoint(POINT{20, 60}), pageB);
    ShowWindow(pageA, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), pageA);
    EXPECT_EQ(WindowFromPoint(POINT{20, 60}), pageA);
    EXPECT_EQ(GetParent(pageA), dialog);
}

// The log fixes the whole order: owned windows go completely first, then WM_DESTROY runs from the
// parent down to the grandchild, and WM_NCDESTROY comes back up from the innermost. A parent
// handling WM_DESTROY can therefore still use its children.
TEST_F(WindowTree, DestroyTakesOwnedWindowsFirstThenTheWindowThenItsChildren) {
    Watch({WM_DESTROY, WM_NCDESTROY});
    HWND main = Make("main", WS_POPUP | WS_VISIBLE);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, main);
    HWND grandchild = Make("grandchild", WS_CHILD | WS_VISIBLE, child);
    HWND owned = Make("owned", WS_POPUP | WS_VISIBLE, main);
    bool childAliveInParentsDestroy = false;
    OnMessage(main, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_DESTROY)
            childAliveInParentsDestroy = IsWindow(child) && IsWindow(grandchild);
        return std::nullopt;
    });
    EXPECT_TRUE(DestroyWindow(main));
    EXPECT_EQ(Log(), (std::vector<std::string>{"owned:WM_DESTROY", "owned:WM_NCDESTROY",
                                               "main:WM_DESTROY", "child:WM_DESTROY",
                                               "grandchild:WM_DESTROY", "grandchild:WM_NCDESTROY",
                                               "child:WM_NCDESTROY", "main:WM_NCDESTROY"}));
    EXPECT_TRUE(childAliveInParentsDestroy);
    for (HWND h : {main, child, grandchild, owned})
        EXPECT_FALSE(IsWindow(h));
    // A second call on the same handle finds no window and reports failure.
    EXPECT_FALSE(DestroyWindow(main));
    EXPECT_TRUE(TopLevels().empty());
}

// The window found last is remembered: a destroyed one, used just before,
// must not be reached through its handle, nor a handle given again.
TEST_F(WindowTree, ADestroyedWindowUsedLastIsReachedNoMore) {
    std::vector<HWND> gone;
    HWND main = Make("main", WS_POPUP | WS_VISIBLE);
    // Each round makes a child, uses it and destroys it, so that the window used last is the one
    // that has just gone. Fifty rounds give an early reuse of handles the chance to show.
    for (int i = 0; i < 50; ++i) {
        HWND child = Make("child", WS_CHILD | WS_VISIBLE, main, {0, 0, 20, 20}, 100 + i);
        for (HWND old : gone)
            EXPECT_NE(child, old);
        // The call returns the former value; 0 shows that nothing was carried over from the child
        // before.
        EXPECT_EQ(SetWindowLongPtrW(child, GWL_USERDATA, 7 + i), 0);
        EXPECT_EQ(GetWindowLongPtrW(child, GWL_USERDATA), 7 + i);
        bool aliveInNcDestroy = false;
        OnMessage(child, [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (msg == WM_NCDESTROY)
                aliveInNcDestroy = IsWindow(h) && GetWindowLongPtrW(h, GWL_USERDATA) == 7 + i;
            return std::nullopt;
        });
        EXPECT_TRUE(DestroyWindow(child));
        EXPECT_TRUE(aliveInNcDestroy);
        EXPECT_FALSE(IsWindow(child));
        // From here on the old handle must behave like an unknown one: calls return 0 and the
        // parent no longer finds the id.
        EXPECT_EQ(GetWindowLongPtrW(child, GWL_USERDATA), 0);
        EXPECT_EQ(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_EQ(GetDlgItem(main, 100 + i), nullptr);
        gone.push_back(child);
    }
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(DestroyWindow(main));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(DestroyWindow(main));
}

// The tap lands on the button, whose handler destroys the parent and with it the button itself
// while the button's procedure is still running. The handler answers straight away and does not
// use the window again, and the loop has to carry on after the dispatch.
TEST_F(WindowTree, DestroyWindowInsideItsOwnHandlerIsSafe) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE);
    HWND button = Make("button", WS_CHILD | WS_VISIBLE, main, {0, 0, 20, 20}, 7);
    OnMessage(button, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_LBUTTONUP) {
            DestroyWindow(main);
            return 0;
        }
        return std::nullopt;
    });
    kv::win::InjectStylusDown(5, 5);
    kv::win::InjectStylusUp(5, 5);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(button));
}

// The window is 100 by 200 with a border of 1 on each side, which leaves a client area of 98 by
// 198. Child positions count from the client area, so the child starts at 10 + 1 + 5 = 16 and 20 +
// 1 + 6 = 27 on the screen.
TEST_F(WindowTree, GeometryOfBorderedWindowsAndCoordinates) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, {10, 20, 110, 220});
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, main, {5, 6, 25, 16});
    RECT r;
    GetClientRect(main, &r);
    EXPECT_EQ(r.right, 98);
    EXPECT_EQ(r.bottom, 198);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 10 + 1 + 5);
    EXPECT_EQ(r.top, 20 + 1 + 6);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 27);
    ScreenToClient(main, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    POINT q{1, 1};
    // The child has no border, so its client point 1,1 is just shifted by its position 5,6.
    MapWindowPoints(child, main, &q, 1);
    EXPECT_EQ(q.x, 6);
    EXPECT_EQ(q.y, 7);
}

// Lookups ignore the case of the class name, while GetClassNameW gives it back as registered. The
// result 12 is the length without the terminator. A null window name matches any title.
TEST_F(WindowTree, ClassNamesAreCaseInsensitiveAndFindWindowFindsTopLevelWindows) {
    HWND main = Make("Korvane Setup", WS_POPUP);
    Make("inner", WS_CHILD, main);
    EXPECT_EQ(FindWindowW(u"kvtestwindow", nullptr), main);
    EXPECT_EQ(FindWindowW(u"KVTESTWINDOW", u"Korvane Setup"), main);
    EXPECT_EQ(FindWindowW(kClass, u"inner"), nullptr) << "children are not found";
    EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
    WNDCLASSW info{};
    EXPECT_TRUE(GetClassInfoW(nullptr, u"kvTestWindow", &info));
    WCHAR name[32];
    EXPECT_EQ(GetClassNameW(main, name, 32), 12);
    EXPECT_EQ(std::u16string(name), u"KvTestWindow");
}

TEST_F(WindowTree, WindowLongsAndSubclassing) {
    HWND w = Make("w", WS_POPUP);
    SetWindowLongPtrW(w, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_USERDATA), 1234);
    EXPECT_EQ(DWORD(GetWindowLongPtrW(w, GWL_STYLE)), DWORD(WS_POPUP));
    // The replacement procedure is a lambda without captures, as a WNDPROC must be, so what it
    // needs is kept in statics.
    static WNDPROC previous = nullptr;
    static int seen = 0;
    seen = 0;
    WNDPROC sub = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 5)
            return ++seen;
        // Messages it does not answer go on to the former procedure. Without this the window would
        // lose its text handling, which the calls below rely on.
        return CallWindowProcW(previous, h, m, wp, lp);
    };
    // Setting GWL_WNDPROC returns the procedure that was in place, and that has to be stored
    // before the next message arrives.
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWL_WNDPROC, LONG_PTR(reinterpret_cast<uintptr_t>(sub))));
    EXPECT_EQ(SendMessageW(w, WM_USER + 5, 0, 0), 1);
    SetWindowTextW(w, u"through the subclass");
    WCHAR text[64];
    GetWindowTextW(w, text, 64);
    EXPECT_EQ(std::u16string(text), u"through the subclass");
    EXPECT_EQ(GetWindowTextLengthW(w), 20);
    // A short buffer gets a cut, terminated text.
    EXPECT_EQ(GetWindowTextW(w, text, 5), 4);
    EXPECT_EQ(std::u16string(text), u"thro");
}

} // namespace
