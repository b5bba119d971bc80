// The shortcut edit dialog (103): a new shortcut or one row of the list.
#pragma once

#include "win32.h"

extern int EditRow;

// Initialisation parameter: the row to edit, or -1 for a new shortcut.
INT_PTR CALLBACK ShortcutEditDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
