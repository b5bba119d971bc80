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
