// CollectPageValues: the values of every existing page into the
// configuration, when a tabbed dialog closes.
#include "config/today_height.h"
#include "settings/pages.h"
#include "settings/settings_dialogs.h"

namespace {

// Typed icon sizes below the smallest become the default size; above the
// largest, the largest.
#define SMALLEST_ICON_SIZE 8
#define DEFAULT_ICON_SIZE 16
#define LARGEST_ICON_SIZE 72

void LimitIconSize() {
    int& size = LauncherConfig.Groups[CurrentGroup].IconSize;
    if (size < SMALLEST_ICON_SIZE)
        size = DEFAULT_ICON_SIZE;
    if (size > LARGEST_ICON_SIZE)
        size = LARGEST_ICON_SIZE;
}

void ReadPage(int index, PageValueTable values) {
    if (PageHandles[index] != nullptr)
        ReadPageValues(PageHandles[index], values);
}

} // namespace

void CollectPageValues() {
    ReadPage(PAGE_MARGINS, MarginsPageValues);
    ReadPage(PAGE_SKIN, SkinPageValues);
    ReadPage(PAGE_SKIN2, Skin2PageValues);
    if (PageHandles[PAGE_LANGUAGE] != nullptr)
        ReadLanguagePage(PageHandles[PAGE_LANGUAGE]);
    if (PageHandles[PAGE_ICON] != nullptr) {
        ReadPageValues(PageHandles[PAGE_ICON], IconPageValues);
        LimitIconSize();
    }
    ReadPage(PAGE_TAB, TabPageValues);
    ReadPage(PAGE_SETTINGS_ICON, SettingsIconPageValues);
    ReadPage(PAGE_SYSTEM, SystemPageValues);
    if (PageHandles[PAGE_MAIN] != nullptr)
        ReadMainPage(PageHandles[PAGE_MAIN]);
    RaiseLauncherHeight();
}
