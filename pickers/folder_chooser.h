// The folder chooser (dialog 143): browse to a folder and confirm it.
#pragma once

#include "win32.h"

// Runs the chooser over parent; on OK writes the open folder into out (256
// units; "" for the root) and returns 1; returns 0 when cancelled.
int ChooseFolder(HWND parent, HINSTANCE instance, LPWSTR out);

INT_PTR CALLBACK FolderChooserDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
