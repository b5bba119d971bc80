// What every page of the two tabbed dialogs shares: its initialisation, the
// forwarding of IDOK and IDCANCEL to the tabbed dialog, the input panel
// while an edit box has the focus, and the tables of the values it shows.
#pragma once

#include "config/launcher_config.h"
#include "win32.h"

// SHInitDialog flags of the pages.
#define PAGE_DONE SHIDIF_DONEBUTTON
#define PAGE_FULL (SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN)

// A control whose text is replaced by a UiText row at initialisation.
struct PageText {
    int control;
    int uiText;
};

// How a value is written into and read back from its control.
enum ValueKind {
    VALUE_NUMBER, // SetDlgItemInt / GetDlgItemInt, unsigned
    VALUE_CHECK,  // checked when non-zero / BM_GETCHECK
    VALUE_TEXT,   // WM_SETTEXT / WM_GETTEXT with TEXT_READ_CAPACITY
};

// A control showing one setting: a global one, or one of CurrentGroup.
// Exactly one of the four fields is set.
struct PageValue {
    int control;
    ValueKind kind;
    int LauncherConfiguration::*globalNumber;
    Text256 LauncherConfiguration::*globalText;
    int GroupSettings::*groupNumber;
    Text256 GroupSettings::*groupText;
};

constexpr PageValue Number(int control, int LauncherConfiguration::*field) {
    return {control, VALUE_NUMBER, field, nullptr, nullptr, nullptr};
}
constexpr PageValue Check(int control, int LauncherConfiguration::*field) {
    return {control, VALUE_CHECK, field, nullptr, nullptr, nullptr};
}
constexpr PageValue Text(int control, Text256 LauncherConfiguration::*field) {
    return {control, VALUE_TEXT, nullptr, field, nullptr, nullptr};
}
constexpr PageValue Number(int control, int GroupSettings::*field) {
    return {control, VALUE_NUMBER, nullptr, nullptr, field, nullptr};
}
constexpr PageValue Check(int control, int GroupSettings::*field) {
    return {control, VALUE_CHECK, nullptr, nullptr, field, nullptr};
}
constexpr PageValue Text(int control, Text256 GroupSettings::*field) {
    return {control, VALUE_TEXT, nullptr, nullptr, nullptr, field};
}

// The values of one page, in the order they are collected.
struct PageValueTable {
    const PageValue* values;
    int count;
};

// Number of elements of a fixed array.
#define COUNT_OF(array) ((int)(sizeof(array) / sizeof((array)[0])))
#define PAGE_VALUES(array) (PageValueTable{(array), COUNT_OF(array)})

// The arrows of an up-down control stop at lower and upper.
struct UpDownRange {
    int control;
    int lower;
    int upper;
};

// A "..." button that fills an edit box with a chosen path.
struct ChooserButton {
    int button;
    int edit;
};

// SHInitDialog with flags, then the title from UiText row titleText.
void InitPage(HWND page, DWORD flags, int titleText);
void SetPageTexts(HWND page, const PageText* texts, int count);
void SetUpDownRanges(HWND page, const UpDownRange* ranges, int count);
// Puts the current settings into the page's controls.
void LoadPageValues(HWND page, PageValueTable table);
// Reads the page's controls back into the settings.
void ReadPageValues(HWND page, PageValueTable table);

// WM_COMMAND of a page: IDOK and IDCANCEL close the tabbed dialog (sent to
// it as IDCANCEL); EN_SETFOCUS and EN_KILLFOCUS of one of the page's edit
// boxes raise and lower the input panel. TRUE when the command was one of
// these.
BOOL HandlePageCommand(HWND page, WPARAM wParam, const int* edits, int editCount);

// When command is one of the buttons: runs the file chooser (folder chooser
// when folders is set) and, on OK, puts the chosen path into the button's
// edit box. TRUE when command was one of the buttons.
BOOL HandleChooserButton(HWND page, int command, const ChooserButton* buttons, int count,
                         BOOL folders);

// Reads a control's text as an unsigned number (GetDlgItemInt) into an int.
int ReadNumber(HWND page, int control);
