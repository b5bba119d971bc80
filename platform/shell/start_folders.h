// The folders of the Start menu (\Windows\Start Menu and the folders in it):
// their entries as the Start menu and the folder view show them. Internal
// to platform/shell.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace kv::shell {

extern const WCHAR kStartMenuFolder[];   // \Windows\Start Menu
extern const WCHAR kProgramsFolder[];    // \Windows\Start Menu\Programs
extern const WCHAR kSettingsProgram[];   // the device's settings, \Windows\ctlpnl.exe
extern const WCHAR kSettingsArguments[]; // ... with its main page
extern const WCHAR kTodayProgram[];      // the device's Today screen
extern const WCHAR kTodayWindowClass[];  // ... and its window's class

struct StartFolderEntry {
    std::u16string name; // shown: a shortcut without its ".lnk"
    std::u16string path; // device path
    bool folder = false;
};

// The folders and shortcut files (.lnk) in folder, hidden ones left out,
// sorted by name as the device sorts them (case-insensitive).
std::vector<StartFolderEntry> ListStartFolder(const std::u16string& folder);

// The small or large icon of path in the system image list; -1 for none.
int SystemIconOf(const std::u16string& path, bool large, HIMAGELIST* list);

} // namespace kv::shell
