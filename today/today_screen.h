// The device's Today screen: over the device's theme (today_theme.h), the
// date, the launcher item (while its Today registration exists) and the
// owner, under the shell's navigation bar and above the menu bar with its two
// soft keys, Calendar and Contacts (programs the device has and this host
// does not run: the shell names them). A tap on the owner line opens the
// owner information dialog. Reloads the settings file and the theme on
// WM_WININICHANGE with 0xF2.
#pragma once

#include "win32.h"

extern HWND TodayWindow;
extern const WCHAR TodayWindowClass[];
// The settings editor as installed on the device.
extern const WCHAR EditorProgramPath[];
// The launcher's Today registration (HKEY_LOCAL_MACHINE).
extern const WCHAR TodayItemKey[];

// The reload broadcast's first parameter.
#define TODAY_RELOAD 0xF2

// Child control numbers, for scripts and the dump.
enum TodayControl {
    IDC_TODAY_DATE = 101,
    IDC_TODAY_LAUNCHER = 102,
    IDC_TODAY_OWNER = 103,
    IDC_TODAY_NOT_REGISTERED = 104,
};

void RegisterTodayClasses(HINSTANCE instance);
LRESULT CALLBACK TodayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
