// A line of the Today screen (the date, the owner, the hint in the
// launcher's place): its window text over the theme, wrapped when it does
// not fit; a tap sends WM_COMMAND with TODAY_LINE_TAPPED and the line's id
// to the Today screen.
#pragma once

#include "win32.h"

extern const WCHAR TodayLineClass[];
#define TODAY_LINE_TAPPED 0

void RegisterTodayLineClass(HINSTANCE instance);
