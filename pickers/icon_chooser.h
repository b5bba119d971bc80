// The icon chooser (dialog 138): the file and the icon number of a
// shortcut's icon, with a preview and a search for numbers that hold icons.
// It works on IconChoice (common/icon_choice.h), filled by the shortcut edit
// dialog.
#pragma once

#include "win32.h"

// The number the preview shows; set from IconChoice.IconIndex at opening.
extern int ShownIndex;

// Runs the chooser over parent from instance's template; 1 after OK, 0
// after Cancel.
int ChooseIcon(HWND parent, HINSTANCE instance);

INT_PTR CALLBACK IconChooserDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
