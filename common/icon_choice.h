// The icon being chosen for a shortcut: filled by the shortcut edit dialog,
// changed by the icon chooser.
#pragma once

#include "win32.h"

struct IconChoiceData {
    WCHAR IconPath[256];
    int IconIndex;
    WCHAR IconIndexText[256];
    WCHAR TargetPath[256];
};
extern IconChoiceData IconChoice;
