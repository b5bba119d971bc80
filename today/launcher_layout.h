// Where the parts of the launcher's Today item go, from the configuration:
// the menu bar with the settings icon, the tabs of the shown groups and the
// arrow icons, and the icon area of the group on show with one page of its
// shortcuts. Item-local pixels; plain data, so that painting, taps and the
// state dump read the same places.
#pragma once

#include <vector>

#include "win32.h"

// The arrow icons, in the order of their bitmaps (arrowbmpfile, 2, 3).
enum LauncherArrow {
    ARROW_NEXT_GROUP,     // right arrow: the next shown group
    ARROW_NEXT_PAGE,      // down arrow: the next page of icon rows
    ARROW_PREVIOUS_GROUP, // up arrow: the previous shown group
    ARROW_COUNT
};

// Bitmap icons of the menu bar are this size (settings icon, arrows).
#define LAUNCHER_BUTTON_SIZE 18
// A tab's name keeps this far from either side of its tab.
#define LAUNCHER_TAB_TEXT_INSET 2

struct LauncherTab {
    RECT rect;
    int group;
    bool selected;
};

struct LauncherIcon {
    RECT rect;     // the icon, IconSize square
    RECT nameRect; // empty without names
    int shortcut;  // index in the group's list
};

// What the user has chosen to see: a group and the first icon row.
struct LauncherView {
    int group;
    int firstRow;
};

struct LauncherLayout {
    RECT item;
    int group; // the group on show (a shown one)
    int fontHeight;
    bool menuBar;
    RECT menuBarRect;
    RECT lineRect; // the line between the tabs and the icon area
    std::vector<LauncherTab> tabs;
    bool settingsIcon;
    RECT settingsRect;
    bool arrows;
    RECT arrowRects[ARROW_COUNT];
    RECT iconArea; // the background fills it
    int columns;
    int rowsPerPage;
    int rowCount; // rows of the whole group
    int firstRow;
    std::vector<LauncherIcon> icons; // the page on show
};

// Whether group g is shown: its groupcheck, or group 0 when none is.
bool LauncherGroupShown(int group);
// The shown group after (step 1) or before (step -1) group, wrapping around
// when wrap is set; group itself when there is none that way.
int StepLauncherGroup(int group, int step, bool wrap);
// The menu bar's height from FontSize at dpi (FontHeight + 7).
int LauncherMenuBarHeight(int dpi);

// Lays the item out at width x height. dc has the launcher's font selected
// (tab widths follow its text); dpi gives the font height.
LauncherLayout LayOutLauncher(HDC dc, int dpi, int width, int height, const LauncherView& view);
