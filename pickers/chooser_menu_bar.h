// The OK / Cancel menu bar of the file and folder choosers.
#pragma once

#include "win32.h"

// Creates menu bar resourceId from ChooserState.ResourceInstance. Returns
// its window, or nullptr after telling the user "err=<code>".
HWND CreateChooserMenuBar(HWND dialog, UINT resourceId);
