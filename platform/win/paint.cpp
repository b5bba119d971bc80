// Update regions (one rectangle per window), WM_PAINT and painting.
#include <algorithm>

#include "platform/win/window_state.h"
#include "win32/gdi.h"
#include "win32/internal/hooks.h"

namespace kv::win {

// Adds r (client coordinates) to the window's update rectangle; the screen
// is told that this area is about to change.
static void Unite(Window& w, const RECT& r, bool erase) {
    RECT client = ClientRectOf(w);
    RECT clipped{std::max(r.left, client.left), std::max(r.top, client.top),
                 std::min(r.right, client.right), std::min(r.bottom, client.bottom)};
    // Counted before the empty check, so DispatchMessageW sees that a request was made even if it
    // lies outside the client area.
    ++w.invalidations;
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return;
    // The update stays in client coordinates while the screen needs its own. With the origin at
    // (10, 40), the area (0, 0, 20, 5) becomes (10, 40, 30, 45).
    POINT origin = ClientOrigin(w);
    kv::gdi::DamageScreen(RECT{clipped.left + origin.x, clipped.top + origin.y,
                               clipped.right + origin.x, clipped.bottom + origin.y});
    // The result is the bounding box of both areas: (0, 0, 10, 10) and (50, 50, 60, 60) give (0,
    // 0, 60, 60), including the untouched part between them.
    if (w.hasUpdate) {
        w.update.left = std::min(w.update.left, clipped.left);
        w.update.top = std::min(w.update.top, clipped.top);
        w.update.right = std::max(w.update.right, clipped.right);
        w.update.bottom = std::max(w.update.bottom, clipped.bottom);
    } else {
        w.update = clipped;
        w.hasUpdate = true;
    }
    // One request to erase is enough; a later one without erase does not cancel it.
    w.erase = w.erase || erase;
}

void InvalidateWhole(HWND hwnd, bool erase) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    Unite(*w, ClientRectOf(*w), erase);
}

static bool NeedsPaint(const Window& w) {
    return w.hasUpdate || w.frameDirty;
}

// Searches depth first and returns a parent before its children, so a child is painted over its
// parent's background. A hidden window hides its whole subtree from the search.
static HWND FirstToPaint(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_VISIBLE))
        return nullptr;
    if (NeedsPaint(*w))
        return hwnd;
    for (HWND c : w->children)
        if (HWND found = FirstToPaint(c))
            return found;
    return nullptr;
}

bool NextPaint(MSG* msg, HWND filter) {
    State& s = S();
    HWND found = nullptr;
    if (filter) {
        // FirstToPaint looks only from the filter window downward, so the filter's own visibility
        // is checked separately here.
        if (IsWindowVisible(filter))
            found = FirstToPaint(filter);
    } else {
        for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend() && !found; ++it)
            found = FirstToPaint(*it);
    }
    if (!found)
        return false;
    *msg = MSG{found, WM_PAINT, 0, 0, Now(), POINT{0, 0}};
    return true;
}

// Paints the window and then its descendants at once, without going through the queue.
void PaintNow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !IsWindowVisible(hwnd))
        return;
    if (NeedsPaint(*w)) {
        MSG m{hwnd, WM_PAINT, 0, 0, Now(), POINT{0, 0}};
        DispatchMessageW(&m);
    }
    // The paint handler may have destroyed the window or changed its children, hence the new
    // lookup and the copied list.
    if (!(w = Find(hwnd)))
        return;
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        PaintNow(c);
}

} // namespace kv::win

using namespace kv::win;

// A null hwnd invalidates the client area of every top-level window; a null rect means the whole
// client area of one window.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        std::vector<HWND> tops = S().topLevels;
        for (HWND t : tops)
            InvalidateWhole(t, erase);
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    Unite(*w, rect ? *rect : ClientRectOf(*w), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    // The update is dropped only when rect covers all of it. With an update of (0, 0, 60, 60),
    // validating (0, 0, 60, 30) changes nothing. A dirty frame is not touched, so the window may
    // still be due for painting.
    if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top &&
                  rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
        w->hasUpdate = false;
        w->erase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!Find(hwnd))
        return FALSE;
    PaintNow(hwnd);
    return TRUE;
}

// Reports the update without clearing it; only the pending erase is used up.
BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (out)
        *out = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    if (erase && w->hasUpdate && w->erase) {
        HDC dc = GetDC(hwnd);
        // Cleared before the message is sent, so a nested call from the handler does not erase
        // again.
        w->erase = false;
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
        w = Find(hwnd);
    }
    return w && w->hasUpdate ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = Find(hwnd);
    if (!w || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    if (w->frameDirty) {
        // Cleared before WM_NCPAINT, so a frame made dirty again by the handler stays due.
        w->frameDirty = false;
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = Find(hwnd)))
            return nullptr;
    }
    ps->rcPaint = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->erase;
    // The update is copied to rcPaint and cleared before the background is erased. Whatever the
    // erase handler invalidates therefore remains for the next WM_PAINT.
    w->hasUpdate = false;
    w->erase = false;
    HDC dc = GetDC(hwnd);
    ps->hdc = dc;
    if (erase && dc) {
        LRESULT erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // A handler that returns 0 has not erased the background, and fErase tells the painting
        // code to do so.
        ps->fErase = erased ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc)
        ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}
