// A shortcut's small icon, as the editor's list and the Today screen show it.
#pragma once

#include "win32.h"

// Appends exactly one small icon for a shortcut to images, by the order of
// preference: icon resource of iconPath, iconPath as a bitmap, icon resource
// of filePath (iconPath empty, iconIndex not 0), the shell's icon of
// filePath, the program's icon 102.
void ResolveShortcutIcon(HWND window, HIMAGELIST images, HIMAGELIST systemImages, LPCWSTR filePath,
                         LPCWSTR iconPath, int iconIndex);

// An icon of the top-left 16 x 16 of bitmap, its magenta pixels
// transparent; bitmap is taken over (deleted).
HICON IconFromBitmap(HWND window, HBITMAP bitmap);
