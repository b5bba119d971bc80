// Removal of everything the launcher stores on the device: its registry data,
// the settings file and its Today-item registration. The deletions only; the
// questions and messages belong to the page that asks (settings/about_page).
#pragma once

#include "win32/types.h"

// A step of the walk over the shortcut-list keys that could not be done.
enum RemovalFailureKind {
    LIST_KEY_NOT_OPENED,  // three attempts to open the list key failed
    LIST_KEY_NOT_QUERIED, // ... the last of them asking its subkey count
    SUBKEY_NOT_NAMED,     // the name of one of its subkeys could not be read
};

struct RemovalFailure {
    RemovalFailureKind kind;
    LPCWSTR listKey;    // the list key's path below HKEY_CURRENT_USER
    LPCWSTR subkeyName; // SUBKEY_NOT_NAMED: what was read of the name (may be empty)
    int subkeyCount;    // SUBKEY_NOT_NAMED: the list key's number of subkeys
};

// Told of each failure as it happens, so the walk goes on after it.
typedef void (*RemovalFailureReport)(const RemovalFailure& failure, void* context);

// Deletes the eight shortcut-list keys (with their subkeys) and the eight
// group-setting keys (with their nineteen setting subkeys) below
// Software\Korvane; failures to open, query or enumerate a list key go to
// report. 1 when every key is gone, 0 when one of them is still there.
int RemoveLauncherRegistryData(RemovalFailureReport report, void* context);
// RemoveLauncherRegistryData, then the key Software\Korvane itself and the
// settings file (with its backup). 1 when the registry data is gone.
int RemoveLauncherData(RemovalFailureReport report, void* context);
// Deletes the Today item's key; 1 when it is gone.
int RemoveTodayItemRegistration();
