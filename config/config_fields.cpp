// Field tables of the configuration, in the order of the settings file.
#include "config/config_fields.h"

// Ties each saved member to its name, a pointer to it and the first file version that holds it.
// Loading and saving in config/settings_file.cpp walk both tables front to back, one line per
// entry, so the order of entries is the file format itself. A load skips an entry newer than the
// file, while a save writes them all. Each macro sets one of the two member pointers, and those
// loops test number for nullptr to choose.
#define NUMBER(record, field, since)                                                               \
    { #field, &record::field, nullptr, since }
#define TEXT(record, field, since)                                                                 \
    { #field, nullptr, &record::field, since }

// A version 1203 file, for example, supplies TabWrapAround but no line for TapEmptyNextGroup or
// the 1205 entries, which keep the values they had before the load.
const GlobalSettingField GlobalSettingFields[GLOBAL_SETTING_COUNT] = {
    NUMBER(LauncherConfiguration, LauncherHeight, 1200),
    NUMBER(LauncherConfiguration, UneditedSetting, 1200),
    NUMBER(LauncherConfiguration, ReverseArrows, 1200),
    NUMBER(LauncherConfiguration, Language, 1200),
    NUMBER(LauncherConfiguration, MenuBarEnable, 1200),
    NUMBER(LauncherConfiguration, TabFixedWidth, 1200),
    NUMBER(LauncherConfiguration, TabWidth, 1200),
    NUMBER(LauncherConfiguration, TabBorder, 1200),
    NUMBER(LauncherConfiguration, TabBorder3D, 1200),
    NUMBER(LauncherConfiguration, TabExtendedLine, 1200),
    NUMBER(LauncherConfiguration, MenuBarAtBottom, 1200),
    TEXT(LauncherConfiguration, SettingsIconPath, 1200),
    TEXT(LauncherConfiguration, SettingsIconCmdLine, 1200),
    NUMBER(LauncherConfiguration, SettingsIconEnable, 1200),
    NUMBER(LauncherConfiguration, ArrowIconEnable, 1200),
    NUMBER(LauncherConfiguration, MenuBarMargin, 1202),
    NUMBER(LauncherConfiguration, TabWrapAround, 1203),
    NUMBER(LauncherConfiguration, TapEmptyNextGroup, 1204),
    NUMBER(LauncherConfiguration, ClearTypeEnable, 1205),
    NUMBER(LauncherConfiguration, FontSize, 1205),
    TEXT(LauncherConfiguration, FontFace, 1205),
};

// ImportPath has to stay last: the file's header gives 19 settings per group, and a version 1200
// file goes straight from arrowbmpfile3 to the shortcut count.
const GroupSettingField GroupSettingFields[GROUP_SETTING_COUNT] = {
    TEXT(GroupSettings, groupname, 1200),         NUMBER(GroupSettings, groupcheck, 1200),
    NUMBER(GroupSettings, HMargin, 1200),         NUMBER(GroupSettings, VMargin, 1200),
    NUMBER(GroupSettings, WinLeftMargin, 1200),   NUMBER(GroupSettings, WinTopMargin, 1200),
    NUMBER(GroupSettings, WinRightMargin, 1200),  NUMBER(GroupSettings, WinBottomMargin, 1200),
    NUMBER(GroupSettings, IconSize, 1200),        NUMBER(GroupSettings, IconNameEnable, 1200),
    NUMBER(GroupSettings, IconNameWidth, 1200),   NUMBER(GroupSettings, IconNameBottom, 1200),
    NUMBER(GroupSettings, IconNameHeight, 1200),  TEXT(GroupSettings, backbmpfile, 1200),
    NUMBER(GroupSettings, stretch_backbmp, 1200), TEXT(GroupSettings, settingbmpfile, 1200),
    TEXT(GroupSettings, arrowbmpfile, 1200),      TEXT(GroupSettings, arrowbmpfile2, 1200),
    TEXT(GroupSettings, arrowbmpfile3, 1200),     TEXT(GroupSettings, ImportPath, 1201),
};
