// The file chooser (dialog 104): browse folders, pick or type a file name.
#pragma once

#include "win32.h"

// Runs the chooser over parent; on OK writes CurrentFolder + "\" + the
// name into out (256 units) and returns 1; returns 0 when cancelled.
int ChooseFile(HWND parent, HINSTANCE instance, LPWSTR out);

INT_PTR CALLBACK FileChooserDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
