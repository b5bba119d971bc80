// The minimum height of the Today item: one icon row of the tallest shown group.
#include "config/today_height.h"

#include "config/launcher_config.h"

void (*StoreMainPageGroupChecks)() = nullptr;

#define POINTS_PER_INCH 72

// At 96 dpi, 9 points give 864 / 72 = 12 pixels. The product is cut to 32 bits before the
// division, and a negative result loses its sign.
int FontPixelHeight(int dpi, int points) {
    int product = (int)(unsigned)((long long)dpi * points);
    int height = product / POINTS_PER_INCH;
    return height < 0 ? -height : height;
}

int MinimumTodayHeight() {
    if (StoreMainPageGroupChecks != nullptr)
        StoreMainPageGroupChecks();
    bool anyShown = false;
    for (const GroupSettings& g : LauncherConfig.Groups)
        anyShown = anyShown || g.groupcheck != 0;
    // This changes the configuration itself, so group 0 stays shown after the call.
    if (!anyShown)
        LauncherConfig.Groups[0].groupcheck = 1;

    // 32-bit arithmetic that wraps like the device's, without undefined overflow.
    auto add = [](int a, int b) {
        return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
    };
    int menuBar =
        LauncherConfig.MenuBarEnable != 0 ? add(MenuBarHeight, LauncherConfig.MenuBarMargin) : 0;
    int minimum = 0;
    // Margins of 2 and 2, a VMargin of 3, icons of 32, names of 12 below them and no menu bar give
    // 4 + 6 + 32 + 12 = 54. Names count only when they are both enabled and at the bottom.
    for (const GroupSettings& g : LauncherConfig.Groups) {
        if (g.groupcheck == 0)
            continue;
        int names = g.IconNameEnable != 0 && g.IconNameBottom != 0 ? g.IconNameHeight : 0;
        int height = add(g.WinTopMargin, g.WinBottomMargin);
        height = add(height, add(g.VMargin, g.VMargin));
        height = add(height, g.IconSize);
        height = add(height, names);
        height = add(height, menuBar);
        // A sum that is negative or has wrapped below zero loses against the starting 0.
        if (height > minimum)
            minimum = height;
    }
    return minimum;
}

void RaiseLauncherHeight() {
    int minimum = MinimumTodayHeight();
    if (minimum > LauncherConfig.LauncherHeight)
        LauncherConfig.LauncherHeight = minimum;
}
