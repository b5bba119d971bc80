// The Pocket PC menu bar of a window or a full-screen dialog.
#pragma once

#include "win32.h"

// Creates menu bar resourceId from instance for owner, with flags
// (SHCMBF_EMPTYBAR for a bar without buttons). Returns its window, or
// nullptr after telling the user "err=<code>" (caption "test").
HWND CreateMenuBar(HINSTANCE instance, HWND owner, UINT resourceId, DWORD flags);
