// The constant interface texts in English (language 0) and Japanese (1).
#pragma once

#include "win32/types.h"

#define UI_TEXT_ROWS 84
#define UI_LANGUAGES 2

// The rows of the text table, by what they say.
enum UiTextRow {
    UI_MARGINS, // 0
    UI_SKIN,
    UI_SKIN2,
    UI_ABOUT,
    UI_UNINSTALL_FROM_SETTINGS,
    UI_INFO,
    UI_DELETE_LAUNCHER_DATA_QUESTION,
    UI_UNINSTALL,
    UI_DELETE_TODAY_DATA_QUESTION,
    UI_DATA_DELETED,
    UI_FILE, // 10
    UI_OPTIONS,
    UI_NAME,
    UI_FILE_PATH,
    UI_COMMAND_LINE,
    UI_IMPORT_QUESTION,
    UI_IMPORT,
    UI_DELETE_SELECTED_QUESTION,
    UI_DELETE_CAPTION,
    UI_MAIN,
    UI_LANGUAGE, // 20
    UI_GROUPS,
    UI_LINES_OF_ICONS,
    UI_ICON_MARGINS,
    UI_HORIZONTAL,
    UI_VERTICAL,
    UI_WINDOW_MARGINS,
    UI_LEFT,
    UI_RIGHT,
    UI_TOP,
    UI_BOTTOM, // 30
    UI_ICON_SIZE,
    UI_BACKGROUND_BITMAP,
    UI_STRETCH_BACKGROUND,
    UI_SETTINGS_ICON_BITMAP,
    UI_TAB_BORDER,
    UI_ARROW_ICON_BITMAP,
    UI_REVERSE_ARROWS,
    UI_ADD,
    UI_EDIT,
    UI_DELETE, // 40
    UI_UP,
    UI_DOWN,
    UI_CUT,
    UI_COPY,
    UI_PASTE,
    UI_IMPORT_PATH,
    UI_SELECT_MULTIPLE,
    UI_CANCEL,
    UI_SELECT_FILE,
    UI_ICON, // 50
    UI_ICON_NAME_WIDTH,
    UI_ICON_NAME_ENABLE,
    UI_TOO_MANY_FILES_QUESTION,
    UI_TOO_MANY_FILES,
    UI_TAB_FIXED_WIDTH,
    UI_TAB_WIDTH,
    UI_TAB_EXTENDED_LINE,
    UI_MENU_BAR_AT_BOTTOM,
    UI_ICON_NAME_BOTTOM,
    UI_ICON_NAME_HEIGHT, // 60
    UI_SETTINGS_ICON,
    UI_SETTINGS_ICON_SHORTCUT,
    UI_TAB,
    UI_MENU_BAR_ENABLE,
    UI_SETTINGS,
    UI_LAUNCHER_HEIGHT,
    UI_SYSTEM,
    UI_TAB_BORDER_3D,
    UI_SETTINGS_ICON_ENABLE,
    UI_ARROW_ICONS_ENABLE, // 70
    UI_CHANGE_ICON,
    UI_NEXT,
    UI_PREVIOUS,
    UI_ZERO,
    UI_ICON_PATH,
    UI_ICON_HANDLE,
    UI_SELECT_ALL,
    UI_CHECK,
    UI_HELP,
    UI_HELP_AND_CREDIT, // 80
    UI_MENU_BAR_MARGIN,
    UI_TAB_WRAP_AROUND,
    UI_TAP_EMPTY_NEXT_GROUP,
};

// Text of row index (a UiTextRow) in language; a language other than 0 and 1
// gives English, an index outside the table the empty text.
LPCWSTR UiText(int language, int index);
// Label of a language's radio button: "English", "Japanese".
LPCWSTR LanguageNames(int language);
// The help and credits text of the Help page (the same English text for
// every language), CR LF line breaks.
LPCWSTR HelpText(int language);
