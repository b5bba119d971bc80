// The Pocket PC menu bar without buttons that the full-screen dialogs get.
#pragma once

#include "win32.h"

// Returns the menu bar window, or nullptr after reporting the failure.
HWND CreateEmptyMenuBar(HINSTANCE instance, HWND dialog, UINT resourceId);
