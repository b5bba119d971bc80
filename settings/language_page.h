// The Options dialog's Language page: what its descriptor cannot say as
// tables (radio buttons per language value, the font lists).
#pragma once

#include "win32.h"

// Radio texts and check, ClearType, the font faces and sizes.
void InitLanguagePage(HWND page);
// The language, ClearType, face and size; then FontHeight and MenuBarHeight
// from the size at the page's dpi.
void ReadLanguagePage(HWND page);
