// Visibility, position, size, z-order changes and coordinates.
#include <algorithm>

#include "platform/win/window_state.h"
#include "win32/internal/gdi_bridge.h"

namespace kv::win {
// Changes where windows are, whether they show and how they stack, and answers questions about
// coordinates and hits. SetWindowPos is the centre: it stores the new rectangle, then has Reorder,
// SetVisible and Activate do their parts, and finally damages the screen and reports the change;
// MoveWindow is a thin call to it. Window rectangles are relative to the parent's client area, so
// hit tests and conversions go through ScreenRect and ClientOrigin. Steps that send messages can
// end the window's life, hence the repeated Find calls.
void ReleaseFocusFrom(HWND hwnd);

// The right and bottom edges lie outside: a span from 0 to 10 holds 9 but not 10. Adjacent windows
// thus never share a pixel, and an empty rectangle holds none.
static bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Shows or hides without activation; true when the state changed.
static bool SetVisible(HWND hwnd, bool show) {
    Window* w = Find(hwnd);
    if (!w || bool(w->style & WS_VISIBLE) == show)
        return false;
    // Sent while the style still has the old state; the handler may destroy the window, so it is
    // looked up again.
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!(w = Find(hwnd)))
        return false;
    if (show) {
        w->style |= WS_VISIBLE;
        w->frameDirty = FrameWidth(*w) > 0;
        InvalidateWhole(hwnd, true);
    } else {
        w->style &= ~WS_VISIBLE;
        // Runs after the visible bit is cleared, so the window already counts as hidden when focus
        // moves on.
        ReleaseFocusFrom(hwnd);
    }
    if ((w = Find(hwnd)))
        WindowAreaChanged(*w);
    return true;
}

static bool ActivatesOnShow(const Window& w) {
    return CanActivate(w) && !(w.style & WS_DISABLED) && (w.style & WS_VISIBLE);
}

// The list runs from top to bottom, so placing hwnd after a sibling puts it directly below. The
// window must exist, as its record is used unchecked.
static void Reorder(HWND hwnd, HWND after) {
    Window* w = Find(hwnd);
    auto& siblings = SiblingsOf(*w);
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end())
        return;
    if (after == HWND_TOPMOST)
        w->exStyle |= WS_EX_TOPMOST;
    else if (after == HWND_NOTOPMOST)
        w->exStyle &= ~WS_EX_TOPMOST;
    // BringToTop picks the band from WS_EX_TOPMOST, so the bit has to be changed before this. It
    // also raises owned windows and damages the area.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        BringToTop(hwnd);
        return;
    }
    siblings.erase(it);
    auto pos = std::find(siblings.begin(), siblings.end(), after);
    // A handle that is not among the siblings has the same effect as HWND_BOTTOM.
    if (after == HWND_BOTTOM || pos == siblings.end())
        siblings.push_back(hwnd);
    else
        siblings.insert(pos + 1, hwnd);
    // An owned window never goes below its owner.
    if (IsTopLevel(*w) && w->owner) {
        auto self = std::find(siblings.begin(), siblings.end(), hwnd);
        auto owner = std::find(siblings.begin(), siblings.end(), w->owner);
        // A smaller position means higher up, so here the owner covers its window. From owner, X,
        // hwnd the order becomes hwnd, owner, X.
        if (owner != siblings.end() && owner < self) {
            siblings.erase(self);
            owner = std::find(siblings.begin(), siblings.end(), w->owner);
            siblings.insert(owner, hwnd);
        }
    }
    WindowAreaChanged(*w);
}

// Descends to the innermost window under a screen point. A disabled window keeps the hit for
// itself, and its children are not tried.
HWND HitChild(HWND hwnd, POINT screen) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_DISABLED))
        return hwnd;
    POINT origin = ClientOrigin(*w);
    RECT client = ClientRectOf(*w);
    // A point on the frame belongs to the window itself.
    if (!Contains(client, POINT{screen.x - origin.x, screen.y - origin.y}))
        return hwnd;
    // Copied because WM_NCHITTEST handlers may alter the list. Its order is topmost first, so the
    // first match is the one in front.
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        Window* cw = Find(c);
        if (!cw || !(cw->style & WS_VISIBLE) || !Contains(ScreenRect(*cw), screen))
            continue;
        // HTTRANSPARENT lets the point fall through to the next sibling below.
        if (SendMessageW(c, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT)
            continue;
        return HitChild(c, screen);
    }
    return hwnd;
}

} // namespace kv::win

using namespace kv::win;

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    // Every command other than SW_HIDE shows the window, but only SW_SHOW and SW_SHOWNORMAL go on
    // to activate it.
    bool show = command != SW_HIDE;
    SetVisible(hwnd, show);
    w = Find(hwnd);
    if (w && show && (command == SW_SHOW || command == SW_SHOWNORMAL) && ActivatesOnShow(*w))
        Activate(hwnd, WA_ACTIVE);
    return was;
}

// A window counts as visible only if each of its ancestors has WS_VISIBLE too.
BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    for (; w; w = w->parent ? Find(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    // Taken in screen pixels before the rectangle changes, since the area being left must be
    // damaged later.
    RECT before = ScreenRect(*w);
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // Shifting both edges keeps the size: moving 10, 10, 60, 40 to 0, 20 gives dx -10 and dy
        // 10, so 0, 20, 50, 50.
        LONG dx = x - r.left, dy = y - r.top;
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, width);
        r.bottom = r.top + std::max(0, height);
    }
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                 (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    if (!(flags & SWP_NOZORDER))
        Reorder(hwnd, insertAfter);
    // With both flags set the window ends up hidden, as hiding comes second.
    if (flags & SWP_SHOWWINDOW)
        SetVisible(hwnd, true);
    if (flags & SWP_HIDEWINDOW)
        SetVisible(hwnd, false);
    if (!(w = Find(hwnd)))
        return TRUE;
    if (!(flags & SWP_NOACTIVATE) && ActivatesOnShow(*w))
        Activate(hwnd, WA_ACTIVE);
    if (!(w = Find(hwnd)))
        return TRUE;
    if (moved || sized || (flags & SWP_FRAMECHANGED)) {
        kv::gdi::DamageScreen(before); // where it was, and below where it is now
        WindowAreaChanged(*w);
    }
    // A plain move does not invalidate the contents; a new size or frame does.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        kv::gdi::ForgetWindow(hwnd);
        w->frameDirty = FrameWidth(*w) > 0;
        InvalidateWhole(hwnd, true);
    }
    if (moved || sized) {
        // The flags report what really changed: a move to the same place arrives with SWP_NOMOVE
        // even if the caller left it out.
        WINDOWPOS pos{hwnd,
                      insertAfter,
                      int(r.left),
                      int(r.top),
                      int(r.right - r.left),
                      int(r.bottom - r.top),
                      flags | (moved ? 0u : UINT(SWP_NOMOVE)) | (sized ? 0u : UINT(SWP_NOSIZE))};
        SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, RECT* out) {
    if (!out)
        return FALSE;
    if (hwnd == DesktopHandle()) {
        *out = RECT{0, 0, S().screenWidth, S().screenHeight};
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    *out = ScreenRect(*w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out) {
    if (!out)
        return FALSE;
    if (hwnd == DesktopHandle())
        return GetWindowRect(hwnd, out);
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    *out = ClientRectOf(*w);
    return TRUE;
}

// Null and the desktop both stand for screen coordinates, with origin 0, 0.
static bool OriginOf(HWND hwnd, POINT* origin) {
    if (!hwnd || hwnd == DesktopHandle()) {
        *origin = POINT{0, 0};
        return true;
    }
    Window* w = Find(hwnd);
    if (!w)
        return false;
    *origin = ClientOrigin(*w);
    return true;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    POINT o;
    // OriginOf accepts a null window, so the last test is what refuses it here.
    if (!pt || !OriginOf(hwnd, &o) || !hwnd)
        return FALSE;
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    POINT o;
    if (!pt || !OriginOf(hwnd, &o) || !hwnd)
        return FALSE;
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a, b;
    if (!OriginOf(from, &a) || !OriginOf(to, &b))
        return 0;
    // With client origins 30, 50 and 10, 80 the offset is 20, -30, returned as 0xFFE20014. A
    // result of 0 can mean failure or windows with the same origin.
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    DWORD low = DWORD(dx) & 0xFFFF, high = DWORD(dy) & 0xFFFF;
    return int(low | (high << 16));
}

HWND WindowFromPoint(POINT pt) {
    // Copied for the same reason as in HitChild: the hit-test message can change the z-order.
    std::vector<HWND> tops = S().topLevels;
    for (HWND t : tops) {
        Window* w = Find(t);
        if (!w || !(w->style & WS_VISIBLE) || !Contains(ScreenRect(*w), pt))
            continue;
        if (SendMessageW(t, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) == HTTRANSPARENT)
            continue;
        return HitChild(t, pt);
    }
    return nullptr;
}

// Takes pt in the parent's client coordinates and looks at direct children only, hidden and
// disabled ones included. Outside the client area the answer is null; inside it, but on no child,
// the parent. No message is sent, so the list needs no copy.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Window* p = Find(parent);
    if (!p || !Contains(ClientRectOf(*p), pt))
        return nullptr;
    for (HWND c : p->children)
        if (Window* cw = Find(c); cw && Contains(cw->rect, pt))
            return c;
    return parent;
}
