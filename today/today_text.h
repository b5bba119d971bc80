// The Today screen's own texts, in English (language 0) and Japanese (1).
#pragma once

#include "win32/types.h"

enum TodayTextId {
    TT_TITLE,          // navigation bar title
    TT_DATE_PICTURE,   // GetDateFormatW picture of the date line
    TT_OWNER_UNSET,    // owner line when no owner is set
    TT_NOT_REGISTERED, // in place of the launcher when its Today item is not registered
    TT_NO_EDITOR,      // the editor cannot be started
    TT_OWNER_TITLE,    // the owner information dialog
    TT_OWNER_NAME,
    TT_OWNER_COMPANY,
    TT_OWNER_TELEPHONE,
    TT_OWNER_NOT_SAVED, // the registry did not take the owner information
    TT_COUNT
};

// Text of id in language; a language other than 0 and 1 gives English.
LPCWSTR TodayText(int language, TodayTextId id);

// The language of the shell's own texts: the device's (GetUserDefaultLangID),
// 1 where it is Japanese, else 0. The launcher's Language setting is the
// launcher's and changes none of them.
int ShellLanguage();
