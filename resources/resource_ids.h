// Resource numbers shared by the resource scripts and the code.
#pragma once

// Icons.
#define IDI_PROGRAM 100
#define IDI_SHORTCUT 102

// Menu bar and plain menu.
#define IDR_MENUBAR 144

// Dialogs.
#define IDD_SHORTCUT_EDIT 103
#define IDD_MAIN_EDITOR 500
