// The launcher's Today item: a child window of the Today screen drawing the
// groups of the settings file, with its taps, its reload and its dump.
#pragma once

#include <vector>

#include "config/launcher_config.h"
#include "today/launcher_layout.h"
#include "win32.h"

extern const WCHAR LauncherItemClass[];

// The item's state, one per process (there is one launcher item).
struct LauncherItemState {
    HWND hwnd;
    LauncherView view;
    HFONT font;
    HIMAGELIST images;       // the resolved small icons, appended as needed
    HIMAGELIST systemImages; // the shell's small icons, for the resolution
    // Per group and shortcut: its image in images, -1 until resolved.
    std::vector<int> imageOf[GROUP_COUNT];
    // The item's bitmaps for the group on show (nullptr: built-in or none).
    int bitmapsGroup;
    HBITMAP background;
    HBITMAP settingsBitmap;
    HBITMAP arrowBitmaps[ARROW_COUNT];
    // A stylus press in progress: where it went down.
    bool pressed;
    POINT pressPoint;
    bool holdShown; // the hold on the settings icon has shown its notice
};
extern LauncherItemState LauncherItem;

void RegisterLauncherItemClass(HINSTANCE instance);
// Re-reads nothing: drops what was drawn from the previous configuration
// (icons, bitmaps, font) and redraws. Called after each load.
void ForgetLauncherDrawing();
// The layout of the item as it stands now.
LauncherLayout CurrentLauncherLayout();

// Painting (launcher_paint.cpp).
void PaintLauncher(HDC dc, const LauncherLayout& layout);
// The font of the launcher: FontFace at FontHeight, grey-antialiased or
// ClearType.
HFONT CreateLauncherFont(int dpi);
// The image of shortcut i of group g, resolved on first use.
int LauncherIconImage(int group, int shortcut);

// Taps (launcher_taps.cpp).
void LauncherTap(POINT at);
void LauncherHold(POINT at);
bool LauncherHoldTarget(POINT at);
