// The process-wide configuration, its defaults and the replacement of lists.
#include "config/launcher_config.h"

#include <cstdint>

#include "win32/device.h"

namespace {

constexpr const char16_t* kGroupNames[GROUP_COUNT] = {
    u"Main", u"Tools", u"Comm", u"Games", u"Utils", u"Music", u"eBooks", u"Misc",
};

constexpr Text256 MakeText(const char16_t* s) {
    Text256 text{};
    for (int i = 0; s[i] != 0 && i < TEXT_CAPACITY - 1; ++i)
        text.chars[i] = s[i];
    return text;
}

constexpr GroupSettings DefaultGroup(int group) {
    GroupSettings g{};
    g.groupname = MakeText(kGroupNames[group]);
    g.groupcheck = 1;
    g.HMargin = 1;
    g.VMargin = 1;
    g.WinLeftMargin = 1;
    g.WinTopMargin = 1;
    g.WinRightMargin = 1;
    g.WinBottomMargin = 1;
    g.IconSize = 16;
    g.IconNameEnable = 0;
    g.IconNameWidth = 70;
    g.IconNameBottom = 0;
    g.IconNameHeight = 14;
    g.stretch_backbmp = 0;
    g.ImportPath = MakeText(u"\\Windows\\Start Menu");
    return g; // the bitmap files stay empty
}

constexpr LauncherConfiguration DefaultConfiguration() {
    LauncherConfiguration c{};
    c.LauncherHeight = 100;
    c.UneditedSetting = 2;
    c.ReverseArrows = 0;
    c.Language = 1;
    c.MenuBarEnable = 1;
    c.TabFixedWidth = 1;
    c.TabWidth = 35;
    c.TabBorder = 1;
    c.TabBorder3D = 0;
    c.TabExtendedLine = 1;
    c.MenuBarAtBottom = 0;
    c.SettingsIconEnable = 1;
    c.ArrowIconEnable = 1;
    c.MenuBarMargin = 0;
    c.TabWrapAround = 1;
    c.TapEmptyNextGroup = 1;
    c.ClearTypeEnable = 0;
    c.FontSize = 9;
    c.FontFace = MakeText(u"Tahoma");
    for (int g = 0; g < GROUP_COUNT; ++g)
        c.Groups[g] = DefaultGroup(g);
    return c; // no lists: every Items[g] nullptr, ItemCount[g] 0
}

} // namespace

constinit LauncherConfiguration LauncherConfig = DefaultConfiguration();
int CurrentGroup = 0;
int HiRes = 1;
int MenuBarHeight = 20;
int FontHeight = 26;

void ReleaseShortcutList(int group) {
    if (group < 0 || group >= GROUP_COUNT)
        return;
    if (LauncherConfig.Items[group] != nullptr)
        LocalFree(LauncherConfig.Items[group]);
    LauncherConfig.Items[group] = nullptr;
    LauncherConfig.ItemCount[group] = 0;
}

int ReplaceShortcutList(int group, int count) {
    if (group < 0 || group >= GROUP_COUNT)
        return 0;
    ReleaseShortcutList(group);
    if (count < 0 || static_cast<uint64_t>(count) > SIZE_MAX / sizeof(ShortcutItem))
        return 0;
    if (count == 0)
        return 1;
    void* block = LocalAlloc(LPTR, static_cast<size_t>(count) * sizeof(ShortcutItem));
    if (block == nullptr)
        return 0;
    LauncherConfig.Items[group] = static_cast<ShortcutItem*>(block);
    LauncherConfig.ItemCount[group] = count;
    return 1;
}

void ResetLauncherConfig() {
    for (int g = 0; g < GROUP_COUNT; ++g)
        ReleaseShortcutList(g);
    LauncherConfig = DefaultConfiguration();
    CurrentGroup = 0;
    HiRes = 1;
    MenuBarHeight = 20;
    FontHeight = 26;
}
