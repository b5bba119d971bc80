// The saved fields of the configuration in file order, with their names:
// the settings file reads and writes through these tables, and tools name
// the fields by them. Each entry is either a number or a text.
#pragma once

#include "config/launcher_config.h"

#define GLOBAL_SETTING_COUNT 21
#define GROUP_SETTING_COUNT 20 // the nineteen per-group settings and ImportPath

struct GlobalSettingField {
    const char* name;
    int LauncherConfiguration::*number; // nullptr for a text
    Text256 LauncherConfiguration::*text;
    int sinceVersion; // first settings-file version holding the field
};

struct GroupSettingField {
    const char* name;
    int GroupSettings::*number;
    Text256 GroupSettings::*text;
    int sinceVersion;
};

extern const GlobalSettingField GlobalSettingFields[GLOBAL_SETTING_COUNT];
extern const GroupSettingField GroupSettingFields[GROUP_SETTING_COUNT];
