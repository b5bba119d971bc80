// The hidden main window: owner of the editor, its menu bar and the exit timer.
#include "app/app_state.h"

#include "common/app_instance.h"
#include "common/menu_bar.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "editor/main_editor.h"
#include "resources/resource_ids.h"

namespace {

// Timer id that RunEditorSequence starts; the WM_TIMER case ends the program whichever timer
// fires.
const UINT_PTR ExitTimer = 1;

} // namespace

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: MainMenuBar = CreateMenuBar(AppInstance, hwnd, IDR_MENUBAR, 0); return 0;
    // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL: DestroyWindow(hwnd); return 0;
        case 6: RunEditorSequence(hwnd); return 0;
        }
        break;
    case WM_TIMER:
        // A window timer repeats until it is killed, so it is stopped before the windows go.
        // Destroying hwnd then brings WM_DESTROY, whose quit message ends the loop in WinMain.
        KillTimer(hwnd, wParam);
        if (NotifyWindow) {
            DestroyWindow(NotifyWindow);
            NotifyWindow = nullptr;
        }
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Returns only after the modal editor has closed; the program then lives on until ExitTimer fires.
void RunEditorSequence(HWND hwnd) {
    SetForegroundWindow(hwnd);
    // A screen 320 pixels wide or less clears HiRes before the settings load; at 480 it keeps its
    // value.
    if (GetSystemMetrics(SM_CXSCREEN) <= 320)
        HiRes = 0;
    LoadSettingsFile();

    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCEW(IDD_MAIN_EDITOR), RT_DIALOG);
    // Without the dialog resource the editor is skipped, but the broadcast and the exit timer
    // still follow.
    if (found) {
        const void* dialogTemplate = LockResource(LoadResource(AppInstance, found));
        DialogBoxIndirectParamW(AppInstance, dialogTemplate, hwnd, MainEditorDlgProc, 0);
    }

    ShowWindow(hwnd, SW_HIDE);
    NotifyWindow =
        CreateWindowExW(0, NotifyWindowClass, u"KvSetup", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, AppInstance, nullptr);
    // SendMessageW waits for the receiving windows to handle the message, so the 800 ms start
    // counting only afterwards.
    SendMessageW(HWND_BROADCAST, WM_WININICHANGE, 0xF2, 0);
    SetTimer(hwnd, ExitTimer, 800, nullptr);
}
