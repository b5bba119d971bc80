// The navigation bar at the top of the screen: the active window's title
// and, for windows initialised with the done button, the round "ok" button
// that sends IDOK to that window.
#include <string>

#include "platform/shell/chrome.h"
#include "win32/internal/dump.h"
#include "win32/internal/hooks.h"

namespace kv::shell {

const WCHAR kNavigationBarClass[] = u"KvNavigationBar";

namespace {

struct NavigationBar {
    HWND hwnd = nullptr;
    bool donePressed = false; // the stylus went down on the done button
    bool doneInside = false;  // ... and is still over it
};
NavigationBar bar;

// The window whose title and done button the bar shows.
HWND Subject() {
    return GetActiveWindow();
}

bool SubjectHasDoneButton() {
    HWND subject = Subject();
    return subject && HasDoneButton(subject);
}

RECT DoneButtonRect(const ChromeMetrics& m) {
    int margin = 3 * m.scale;
    int diameter = m.navigationBarHeight - 2 * margin;
    int right = m.screenWidth - 4 * m.scale;
    return RECT{right - diameter, margin, right, margin + diameter};
}

bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    ChromeMetrics m = CurrentMetrics();
    RECT client;
    GetClientRect(hwnd, &client);
    paint::FillSolid(dc, client, kNavigationBarColor);
    bool done = SubjectHasDoneButton();
    RECT doneRect = DoneButtonRect(m);
    RECT titleRect = client;
    titleRect.left += 6 * m.scale;
    titleRect.right = (done ? doneRect.left : client.right) - 4 * m.scale;
    WCHAR title[256] = {};
    if (HWND subject = Subject())
        GetWindowTextW(subject, title, 256);
    paint::Text(dc, title, titleRect, kNavigationTextColor, paint::ChromeFont(12 * m.scale, true),
                DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
    if (done) {
        bool pressed = bar.donePressed && bar.doneInside;
        paint::RoundButton(dc, doneRect, kNavigationTextColor,
                           pressed ? kNavigationTextColor : kNavigationBarColor, u"ok",
                           pressed ? kNavigationBarColor : kNavigationTextColor,
                           paint::ChromeFont(10 * m.scale, true), m.scale);
    }
    EndPaint(hwnd, &ps);
}

void StylusDown(HWND hwnd, int x, int y) {
    bar.donePressed = SubjectHasDoneButton() && Contains(DoneButtonRect(CurrentMetrics()), x, y);
    bar.doneInside = bar.donePressed;
    if (bar.donePressed)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void StylusMove(HWND hwnd, int x, int y) {
    if (!bar.donePressed)
        return;
    bool inside = Contains(DoneButtonRect(CurrentMetrics()), x, y);
    if (inside != bar.doneInside) {
        bar.doneInside = inside;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void StylusUp(HWND hwnd, int x, int y) {
    if (!bar.donePressed)
        return;
    bool fire = Contains(DoneButtonRect(CurrentMetrics()), x, y) && SubjectHasDoneButton();
    bar.donePressed = bar.doneInside = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (fire)
        PostMessageW(Subject(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

void Dump(DumpFields* fields) {
    WCHAR title[256] = {};
    if (HWND subject = Subject())
        GetWindowTextW(subject, title, 256);
    fields->add("title", JsonString(title));
    bool done = SubjectHasDoneButton();
    fields->add("doneButton", done ? "1" : "0");
    if (done) {
        RECT r = DoneButtonRect(CurrentMetrics());
        fields->add("doneRect", "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                    std::to_string(r.right) + "," + std::to_string(r.bottom) + "]");
    }
}

} // namespace

HWND NavigationBarWindow() {
    return bar.hwnd;
}

RECT DoneButtonScreenRect() {
    return DoneButtonRect(CurrentMetrics());
}

LRESULT CALLBACK NavigationBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: StylusDown(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE: StylusMove(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP: StylusUp(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_DESTROY: bar = NavigationBar{}; return 0;
    case WM_KV_DUMP: Dump(reinterpret_cast<DumpFields*>(lParam)); return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void PlaceNavigationBar(const ChromeMetrics& m) {
    if (!bar.hwnd)
        bar.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kNavigationBarClass, u"",
                                   WS_POPUP, 0, 0, m.screenWidth, m.navigationBarHeight, nullptr,
                                   nullptr, nullptr, nullptr);
    if (!bar.hwnd)
        return;
    SetWindowPos(bar.hwnd, HWND_TOPMOST, 0, 0, m.screenWidth, m.navigationBarHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void RefreshNavigationBar() {
    if (!bar.hwnd)
        return;
    if (!SubjectHasDoneButton())
        bar.donePressed = bar.doneInside = false;
    InvalidateRect(bar.hwnd, nullptr, TRUE);
}

} // namespace kv::shell
