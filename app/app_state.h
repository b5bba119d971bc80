// Process-wide state of the program's shell: its instance and main windows.
#pragma once

#include "win32.h"

extern HWND MainWindow;
extern HWND MainMenuBar;
extern HWND NotifyWindow;

extern const WCHAR MainWindowClass[]; // also the single-instance marker
extern const WCHAR NotifyWindowClass[];

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Command 6: load, run the editor, then tell the Today screen to reload.
void RunEditorSequence(HWND mainWindow);
