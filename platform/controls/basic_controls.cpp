// Helpers the basic controls share.
#include "platform/controls/basic_controls.h"

#include "win32/crt.h"

namespace kv::controls {

int Px(int length96) {
    return Scaled(length96, ScreenDpi());
}

// Must be paired with EndControlPaint even when no DC was obtained; the caller tests p.dc before
// drawing.
void BeginControlPaint(ControlPaint& p, HWND hwnd, HFONT font, UINT ctlColorMessage) {
    p.hwnd = hwnd;
    p.dc = BeginPaint(hwnd, &p.ps);
    GetClientRect(hwnd, &p.client);
    if (!p.dc)
        return;
    p.oldFont = SelectObject(p.dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(p.dc, TRANSPARENT);
    // The parent may set colours in the DC while it answers, so it is asked after the defaults are
    // set and before the grey of a disabled control, which has to win. The brush stays the
    // parent's or the system's and is not deleted here.
    HWND parent = GetParent(hwnd);
    LRESULT brush = 0;
    if (parent)
        brush = SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(p.dc),
                             reinterpret_cast<LPARAM>(hwnd));
    p.background =
        brush ? reinterpret_cast<HBRUSH>(brush)
              : GetSysColorBrush(ctlColorMessage == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_STATIC);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(p.dc, GetSysColor(COLOR_GRAYTEXT));
}

void EndControlPaint(ControlPaint& p) {
    if (p.dc && p.oldFont)
        SelectObject(p.dc, p.oldFont);
    EndPaint(p.hwnd, &p.ps);
}

COLORREF TextColorFor(HWND hwnd) {
    return GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
}

void NotifyCommand(HWND from, UINT code) {
    if (HWND parent = GetParent(from))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(from), code),
                     reinterpret_cast<LPARAM>(from));
}

std::u16string WindowText(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    // One unit more for the terminator: "OK" has length 2, is read into 3 units and cut back to 2.
    std::u16string text(size_t(length > 0 ? length : 0) + 1, u'\0');
    int copied = GetWindowTextW(hwnd, text.data(), int(text.size()));
    text.resize(size_t(copied > 0 ? copied : 0));
    return text;
}

bool HasClass(HWND hwnd, LPCWSTR className) {
    WCHAR name[64];
    // A class name that does not fit 64 units is cut short and will not match its full name.
    return GetClassNameW(hwnd, name, 64) > 0 && lstrcmpiW(name, className) == 0;
}

} // namespace kv::controls
