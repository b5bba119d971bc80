// Numbers of the main editor's and the shortcut edit dialog's controls.
#pragma once

enum MainEditorControl {
    IDC_SHORTCUT_LIST = 1000,
    IDC_ADD = 1002,
    IDC_EDIT = 1003,
    IDC_DELETE = 1004,
    IDC_UP = 1005,
    IDC_DOWN = 1006,
    IDC_OPTIONS = 1008,
    IDC_CUT = 1009,
    IDC_COPY = 1010,
    IDC_PASTE = 1011,
    IDC_IMPORT = 1012,
    IDC_SELECT_ALL = 1036,
    IDC_MULTI_SELECT = 1048,
    IDC_GROUP_TABS = 1049,
    IDC_SETTINGS = 1099,
};

// Numbers overlap with MainEditorControl: 1003 is IDC_EDIT there and IDC_NAME here. A number
// therefore means something only together with its dialog's window.
enum ShortcutEditControl {
    IDC_NAME_LABEL = 1076,
    IDC_NAME = 1003,
    IDC_FILE_LABEL = 1077,
    IDC_FILE = 1004,
    IDC_CHOOSE_FILE = 1012,
    IDC_CMDLINE_LABEL = 1078,
    IDC_CMDLINE = 1005,
    IDC_CHOOSE_CMDLINE = 1013,
    IDC_CHANGE_ICON = 1099,
};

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
