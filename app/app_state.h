// Process-wide state of the program's shell: its main windows.
#pragma once

#include "win32.h"

extern HWND MainWindow;
extern HWND MainMenuBar;
extern HWND NotifyWindow;

// Also the single-instance marker, which the front end claims by this name
// (KV_CLAIMED_WINDOW_CLASS in platform/host/CMakeLists.txt).
extern const WCHAR MainWindowClass[];
extern const WCHAR NotifyWindowClass[];

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Command 6: load, run the editor, then tell the Today screen to reload.
void RunEditorSequence(HWND mainWindow);
