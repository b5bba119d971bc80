// A page of the Options or Settings dialog as data: its tab and template,
// the settings its controls show and read back, its texts, arrows and
// choosers, what it does beyond them, and its place among the pages when
// they are read and destroyed. PageProcedure runs every page from its
// descriptor; Pages (settings/pages.cpp) lists them all in tab order.
#pragma once

#include "app/texts/control_texts.h"
#include "config/launcher_config.h"
#include "win32.h"

// SHInitDialog flags of the pages.
#define PAGE_DONE SHIDIF_DONEBUTTON
#define PAGE_FULL (SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN)

// The tabbed dialog a page belongs to; also the kind of ComputePageRect.
enum PageKind {
    OPTIONS_PAGES = 0,
    SETTINGS_PAGES = 1,
};

// How a value is written into and read back from its control.
enum ValueKind {
    VALUE_NUMBER, // SetDlgItemInt / GetDlgItemInt, unsigned; an edit box
    VALUE_CHECK,  // checked when non-zero / BM_GETCHECK
    VALUE_TEXT,   // WM_SETTEXT / WM_GETTEXT with TEXT_READ_CAPACITY; an edit box
};

// The group of a per-group value that follows CurrentGroup.
#define CURRENT_GROUP (-1)

// A control showing one setting: a global one, or one of a group (group is
// CURRENT_GROUP or a fixed group). Exactly one of the four fields is set.
struct PageValue {
    int control;
    ValueKind kind;
    int LauncherConfiguration::*globalNumber;
    Text256 LauncherConfiguration::*globalText;
    int GroupSettings::*groupNumber;
    Text256 GroupSettings::*groupText;
    int group;
};

constexpr PageValue Number(int control, int LauncherConfiguration::*field) {
    return {control, VALUE_NUMBER, field, nullptr, nullptr, nullptr, CURRENT_GROUP};
}
constexpr PageValue Check(int control, int LauncherConfiguration::*field) {
    return {control, VALUE_CHECK, field, nullptr, nullptr, nullptr, CURRENT_GROUP};
}
constexpr PageValue Text(int control, Text256 LauncherConfiguration::*field) {
    return {control, VALUE_TEXT, nullptr, field, nullptr, nullptr, CURRENT_GROUP};
}
constexpr PageValue Number(int control, int GroupSettings::*field, int group = CURRENT_GROUP) {
    return {control, VALUE_NUMBER, nullptr, nullptr, field, nullptr, group};
}
constexpr PageValue Check(int control, int GroupSettings::*field, int group = CURRENT_GROUP) {
    return {control, VALUE_CHECK, nullptr, nullptr, field, nullptr, group};
}
constexpr PageValue Text(int control, Text256 GroupSettings::*field, int group = CURRENT_GROUP) {
    return {control, VALUE_TEXT, nullptr, nullptr, nullptr, field, group};
}

// The lower limit that is the launcher's minimum height (MinimumTodayHeight)
// at the moment the page is created.
#define LOWER_TODAY_MINIMUM (-1)

// The arrows of an up-down control stop at lower and upper.
struct UpDownRange {
    int control;
    int lower;
    int upper;
};

// A "..." button that fills an edit box with a chosen file or folder.
enum ChooserKind {
    CHOOSE_FILE,
    CHOOSE_FOLDER,
};
struct ChooserButton {
    int button;
    int edit;
    ChooserKind kind;
};

// A fixed array of one of the above, or none.
template <typename T> struct PageTable {
    const T* items = nullptr;
    int count = 0;

    constexpr PageTable() = default;
    template <int N> constexpr PageTable(const T (&array)[N]) : items(array), count(N) {}
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
};

struct PageDescriptor {
    PageKind dialog;
    UiTextRow tab; // the tab's label
    int resource;  // the dialog template
    DWORD flags;   // SHInitDialog
    UiTextRow title;
    // Initialisation, in this order: textsFirst, values, ranges, texts, init.
    PageTable<ControlText> textsFirst = {};
    // Loaded at creation and read back at closing, both in this order.
    PageTable<PageValue> values = {};
    PageTable<UpDownRange> ranges = {};
    PageTable<ControlText> texts = {};
    PageTable<ChooserButton> choosers = {};
    void (*init)(HWND page) = nullptr;
    // The page's own commands, asked before its choosers and the page
    // protocol: TRUE when command was one of them.
    BOOL (*command)(HWND page, int command) = nullptr;
    // Read after the values when the dialog closes.
    void (*read)(HWND page) = nullptr;
    void (*destroyed)(HWND page) = nullptr;
    // TRUE: every WM_COMMAND is answered TRUE, handled or not.
    BOOL claimsEveryCommand = FALSE;
    // Place among all pages when CollectPageValues reads them (from 1; 0:
    // never read) and among its dialog's pages when they are destroyed.
    int readPosition = 0;
    int closingPosition = 0;
};

// Every page, the Options pages then the Settings pages, each in tab order.
extern const PageDescriptor Pages[];
extern const int PageCount;
