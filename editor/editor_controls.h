// The controls of the main editor and the shortcut edit dialog, and the
// columns of the shortcut list.
#pragma once

#include "resources/resource_ids.h"

// Columns of the shortcut list.
enum ShortcutColumn {
    // Column 0 is the row's own text, set on insertion; the others are subitems filled afterwards.
    // SHORTCUT_COLUMNS is the count and sizes the cell arrays of MoveShortcutRow.
    COL_NAME = 0,
    COL_FILE_PATH = 1,
    COL_COMMAND_LINE = 2,
    COL_ICON_PATH = 3,
    COL_ICON_INDEX = 4,
    SHORTCUT_COLUMNS = 5,
};
