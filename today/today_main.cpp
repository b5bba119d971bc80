// The Today screen's entry: one Today screen per device, its window, the loop.
#include "common/app_instance.h"
#include "today/today_screen.h"
#include "win32/entry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // A second start brings the running window forward and ends.
    HWND running = FindWindowW(TodayWindowClass, nullptr);
    if (running) {
        SetForegroundWindow(running);
        return 0;
    }
    // WM_CREATE arrives during CreateWindowExW, and its handler creates the child windows with
    // AppInstance and the launcher's class, so both must be in place before that call.
    AppInstance = instance;
    RegisterTodayClasses(instance);
    HWND window =
        CreateWindowExW(0, TodayWindowClass, u"Today", WS_POPUP | WS_VISIBLE, 0, 0, CW_USEDEFAULT,
                        CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 0;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
