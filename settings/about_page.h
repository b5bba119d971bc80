// The About page's Uninstall button: the questions and messages around the
// removal of the launcher's stored data.
#pragma once

#include "win32.h"

// Asks twice, deletes what was agreed to, says whether the registry data is
// gone (the closing message, or "Can't access registry key!!" when a deletion
// failed), then sends command 1800 to the page's parent (the Options dialog).
void RunStoredDataRemoval(HWND page);
