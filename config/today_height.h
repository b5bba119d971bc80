// The minimum height of the launcher's Today item.
#pragma once

// Set by the Options dialog's Main page while it exists: stores its eight
// group check boxes into groupcheck of groups 0 to 7. nullptr otherwise.
extern void (*StoreMainPageGroupChecks)();

// The tallest height of one icon row over the shown groups, never below 0.
// Takes the Main page's check boxes first (when that page exists) and shows
// group 0 when no group is shown.
int MinimumTodayHeight();
// Raises LauncherHeight to MinimumTodayHeight(); never lowers it.
void RaiseLauncherHeight();

// The launcher's menu bar is this much taller than its font.
#define MENU_BAR_PADDING 7
// Pixel height of a font size in points at dpi, in the device's 32-bit
// arithmetic (FontHeight); the menu bar is MENU_BAR_PADDING taller.
int FontPixelHeight(int dpi, int points);
