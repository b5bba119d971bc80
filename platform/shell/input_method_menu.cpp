// The input method menu: the arrow beside the menu bar's keyboard button
// opens it above the bar, listing the device's one input method, Keyboard,
// checked. Choosing it raises the input panel; a tap anywhere else closes
// the menu. It holds the stylus while open (SetCapture) and never takes the
// focus or the activation.
#include "platform/shell/chrome.h"
#include "win32/internal/dump.h"

namespace kv::shell {

const WCHAR kInputMethodMenuClass[] = u"KvInputMethodMenu";

namespace {

const WCHAR kKeyboardItem[] = u"Keyboard";

struct InputMethodMenu {
    HWND hwnd = nullptr;
    bool pressed = false; // the stylus is down on the item
};
InputMethodMenu menu;

RECT MenuRect(const ChromeMetrics& m) {
    int width = 110 * m.scale, height = 22 * m.scale;
    int bottom = m.screenHeight - m.menuBarHeight;
    return RECT{m.screenWidth - width, bottom - height, m.screenWidth, bottom};
}

RECT ItemRect(HWND hwnd, int scale) {
    RECT r;
    GetClientRect(hwnd, &r);
    InflateRect(&r, -2 * scale, -2 * scale);
    return r;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    ChromeMetrics m = CurrentMetrics();
    RECT client;
    GetClientRect(hwnd, &client);
    paint::FillSolid(dc, client, kMenuColor);
    HBRUSH frame = CreateSolidBrush(kMenuTextColor);
    FrameRect(dc, &client, frame);
    DeleteObject(frame);
    RECT item = ItemRect(hwnd, m.scale);
    if (menu.pressed)
        paint::FillSolid(dc, item, kPressedColor);
    COLORREF text = menu.pressed ? kPressedTextColor : kMenuTextColor;
    // The check mark of the input method in use, then its name.
    RECT mark = item;
    mark.right = mark.left + 14 * m.scale;
    paint::KeyGlyph(dc, mark, u"\u2713", text, m.scale);
    RECT name = item;
    name.left = mark.right;
    paint::Text(dc, kKeyboardItem, name, text, paint::ChromeFont(11 * m.scale, false),
                DT_LEFT | DT_VCENTER);
    EndPaint(hwnd, &ps);
}

bool OnItem(HWND hwnd, LPARAM lParam) {
    RECT item = ItemRect(hwnd, CurrentMetrics().scale);
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&item, pt) != FALSE;
}

void StylusUp(HWND hwnd, LPARAM lParam) {
    bool chosen = menu.pressed && OnItem(hwnd, lParam);
    CloseInputMethodMenu();
    if (chosen)
        SetInputPanel(true);
}

} // namespace

LRESULT CALLBACK InputMethodMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        menu.pressed = OnItem(hwnd, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (menu.pressed && !OnItem(hwnd, lParam)) {
            menu.pressed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP: StylusUp(hwnd, lParam); return 0;
    case WM_DESTROY: menu = InputMethodMenu{}; return 0;
    case WM_KV_DUMP:
        reinterpret_cast<DumpFields*>(lParam)->add("items", "[\"Keyboard\"]");
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool InputMethodMenuOpen() {
    return menu.hwnd && IsWindowVisible(menu.hwnd);
}

void OpenInputMethodMenu() {
    ChromeMetrics m = CurrentMetrics();
    RECT r = MenuRect(m);
    if (!menu.hwnd)
        menu.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kInputMethodMenuClass, u"",
                                    WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                    nullptr, nullptr, nullptr, nullptr);
    if (!menu.hwnd)
        return;
    menu.pressed = false;
    SetWindowPos(menu.hwnd, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetCapture(menu.hwnd);
}

void CloseInputMethodMenu() {
    if (!menu.hwnd)
        return;
    menu.pressed = false;
    if (GetCapture() == menu.hwnd)
        ReleaseCapture();
    ShowWindow(menu.hwnd, SW_HIDE);
    InvalidateMenuBars();
}

} // namespace kv::shell
