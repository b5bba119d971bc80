// The shell's window classes and the window system's calls into the shell.
#include "platform/shell/chrome.h"
#include "win32/internal/hooks.h"

namespace kv::shell {

namespace {

struct ChromeClass {
    const WCHAR* name;
    WNDPROC proc;
};
const ChromeClass kChromeClasses[] = {
    {kNavigationBarClass, NavigationBarProc},     {kMenuBarClass, MenuBarProc},
    {kInputPanelClass, InputPanelProc},           {kWaitIndicatorClass, WaitIndicatorProc},
    {kInputMethodMenuClass, InputMethodMenuProc}, {kStartMenuClass, StartMenuProc},
    {kFolderViewClass, FolderViewProc},
};

bool registered = false;
bool placing = false;
// The chrome appears with the first use of the shell (a menu bar, a
// full-screen dialog, the input panel); windows alone do not start it.
bool started = false;
ChromeMetrics placedFor;
HWND lastActive = nullptr;

} // namespace

void RegisterShellWindows() {
    if (registered)
        return;
    registered = true;
    for (const ChromeClass& c : kChromeClasses) {
        WNDCLASSW wc{};
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        wc.lpszClassName = c.name;
        RegisterClassW(&wc);
    }
}

void EnsureChrome() {
    if (placing)
        return;
    started = true;
    RegisterShellWindows();
    ChromeMetrics m = CurrentMetrics();
    if (m.screenWidth == placedFor.screenWidth && m.screenHeight == placedFor.screenHeight &&
        m.scale == placedFor.scale)
        return;
    placing = true;
    placedFor = m;
    PlaceNavigationBar(m);
    PlaceMenuBars(m);
    PlaceInputPanel(m);
    PlaceWaitIndicator(m);
    placing = false;
}

void ActiveWindowChanged(HWND active) {
    if (!started)
        return;
    EnsureChrome();
    // A menu does not outlive the activation it was opened under.
    if (active != lastActive) {
        CloseInputMethodMenu();
        CloseStartMenu();
    }
    lastActive = active;
    RefreshNavigationBar();
    RefreshMenuBars(active);
    RefreshWaitIndicator();
}

void WindowDestroyed(HWND hwnd) {
    ForgetDoneButton(hwnd);
    ForgetMenuBar(hwnd);
}

void CursorChanged() {
    if (!started)
        return;
    EnsureChrome();
    RefreshWaitIndicator();
}

} // namespace kv::shell
