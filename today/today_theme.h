// The Today screen's theme: the background picture the items are drawn
// over, as the device keeps it: the .bmp named by the WallFile value of
// HKEY_CURRENT_USER\Software\Microsoft\Today, else the theme's own picture
// \Windows\tdywater.bmp; plain white when there is neither. The picture is
// stretched over the whole Today screen. Items draw their part of it by
// sending TODAYM_DRAWWATERMARK to the Today screen.
#pragma once

#include "win32.h"

// The message a Today item sends its Today screen to have the theme drawn
// under it; lParam points to a TODAYDRAWWATERMARKINFO, rc in the item's
// client coordinates.
#define TODAYM_DRAWWATERMARK (WM_USER + 101)
struct TODAYDRAWWATERMARKINFO {
    HDC hdc;
    RECT rc;
    HWND hwnd;
};

extern const WCHAR TodayThemeKey[];     // HKEY_CURRENT_USER
extern const WCHAR TodayWallValue[];    // its picture's path
extern const WCHAR TodayThemePicture[]; // the theme's own picture

// Loads the picture again and scales it to the screen's client size.
void LoadTodayTheme(HWND today);
void ReleaseTodayTheme();
// The picture's path when one is loaded, else empty.
LPCWSTR TodayThemePath();
// Draws the theme under rc of item (item's client coordinates) into dc.
void DrawTodayWatermark(HWND today, const TODAYDRAWWATERMARKINFO& info);
// An item's own request: its parent draws the theme under r.
void DrawWatermarkUnder(HWND item, HDC dc, const RECT& r);
