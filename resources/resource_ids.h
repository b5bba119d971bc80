// Resource numbers shared by the resource scripts and the code.
#pragma once

// Icons.
#define IDI_PROGRAM 100
#define IDI_SHORTCUT 102

// Bitmaps, all 18 x 18.
#define IDB_UP_ARROW 109
#define IDB_DOWN_ARROW 110
#define IDB_RIGHT_ARROW 111
#define IDB_GEAR 114
#define IDB_QUESTION 141

// Menu bar and plain menu.
#define IDR_MENUBAR 144

// Strings.
#define IDS_OK 40022
#define IDS_CANCEL 40024
#define IDS_VIEW 40027

// Dialogs.
#define IDD_SHORTCUT_EDIT 103
#define IDD_MAIN_EDITOR 500

// Tabbed dialogs and their pages.
#define IDD_OPTIONS 125
#define IDD_SETTINGS 135
#define IDD_PAGE_ABOUT 122
#define IDD_PAGE_LANGUAGE 129
#define IDD_PAGE_MAIN 105
#define IDD_PAGE_SYSTEM 134
#define IDD_PAGE_TAB 133
#define IDD_PAGE_SETTINGS_ICON 132
#define IDD_PAGE_HELP 139
#define IDD_PAGE_ICON 131
#define IDD_PAGE_MARGINS 123
#define IDD_PAGE_SKIN 124
#define IDD_PAGE_SKIN2 127
#define IDD_PAGE_IMPORT 130

// Pickers.
#define IDD_FILE_CHOOSER 104
#define IDD_ICON_CHOOSER 138
#define IDD_FOLDER_CHOOSER 143
