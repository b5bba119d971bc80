// SHInitDialog: the done button, full-screen sizing and the input panel.
#include <unordered_set>

#include "platform/shell/chrome.h"
#include "win32/internal/hooks.h"
#include "win32/shell.h"

namespace kv::shell {

namespace {

std::unordered_set<HWND>& DoneButtonWindows() {
    static std::unordered_set<HWND> windows;
    return windows;
}

// The area between the navigation bar and the menu bar; without the menu
// bar's room for SHIDIF_FULLSCREENNOMENUBAR, and above the input panel for
// SHIDIF_SIZEDLG while the panel is up.
RECT DialogArea(DWORD flags) {
    ChromeMetrics m = CurrentMetrics();
    RECT r{0, m.navigationBarHeight, m.screenWidth, m.screenHeight - m.menuBarHeight};
    if (flags & SHIDIF_FULLSCREENNOMENUBAR)
        r.bottom = m.screenHeight;
    else if (!(flags & SHIDIF_SIZEDLGFULLSCREEN) && InputPanelUp())
        r.bottom -= m.inputPanelHeight;
    return r;
}

} // namespace

bool HasDoneButton(HWND hwnd) {
    return hwnd && DoneButtonWindows().count(hwnd) != 0;
}

void ForgetDoneButton(HWND hwnd) {
    DoneButtonWindows().erase(hwnd);
}

} // namespace kv::shell

using namespace kv::shell;

BOOL SHInitDialog(SHINITDLGINFO* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!info->hDlg || !IsWindow(info->hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(info->dwMask & SHIDIM_FLAGS))
        return TRUE;
    EnsureChrome();
    HWND dialog = info->hDlg;
    DWORD flags = info->dwFlags;
    if (flags & SHIDIF_DONEBUTTON)
        DoneButtonWindows().insert(dialog);
    else
        DoneButtonWindows().erase(dialog);
    if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        RECT r = DialogArea(flags);
        SetWindowPos(dialog, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (flags & SHIDIF_EMPTYMENU) {
        SHMENUBARINFO mbi{};
        mbi.cbSize = sizeof mbi;
        mbi.hwndParent = dialog;
        mbi.dwFlags = SHCMBF_EMPTYBAR;
        SHCreateMenuBar(&mbi);
    }
    if (flags & SHIDIF_SIPDOWN)
        SHSipPreference(dialog, SIP_DOWN);
    if (GetActiveWindow() == dialog)
        RefreshNavigationBar();
    return TRUE;
}
