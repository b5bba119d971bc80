// Focus, activation, the foreground window, capture and enabled state.
#include <algorithm>

#include "platform/win/window_state.h"
#include "win32/internal/hooks.h"

namespace kv::win {

// Keeps the active window, the focus and the capture in the shared state and tells windows when
// these change. SetFocus activates the target's top-level window first if that may be activated,
// and Activate in turn drops a focus left in another window; restoringFocus stops the two from
// undoing each other. State is changed before messages go out, so handlers see the new values and
// may change them again, which is why handles and state are checked after sends. When a window
// leaves, ActivateNext and ReleaseFocusFrom pass on what it held.
bool CanActivate(const Window& w) {
    return IsTopLevel(w) && !(w.style & WS_CHILD) && !(w.exStyle & WS_EX_NOACTIVATE);
}

static bool InTree(HWND root, HWND hwnd) {
    return hwnd && (hwnd == root || IsChild(root, hwnd));
}

// Follows owners upwards, so indirect ownership counts too; an owner that no longer exists ends
// the chain.
static bool OwnedChainContains(HWND leaving, const Window& w) {
    for (HWND o = w.owner; o; o = Find(o) ? Find(o)->owner : nullptr)
        if (o == leaving)
            return true;
    return false;
}

void Activate(HWND hwnd, WORD how) {
    State& s = S();
    HWND old = s.active;
    if (old && !Find(old))
        old = nullptr;
    // Activating the active window again only raises it and sends no messages. A null hwnd is
    // allowed and leaves no window active.
    if (hwnd == old) {
        if (hwnd)
            BringToTop(hwnd);
        return;
    }
    s.active = hwnd;
    if (hwnd)
        BringToTop(hwnd);
    if (old)
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    // The old window's handler may have destroyed the new one or activated another, and then this
    // message would be false.
    if (hwnd && Find(hwnd) && s.active == hwnd)
        SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
    // A newly active window that took no focus of its own loses the old one.
    if (!s.restoringFocus && s.focus && TopLevelOf(s.focus) != s.active)
        SetFocus(nullptr);
    ShellActiveWindowChanged(s.active);
}

void ActivateNext(HWND leaving) {
    Window* l = Find(leaving);
    auto eligible = [&](HWND h) {
        Window* w = Find(h);
        return w && h != leaving && !w->destroying && (w->style & WS_VISIBLE) &&
               !(w->style & WS_DISABLED) && CanActivate(*w) && !OwnedChainContains(leaving, *w);
    };
    // The owner comes first, then the first eligible window in top-level order. If none fits, next
    // stays null and activation is cleared.
    HWND next = nullptr;
    if (l && l->owner && eligible(l->owner))
        next = l->owner;
    if (!next)
        for (HWND t : S().topLevels)
            if (eligible(t)) {
                next = t;
                break;
            }
    Activate(next, WA_ACTIVE);
}

void ReleaseFocusFrom(HWND hwnd) {
    State& s = S();
    Window* w = Find(hwnd);
    if (!w)
        return;
    if (IsTopLevel(*w) && s.active == hwnd)
        ActivateNext(hwnd);
    // Passing on the activation may already have moved the focus or destroyed the window, so both
    // are checked afresh.
    if (!InTree(hwnd, s.focus) || !(w = Find(hwnd)))
        return;
    Window* parent = w->parent ? Find(w->parent) : nullptr;
    if (parent && !parent->destroying)
        SetFocus(w->parent);
    else
        SetFocus(nullptr);
}

// The window that should come to the front for hwnd: a window disabled
// under a modal popup hands the front to that popup.
HWND ForegroundTarget(HWND hwnd) {
    Window* w = Find(TopLevelOf(hwnd));
    if (!w)
        return nullptr;
    if (!(w->style & WS_DISABLED))
        return w->handle;
    for (HWND t : S().topLevels) {
        Window* o = Find(t);
        // Follows nested popups: if A is disabled under B and B under C, a request for A ends at
        // C. A disabled window without a visible popup is returned itself.
        if (o && o->owner == w->handle && (o->style & WS_VISIBLE))
            if (HWND target = ForegroundTarget(t))
                return target;
    }
    return w->handle;
}

} // namespace kv::win

using namespace kv::win;

HWND SetFocus(HWND hwnd) {
    State& s = S();
    HWND old = s.focus;
    if (old && !Find(old))
        old = s.focus = nullptr;
    if (!hwnd) {
        if (old) {
            s.focus = nullptr;
            SendMessageW(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    if (!Find(hwnd)) {
        SetLastError(1400);
        return nullptr;
    }
    HWND top = TopLevelOf(hwnd);
    if (top != s.active && CanActivate(*Find(top))) {
        // While this is set, a dialog does not restore its saved control and Activate does not
        // clear the focus, as the real target is set below.
        s.restoringFocus = true;
        Activate(top, WA_ACTIVE);
        s.restoringFocus = false;
        if (!Find(hwnd))
            return nullptr;
        // Handlers run by the activation may have moved the focus, so the window losing it is read
        // again.
        old = s.focus && Find(s.focus) ? s.focus : nullptr;
    }
    if (old == hwnd)
        return old;
    s.focus = hwnd;
    if (old)
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The handler for losing the focus may have moved it elsewhere, so the new window is told only
    // if it still holds it.
    if (s.focus == hwnd && Find(hwnd))
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    return S().focus;
}
HWND GetActiveWindow() {
    return S().active;
}
HWND GetForegroundWindow() {
    return S().active;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = S().active;
    Window* w = Find(TopLevelOf(hwnd));
    if (!w || !CanActivate(*w))
        return nullptr;
    Activate(w->handle, WA_ACTIVE);
    return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (IsForeignWindow(hwnd))
        return BringForeignToFront(hwnd) ? TRUE : FALSE;
    HWND target = ForegroundTarget(hwnd);
    Window* w = Find(target);
    if (!w || !CanActivate(*w))
        return FALSE;
    Activate(target, WA_ACTIVE);
    return TRUE;
}

HWND SetCapture(HWND hwnd) {
    State& s = S();
    HWND old = s.capture;
    if (!Find(hwnd))
        return old;
    s.capture = hwnd;
    if (old && old != hwnd && Find(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    State& s = S();
    HWND old = s.capture;
    // Cleared before the message, so a handler that asks for the capture already finds none.
    s.capture = nullptr;
    if (old && Find(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return S().capture;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Nothing is sent when the state would not change. The return value tells whether the window
    // was disabled before, not whether the call succeeded.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (!enable) {
        // A disabled window cannot keep the focus; its controls keep theirs
        // until another window takes it (so a dialog under a modal one gets
        // its focus back when the modal one ends).
        State& s = S();
        if (s.focus == hwnd)
            SetFocus(nullptr);
        // Unlike the focus, the capture is also taken from controls inside the disabled window.
        if (InTree(hwnd, s.capture))
            ReleaseCapture();
    }
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    InvalidateWhole(hwnd, true);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}
