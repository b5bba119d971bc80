// Removal of everything the launcher stores on the device: its registry data,
// the settings file and its Today-item registration.
#pragma once

#include "win32/types.h"

// Deletes the eight shortcut-list keys (with their subkeys) and the eight
// group-setting keys (with their nineteen setting subkeys) below
// Software\Korvane; failures to open, query or enumerate a list key are
// reported in message boxes owned by owner. 1 when every key is gone, 0 when
// one of them is still there.
int RemoveLauncherRegistryData(HWND owner);
// The About page's Uninstall button: asks twice, deletes what was agreed to,
// says whether the registry data is gone (the closing message, or "Can't
// access registry key!!" when a deletion failed), then sends command 1800 to
// the page's parent (the Options dialog).
void RunStoredDataRemoval(HWND page);
