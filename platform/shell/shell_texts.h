// The shell's own texts, in the device's language (GetUserDefaultLangID):
// Japanese on a Japanese device, English on any other. Internal to
// platform/shell.
#pragma once

#include "win32/types.h"

namespace kv::shell {

enum class ShellText {
    StartTitle,    // the navigation bar's title while the Start menu is open
    Today,         // the Start menu's first entry
    Programs,      // the Start menu's folder of programs
    Settings,      // the Start menu's settings entry
    NoticeCaption, // caption of the notice naming what would be started
    NoticeText,    // "%s" file, "%s" command line
    Count
};

LPCWSTR Text(ShellText id);

} // namespace kv::shell
