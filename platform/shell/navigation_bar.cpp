// The navigation bar at the top of the screen, in the device's gradient
// blue: the Start flag, the active window's title, the device clock (moved
// on each minute by a background timer) and, for windows initialised with
// the done button, the round "ok" button that sends IDOK to that window. A
// tap on the Start flag opens the Start menu (start_menu.cpp); while it is
// open the flag is drawn pressed and the title reads "Start".
#include <string>

#include "platform/shell/chrome.h"
#include "platform/shell/shell_texts.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/dump.h"
#include "win32/internal/hooks.h"

namespace kv::shell {

const WCHAR kNavigationBarClass[] = u"KvNavigationBar";

namespace {

struct NavigationBar {
    HWND hwnd = nullptr;
    bool donePressed = false; // the stylus went down on the done button
    bool doneInside = false;  // ... and is still over it
    bool flagPressed = false; // the stylus went down on the Start flag
    bool flagInside = false;  // ... and is still over it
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

// Client coordinates of the round button, a square with equal space above and below. With scale 1,
// a 240 wide screen and a 26 high bar, margin is 3 and diameter 20, giving left 216, top 3, right
// 236, bottom 23.
RECT DoneButtonRect(const ChromeMetrics& m) {
    int margin = 3 * m.scale;
    int diameter = m.navigationBarHeight - 2 * margin;
    int right = m.screenWidth - 4 * m.scale;
    return RECT{right - diameter, margin, right, margin + diameter};
}

bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

RECT FlagRect(const ChromeMetrics& m) {
    return RECT{0, 0, 26 * m.scale, m.navigationBarHeight};
}

// The title shown: "Start" while the Start menu is open, else the subject's.
void TitleText(WCHAR* out, int capacity) {
    out[0] = 0;
    if (StartMenuOpen())
        lstrcpynW(out, Text(ShellText::StartTitle), capacity);
    else if (HWND subject = Subject())
        GetWindowTextW(subject, out, capacity);
}

// The clock's timer: due when the device clock reaches the next minute.
constexpr UINT_PTR kClockTimer = 1;

void ArmClock(HWND hwnd) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Measured from the clock itself at each tick, so late ticks do not add up. At 56.250 seconds
    // past the minute the wait is 3750 ms; exactly on the minute it is 60000, never 0.
    UINT untilNextMinute = 60000u - (now.wSecond * 1000u + now.wMilliseconds) % 60000u;
    kv::win::SetBackgroundTimer(hwnd, kClockTimer, untilNextMinute);
}

// "h:mm" of the device clock.
void ClockText(WCHAR* out, int capacity) {
    if (!GetTimeFormatW(0, TIME_NOSECONDS | TIME_NOTIMEMARKER, nullptr, nullptr, out, capacity))
        out[0] = 0;
}

struct BarLayout {
    RECT flag, title, clock, done;
    bool hasDone;
};

BarLayout Layout(HDC dc, const ChromeMetrics& m, const WCHAR* clock) {
    BarLayout l{};
    int gap = 4 * m.scale;
    l.hasDone = SubjectHasDoneButton();
    l.done = DoneButtonRect(m);
    l.flag = FlagRect(m);
    // The clock keeps its place left of the done button's, shown or not.
    int clockRight = l.done.left - gap;
    int clockWidth = paint::TextWidth(dc, clock, paint::ChromeFont(11 * m.scale, false));
    l.clock = RECT{clockRight - clockWidth, 0, clockRight, m.navigationBarHeight};
    l.title = RECT{l.flag.right, 0, l.clock.left - gap, m.navigationBarHeight};
    return l;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    ChromeMetrics m = CurrentMetrics();
    RECT client;
    GetClientRect(hwnd, &client);
    paint::VerticalGradient(dc, client, kNavigationBarTopColor, kNavigationBarBottomColor);
    WCHAR clock[32] = {};
    ClockText(clock, 32);
    BarLayout l = Layout(dc, m, clock);
    if (StartMenuOpen() || (bar.flagPressed && bar.flagInside))
        paint::FillSolid(dc, l.flag, kPressedColor);
    paint::StartFlag(dc, l.flag, m.scale);
    WCHAR title[256] = {};
    TitleText(title, 256);
    paint::Text(dc, title, l.title, kNavigationTextColor, paint::TitleFont(title, 12 * m.scale),
                DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
    paint::Text(dc, clock, l.clock, kNavigationTextColor, paint::ChromeFont(11 * m.scale, false),
                DT_RIGHT | DT_VCENTER);
    if (l.hasDone) {
        bool pressed = bar.donePressed && bar.doneInside;
        paint::RoundButton(dc, l.done, kNavigationTextColor,
                           pressed ? kNavigationTextColor : CLR_INVALID, u"ok",
                           pressed ? kNavigationBarColor : kNavigationTextColor,
                           paint::ChromeFont(10 * m.scale, true), m.scale);
    }
    EndPaint(hwnd, &ps);
}

void StylusDown(HWND hwnd, int x, int y) {
    bar.flagPressed = bar.flagInside = Contains(FlagRect(CurrentMetrics()), x, y);
    if (bar.flagPressed) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    bar.donePressed = SubjectHasDoneButton() && Contains(DoneButtonRect(CurrentMetrics()), x, y);
    bar.doneInside = bar.donePressed;
    if (bar.donePressed)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void StylusMove(HWND hwnd, int x, int y) {
    if (bar.flagPressed) {
        bool inside = Contains(FlagRect(CurrentMetrics()), x, y);
        if (inside != bar.flagInside) {
            bar.flagInside = inside;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return;
    }
    if (!bar.donePressed)
        return;
    bool inside = Contains(DoneButtonRect(CurrentMetrics()), x, y);
    if (inside != bar.doneInside) {
        bar.doneInside = inside;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void StylusUp(HWND hwnd, int x, int y) {
    if (bar.flagPressed) {
        bool open = Contains(FlagRect(CurrentMetrics()), x, y);
        bar.flagPressed = bar.flagInside = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (open)
            OpenStartMenu();
        return;
    }
    if (!bar.donePressed)
        return;
    bool fire = Contains(DoneButtonRect(CurrentMetrics()), x, y) && SubjectHasDoneButton();
    bar.donePressed = bar.doneInside = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (fire)
        PostMessageW(Subject(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

std::string JsonRect(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

void Dump(DumpFields* fields) {
    WCHAR title[256] = {};
    TitleText(title, 256);
    fields->add("title", JsonString(title));
    fields->add("flagRect", JsonRect(FlagRect(CurrentMetrics())));
    fields->add("startMenu", StartMenuOpen() ? "1" : "0");
    WCHAR clock[32] = {};
    ClockText(clock, 32);
    fields->add("clock", JsonString(clock));
    bool done = SubjectHasDoneButton();
    fields->add("doneButton", done ? "1" : "0");
    if (done) {
        fields->add("doneRect", JsonRect(DoneButtonRect(CurrentMetrics())));
    }
}

} // namespace

HWND NavigationBarWindow() {
    return bar.hwnd;
}

// The bar is a borderless popup placed at 0,0, so its client coordinates are also screen
// coordinates.
RECT DoneButtonScreenRect() {
    return DoneButtonRect(CurrentMetrics());
}

LRESULT CALLBACK NavigationBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    // Claims the erase as done, since Paint covers the whole client area with the gradient.
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
        if (wParam == kClockTimer) {
            InvalidateRect(hwnd, nullptr, FALSE);
            ArmClock(hwnd);
        }
        return 0;
    case WM_LBUTTONDOWN: StylusDown(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE: StylusMove(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP: StylusUp(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    // Also forgets the window handle, so the next PlaceNavigationBar creates a new window.
    case WM_DESTROY: bar = NavigationBar{}; return 0;
    case WM_KV_DUMP: Dump(reinterpret_cast<DumpFields*>(lParam)); return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Creates the window on the first call; later calls resize that window to the new metrics and set
// the clock timer again. If creation fails, hwnd stays null and the next call tries again.
void PlaceNavigationBar(const ChromeMetrics& m) {
    if (!bar.hwnd)
        bar.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kNavigationBarClass, u"",
                                   WS_POPUP, 0, 0, m.screenWidth, m.navigationBarHeight, nullptr,
                                   nullptr, nullptr, nullptr);
    if (!bar.hwnd)
        return;
    ArmClock(bar.hwnd);
    SetWindowPos(bar.hwnd, HWND_TOPMOST, 0, 0, m.screenWidth, m.navigationBarHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void RefreshNavigationBar() {
    if (!bar.hwnd)
        return;
    // A press cannot outlive its button: once the active window has none, a later stylus up must
    // do nothing.
    if (!SubjectHasDoneButton())
        bar.donePressed = bar.doneInside = false;
    InvalidateRect(bar.hwnd, nullptr, TRUE);
}

} // namespace kv::shell
