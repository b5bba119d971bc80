// The launcher's configuration in memory: one process-wide LauncherConfig
// with the global settings, the eight groups' settings and the groups'
// shortcut lists, plus the process-wide values that are never saved.
// Everything is plain data, read and assigned directly on the UI thread.
#pragma once

#include "config/text.h"
#include "win32/types.h"

#define GROUP_COUNT 8

// One shortcut of a group's list.
struct ShortcutItem {
    CompactText Name;        // display name (list column 0)
    CompactText FilePath;    // file the shortcut starts (column 1)
    CompactText CommandLine; // arguments (column 2)
    CompactText IconPath;    // file the icon is taken from (column 3)
    int IconIndex = 0;       // icon number within IconPath (column 4)
    int ListIndex = 0;       // position in the list when last stored; not saved, 0 after a load
};

// The settings of one group. The first nineteen keep the names of the
// launcher's per-group registry entries, in the order of the settings file.
struct GroupSettings {
    Text256 groupname; // tab label
    int groupcheck;    // 1: the group is shown
    int HMargin;       // between icons, pixels
    int VMargin;
    int WinLeftMargin; // around the icon area, pixels
    int WinTopMargin;
    int WinRightMargin;
    int WinBottomMargin;
    int IconSize;       // pixels
    int IconNameEnable; // 1: icon names shown
    int IconNameWidth;
    int IconNameBottom; // 1: names below the icons
    int IconNameHeight; // pixels
    Text256 backbmpfile;
    int stretch_backbmp;
    Text256 settingbmpfile; // 18 x 18 bitmap of the settings icon
    Text256 arrowbmpfile;   // 18 x 18 arrow bitmaps
    Text256 arrowbmpfile2;
    Text256 arrowbmpfile3;
    Text256 ImportPath; // folder the Import page imports from
};

// The whole saved configuration. The 21 global settings come first, in the
// order of the settings file's header values.
struct LauncherConfiguration {
    int LauncherHeight;  // height of the Today item, pixels
    int UneditedSetting; // carried unchanged
    int ReverseArrows;
    int Language; // 0 English, 1 Japanese; any loaded value is kept
    int MenuBarEnable;
    int TabFixedWidth;
    int TabWidth;
    int TabBorder;
    int TabBorder3D;
    int TabExtendedLine;
    int MenuBarAtBottom;
    Text256 SettingsIconPath; // started by tap-and-hold on the settings icon
    Text256 SettingsIconCmdLine;
    int SettingsIconEnable;
    int ArrowIconEnable;
    int MenuBarMargin;     // from version 1202
    int TabWrapAround;     // from version 1203
    int TapEmptyNextGroup; // from version 1204
    int ClearTypeEnable;   // from version 1205
    int FontSize;          // points
    Text256 FontFace;

    GroupSettings Groups[GROUP_COUNT];

    // Per group: a block of exactly ItemCount[g] records in list order, or
    // nullptr with ItemCount[g] 0. Replace a list only through
    // ReplaceShortcutList / ReleaseShortcutList.
    ShortcutItem* Items[GROUP_COUNT];
    int ItemCount[GROUP_COUNT];
};

// The one configuration, holding the defaults at process start.
extern LauncherConfiguration LauncherConfig;

// Process-wide values that are not saved.
extern int CurrentGroup;  // group shown by the editor and edited by Settings; 0
extern int HiRes;         // 1 for screens wider than 320 pixels; 1
extern int MenuBarHeight; // the launcher's menu bar, pixels; 20
extern int FontHeight;    // character height from FontSize, pixels; 26

// Releases group g's block: no block, ItemCount 0. The records' memory is
// kept for the group's next replacement.
void ReleaseShortcutList(int group);

// A group's next list, filled beside the list it replaces, which stays the
// group's until the draft is installed: a draft that cannot be made or
// filled leaves the group's list as it was. Plain data; only the functions
// below touch it.
struct ShortcutListDraft {
    ShortcutItem* records = nullptr; // count empty records to fill
    int count = 0;
};
// 1 with count empty records (count 0: no block), or 0 when the block cannot
// be created (count negative or too large) and the draft stays empty.
int DraftShortcutList(int count, ShortcutListDraft* draft);
// The draft replaces group g's list as a whole; the old block is released
// and the draft left empty.
void InstallShortcutList(int group, ShortcutListDraft* draft);
// Drops a draft that is not installed.
void DiscardShortcutList(ShortcutListDraft* draft);
// Replaces group g's list as a whole: releases the old block, then creates a
// block of count empty records. Returns 1 with ItemCount count (the caller
// fills the records; count 0 gives an empty list and no block), or 0 when the
// block cannot be created (count negative or too large), the group then
// having no block and ItemCount 0. The memory of the group's last block is
// reused when it fits, so that loading the same file again allocates little.
int ReplaceShortcutList(int group, int count);

// Restores every default and releases every list (process start state). The
// editor never calls it; the Today screen starts each reload of the file from
// it, and tests and tools start from it.
void ResetLauncherConfig();
