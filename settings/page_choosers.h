// The file and folder choosers as the pages' "..." buttons run them.
#pragma once

#include "win32.h"

// Runs the folder chooser (folders set) or the file chooser owned by owner
// with a path buffer of TEXT_CAPACITY units; 1 when the user confirmed a
// path into path, 0 otherwise.
int RunPathChooser(HWND owner, LPWSTR path, BOOL folders);
