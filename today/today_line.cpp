#include "today/today_line.h"

#include <string>

#include "today/today_theme.h"

const WCHAR TodayLineClass[] = u"KvTodayLine";

namespace {

const COLORREF TextColor = RGB(0, 0, 0);

// The line the stylus went down on (there is one stylus).
HWND pressedLine = nullptr;

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    DrawWatermarkUnder(hwnd, dc, client);
    WCHAR text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColor);
    DrawTextW(dc, text, -1, &client, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    return PtInRect(&client, p) != FALSE;
}

LRESULT CALLBACK TodayLineProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_LBUTTONDOWN:
        pressedLine = hwnd;
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        bool pressed = pressedLine == hwnd;
        pressedLine = nullptr;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (pressed && Inside(hwnd, lParam))
            SendMessageW(GetParent(hwnd), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(hwnd), TODAY_LINE_TAPPED), (LPARAM)hwnd);
        return 0;
    }
    case WM_DESTROY:
        if (pressedLine == hwnd)
            pressedLine = nullptr;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

void RegisterTodayLineClass(HINSTANCE instance) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TodayLineProc;
    wc.hInstance = instance;
    wc.lpszClassName = TodayLineClass;
    RegisterClassW(&wc);
}
