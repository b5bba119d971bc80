// Program entry: single-instance guard, window classes, main window, loop.
#include "app/app_state.h"
#include "common/app_instance.h"
#include "win32/entry.h"

#include "resources/resource_ids.h"

namespace {

// Must equal the command number that MainWindowProc handles by calling RunEditorSequence.
const int RunSequenceCommand = 6;

void RegisterWindowClass(HINSTANCE instance, LPCWSTR name, WNDPROC proc) {
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PROGRAM));
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // Matches on the class name alone; the null title accepts any caption. An instance already
    // running is brought forward and this one ends.
    HWND running = FindWindowW(MainWindowClass, nullptr);
    if (running) {
        SetForegroundWindow(running);
        return 0;
    }

    // Must precede CreateWindowExW, which sends WM_CREATE before it returns; the handler there
    // builds the menu bar with AppInstance.
    AppInstance = instance;
    RegisterWindowClass(instance, MainWindowClass, MainWindowProc);
    RegisterWindowClass(instance, NotifyWindowClass, NotifyWindowProc);

    MainWindow = CreateWindowExW(0, MainWindowClass, u"Korvane Setup", WS_VISIBLE, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 instance, nullptr);
    if (!MainWindow)
        return 0;

    ShowWindow(MainWindow, SW_SHOW);
    UpdateWindow(MainWindow);
    // Set during WM_CREATE, so it already has its value here.
    if (MainMenuBar)
        CommandBar_Show(MainMenuBar, TRUE);

    // Posted, not sent, so the editor starts from the message loop below, after the window has
    // been shown and painted.
    PostMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(RunSequenceCommand, 0), 0);

    MSG msg;
    // GetMessageW returns 0 at WM_QUIT, whose wParam is the exit code given to PostQuitMessage.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (!TranslateAcceleratorW(msg.hwnd, nullptr, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return (int)msg.wParam;
}
