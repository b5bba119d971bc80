// The wait indicator: while the wait cursor is set, a small spinner disc in
// the middle of the screen. Taps go through it.
#include <cmath>

#include "platform/shell/chrome.h"
#include "win32/internal/hooks.h"

namespace kv::shell {

// Keeps a single popup window in the middle of the screen and shows or hides it to match
// WaitCursorShown at each refresh. PlaceWaitIndicator makes or moves the window for the given
// metrics and then calls RefreshWaitIndicator, which alone decides visibility. Refreshing before
// the first placement does nothing. The window procedure clears the shared handle on WM_DESTROY,
// so a later placement makes a new window.
const WCHAR kWaitIndicatorClass[] = u"KvWaitIndicator";

namespace {

HWND indicator = nullptr;

const COLORREF kSpinnerColors[] = {RGB(230, 40, 40), RGB(250, 200, 0), RGB(40, 170, 60),
                                   RGB(30, 90, 220)};
constexpr int kSegments = 4;

int DiscSize(const ChromeMetrics& m) {
    return 32 * m.scale;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    paint::FillSolid(dc, client, RGB(255, 255, 255));
    int size = int(client.right);
    int c = size / 2;
    // Four coloured quarters, each a fan of points along its arc.
    for (int s = 0; s < kSegments; ++s) {
        // The centre and the eleven arc points of steps 0 to 10 fill the array exactly; finer
        // steps need a larger one.
        POINT points[12];
        int n = 0;
        points[n++] = POINT{c, c};
        for (int step = 0; step <= 10; ++step) {
            // Angles from s*90 to (s+1)*90 degrees in steps of 9.
            double angle = (s * 90 + step * 9) * 3.14159265358979 / 180.0;
            double r = c - 1;
            // Subtracting the sine turns the angles anticlockwise, as y grows downwards: for size
            // 32, c is 16 and r is 15, so segment 0 runs from (31, 16) to (16, 1).
            points[n++] = POINT{LONG(c + r * std::cos(angle)), LONG(c - r * std::sin(angle))};
        }
        paint::FilledPolygon(dc, points, n, kSpinnerColors[s]);
    }
    EndPaint(hwnd, &ps);
}

} // namespace

LRESULT CALLBACK WaitIndicatorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_DESTROY: indicator = nullptr; return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND WaitIndicatorWindow() {
    return indicator;
}

void PlaceWaitIndicator(const ChromeMetrics& m) {
    int size = DiscSize(m);
    int x = (m.screenWidth - size) / 2, y = (m.screenHeight - size) / 2;
    // Made without WS_VISIBLE, so it stays hidden until the refresh below.
    if (!indicator)
        indicator = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kWaitIndicatorClass, u"",
                                    WS_POPUP, x, y, size, size, nullptr, nullptr, nullptr, nullptr);
    else
        SetWindowPos(indicator, nullptr, x, y, size, size, SWP_NOZORDER | SWP_NOACTIVATE);
    RefreshWaitIndicator();
}

void RefreshWaitIndicator() {
    if (!indicator)
        return;
    bool wait = kv::win::WaitCursorShown();
    bool visible = IsWindowVisible(indicator) != FALSE;
    if (wait && !visible)
        SetWindowPos(indicator, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else if (!wait && visible)
        ShowWindow(indicator, SW_HIDE);
}

} // namespace kv::shell
