// The small icons of the shortcut list's rows.
#pragma once

#include "win32.h"

// Rebuilds the list's small-icon image list: row i shows image i.
void RefreshShortcutIcons(HWND editor, HWND list);
