// Default processing of window messages.
#include <algorithm>

#include "platform/win/window_state.h"
#include "win32/gdi.h"
#include "win32/internal/dump.h"
#include "win32/internal/hooks.h"

namespace kv::win {

// Gives the messages a window procedure leaves unhandled their default effect. DefWindowProcW
// looks the window up and switches on the message; title, frame and background go through the
// static helpers, which work on the Window's own fields. Closing, activation and position changes
// call back into the window API, so other handlers may run, and even destroy the window, before
// such a call returns. An unknown handle or a message without a case yields 0.
static HBRUSH ClassBrush(const Window& w) {
    HBRUSH b = w.cls->info.hbrBackground;
    uintptr_t value = reinterpret_cast<uintptr_t>(b);
    // (HBRUSH)(COLOR_xxx + 1) names a system colour.
    if (value > 0 && value <= 64)
        return GetSysColorBrush(int(value - 1));
    return b;
}

// Draws in window coordinates, so the rectangle starts at 0,0 whatever the window's place on
// screen. The border takes the outermost pixel and the rectangle then shrinks by 1 on each side,
// so a sunken edge lands inside it: for 100 x 50, the edge runs along 1,1 to 99,49.
static void PaintFrame(HWND hwnd, const Window& w) {
    if (FrameWidth(w) == 0)
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    if (w.style & (WS_BORDER | WS_DLGFRAME)) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (w.exStyle & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    ReleaseDC(hwnd, dc);
}

static LRESULT SetText(HWND hwnd, Window& w, LPCWSTR text) {
    // A null pointer, a resource number in place of a pointer, and text led by 0xFFFF (how TextOf
    // passes a picture's number) all leave the title empty.
    w.text = (text && !IS_INTRESOURCE(text) && text[0] != 0xFFFF) ? text : u"";
    if (IsTopLevel(w)) {
        UnpublishWindow(hwnd);
        PublishWindow(hwnd);
        if (S().active == hwnd)
            ShellActiveWindowChanged(hwnd);
    }
    InvalidateWhole(hwnd, true);
    return TRUE;
}

} // namespace kv::win

using namespace kv::win;

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_SETTEXT: return SetText(hwnd, *w, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (!out || wParam == 0)
            return 0;
        // wParam counts the terminator: with room for 5 and a text of 8, 4 characters are copied
        // and out[4] is the zero. A wParam of 0 has returned already, as the subtraction would
        // wrap.
        size_t n = std::min(w->text.size(), size_t(wParam) - 1);
        std::copy_n(w->text.data(), n, out);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_ERASEBKGND: {
        HBRUSH brush = ClassBrush(*w);
        if (!brush || !wParam)
            return 0;
        RECT client = ClientRectOf(*w);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_NCPAINT: PaintFrame(hwnd, *w); return 0;
    case WM_PAINT: {
        // The empty pair validates the update region; without it WM_PAINT would keep coming.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !S().restoringFocus)
            SetFocus(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        RECT client = ClientRectOf(*w);
        LONG x = w->rect.left, y = w->rect.top;
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
        // The WM_MOVE handler may have destroyed the window, so it is looked up again, and the
        // size comes from the copy taken before.
        if (Find(hwnd))
            SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        return 0;
    }
    case WM_NCHITTEST: return HTCLIENT;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        bool edit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        int back = edit ? COLOR_WINDOW : COLOR_STATIC;
        if (dc) {
            SetTextColor(dc, GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_STATICTEXT));
            SetBkColor(dc, GetSysColor(back));
        }
        return LRESULT(reinterpret_cast<uintptr_t>(GetSysColorBrush(back)));
    }
    case WM_KV_DUMP: return 0;
    default: return 0;
    }
}
