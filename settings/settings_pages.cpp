// The Settings dialog's pages: Icon, Margins, Skin, Skin2 and Import, each
// showing the settings of the current group.
#include "resources/resource_ids.h"
#include "settings/pages.h"

namespace {

// ---- Icon ------------------------------------------------------------------
const PageValue IconValues[] = {
    Check(1048, &GroupSettings::IconNameEnable), Number(1030, &GroupSettings::IconNameWidth),
    Check(1090, &GroupSettings::IconNameBottom), Number(1034, &GroupSettings::IconNameHeight),
    Number(1052, &GroupSettings::IconSize),
};
// Each pair is a control id and a row of the text table: 1072 gets row 31, "Icon size". Ids are
// unique only within one page: 1030 is a number field here but an up-down control in
// MarginsRanges.
const PageText IconTexts[] = {{1048, 52}, {1085, 51}, {1090, 59}, {1087, 60}, {1072, 31}};
// Each entry is an up-down control with its lowest and highest value, so 1035 runs from 14 to 42.
// These ids differ from those in IconValues, which name the fields holding the numbers.
const UpDownRange IconRanges[] = {{1031, 1, 200}, {1035, 14, 42}, {1036, 8, 72}};
// The Number fields of IconValues in the same order; the check boxes 1048 and 1090 are left out.
const int IconEdits[] = {1030, 1034, 1052};

// ---- Margins ---------------------------------------------------------------
// Horizontal margins stop at 240, vertical ones at 320, on every screen.
#define HORIZONTAL_MARGIN_LIMIT 240
#define VERTICAL_MARGIN_LIMIT 320
const PageValue MarginsValues[] = {
    Number(1014, &GroupSettings::HMargin),        Number(1015, &GroupSettings::VMargin),
    Number(1016, &GroupSettings::WinLeftMargin),  Number(1017, &GroupSettings::WinTopMargin),
    Number(1018, &GroupSettings::WinRightMargin), Number(1019, &GroupSettings::WinBottomMargin),
};
// Follows the order of MarginsValues, where horizontal and vertical margins alternate: the third
// entry, 1032, goes with the left margin and stops at 240, the fourth, 1033, with the top margin
// and stops at 320.
const UpDownRange MarginsRanges[] = {
    {1030, 0, HORIZONTAL_MARGIN_LIMIT}, {1031, 0, VERTICAL_MARGIN_LIMIT},
    {1032, 0, HORIZONTAL_MARGIN_LIMIT}, {1033, 0, VERTICAL_MARGIN_LIMIT},
    {1034, 0, HORIZONTAL_MARGIN_LIMIT}, {1035, 0, VERTICAL_MARGIN_LIMIT},
};
const PageText MarginsTexts[] = {
    {1064, 23}, {1065, 24}, {1066, 25}, {1067, 26}, {1068, 27}, {1069, 28}, {1070, 29}, {1071, 30},
};
const int MarginsEdits[] = {1014, 1015, 1016, 1017, 1018, 1019};

// ---- Skin ------------------------------------------------------------------
const PageValue SkinValues[] = {
    Text(1006, &GroupSettings::backbmpfile),
    Check(1004, &GroupSettings::stretch_backbmp),
    Text(1008, &GroupSettings::settingbmpfile),
};
const PageText SkinTexts[] = {{1073, 32}, {1004, 33}, {1074, 34}};
// Pairs of a chooser button and its path field: 1007 goes with 1006, the backbmpfile path. On the
// Skin2 page 1010 is a path field instead of a button, so entries cannot be moved between the two
// pages by id alone.
const ChooserButton SkinButtons[] = {{1007, 1006}, {1010, 1008}};
const int SkinEdits[] = {1006, 1008};

// ---- Skin2 -----------------------------------------------------------------
const PageValue Skin2Values[] = {
    Text(1009, &GroupSettings::arrowbmpfile),
    Text(1010, &GroupSettings::arrowbmpfile2),
    Text(1013, &GroupSettings::arrowbmpfile3),
};
const PageText Skin2Texts[] = {{1075, 36}, {1080, 36}, {1082, 36}};
const ChooserButton Skin2Buttons[] = {{1011, 1009}, {1012, 1010}, {1014, 1013}};
const int Skin2Edits[] = {1009, 1010, 1013};

// ---- Import ----------------------------------------------------------------
// Shown only: the Import button stores the path itself.
const PageValue ImportValues[] = {Text(IDC_IMPORT_PATH, &GroupSettings::ImportPath)};
const PageText ImportLabelTexts[] = {{1084, 46}};
// Separate from ImportLabelTexts because InitImportPage sets the button's text in a later step,
// after the path is loaded.
const PageText ImportButtonTexts[] = {{IDC_IMPORT_START, 16}};
const ChooserButton ImportButtons[] = {{1106, IDC_IMPORT_PATH}};
const int ImportEdits[] = {IDC_IMPORT_PATH};

// Reads the path field straight into the current group, then tells the parent window. SendMessageW
// returns only after the message has been handled, so the path has to be stored first or the
// handler would still find the old one.
void StartImport(HWND page) {
    // WM_GETTEXT copies at most the given number of characters, terminator included, so
    // ImportPath's buffer must have room for TEXT_READ_CAPACITY of them.
    SendDlgItemMessageW(page, IDC_IMPORT_PATH, WM_GETTEXT, TEXT_READ_CAPACITY,
                        (LPARAM)LauncherConfig.Groups[CurrentGroup].ImportPath.Buffer());
    SendMessageW(GetParent(page), WM_COMMAND, IDC_IMPORT_START, 0);
}

void InitIconPage(HWND page) {
    // The one page set up with PAGE_DONE; the other four pass PAGE_FULL.
    InitPage(page, PAGE_DONE, 50);
    LoadPageValues(page, PAGE_VALUES(IconValues));
    SetUpDownRanges(page, IconRanges, COUNT_OF(IconRanges));
    SetPageTexts(page, IconTexts, COUNT_OF(IconTexts));
}

void InitMarginsPage(HWND page) {
    InitPage(page, PAGE_FULL, 0);
    LoadPageValues(page, PAGE_VALUES(MarginsValues));
    SetUpDownRanges(page, MarginsRanges, COUNT_OF(MarginsRanges));
    SetPageTexts(page, MarginsTexts, COUNT_OF(MarginsTexts));
}

void InitSkinPage(HWND page) {
    InitPage(page, PAGE_FULL, 1);
    LoadPageValues(page, PAGE_VALUES(SkinValues));
    SetPageTexts(page, SkinTexts, COUNT_OF(SkinTexts));
}

void InitSkin2Page(HWND page) {
    InitPage(page, PAGE_FULL, 2);
    LoadPageValues(page, PAGE_VALUES(Skin2Values));
    SetPageTexts(page, Skin2Texts, COUNT_OF(Skin2Texts));
}

void InitImportPage(HWND page) {
    InitPage(page, PAGE_FULL, 16);
    SetPageTexts(page, ImportLabelTexts, COUNT_OF(ImportLabelTexts));
    LoadPageValues(page, PAGE_VALUES(ImportValues));
    SetPageTexts(page, ImportButtonTexts, COUNT_OF(ImportButtonTexts));
}

} // namespace

// These four tables stand outside the unnamed namespace. ImportValues has no counterpart here
// because StartImport stores its path itself.
const PageValueTable IconPageValues = PAGE_VALUES(IconValues);
const PageValueTable MarginsPageValues = PAGE_VALUES(MarginsValues);
const PageValueTable SkinPageValues = PAGE_VALUES(SkinValues);
const PageValueTable Skin2PageValues = PAGE_VALUES(Skin2Values);

INT_PTR CALLBACK IconPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitIconPage(page); return TRUE;
    case WM_COMMAND: return HandlePageCommand(page, wParam, IconEdits, COUNT_OF(IconEdits));
    }
    // FALSE leaves the message to the dialog manager's default handling.
    return FALSE;
}

INT_PTR CALLBACK MarginsPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitMarginsPage(page); return TRUE;
    case WM_COMMAND: return HandlePageCommand(page, wParam, MarginsEdits, COUNT_OF(MarginsEdits));
    }
    return FALSE;
}

INT_PTR CALLBACK SkinPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitSkinPage(page); return TRUE;
    case WM_COMMAND:
        // Chooser buttons are tried first, by control id alone; a command they do not claim goes
        // on to HandlePageCommand with the whole wParam, whose high word carries the notification
        // code. A click on 1007 is looked up in SkinButtons and ends here.
        if (HandleChooserButton(page, LOWORD(wParam), SkinButtons, COUNT_OF(SkinButtons), FALSE))
            return TRUE;
        return HandlePageCommand(page, wParam, SkinEdits, COUNT_OF(SkinEdits));
    }
    return FALSE;
}

INT_PTR CALLBACK Skin2Page(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitSkin2Page(page); return TRUE;
    case WM_COMMAND:
        if (HandleChooserButton(page, LOWORD(wParam), Skin2Buttons, COUNT_OF(Skin2Buttons), FALSE))
            return TRUE;
        return HandlePageCommand(page, wParam, Skin2Edits, COUNT_OF(Skin2Edits));
    }
    return FALSE;
}

INT_PTR CALLBACK ImportPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitImportPage(page); return TRUE;
    case WM_COMMAND:
        // The start button is in neither ImportButtons nor ImportEdits, so it needs its own test.
        if (LOWORD(wParam) == IDC_IMPORT_START) {
            StartImport(page);
            return TRUE;
        }
        // Import is the only page that passes TRUE as the last argument; Skin and Skin2 pass
        // FALSE.
        if (HandleChooserButton(page, LOWORD(wParam), ImportButtons, COUNT_OF(ImportButtons), TRUE))
            return TRUE;
        return HandlePageCommand(page, wParam, ImportEdits, COUNT_OF(ImportEdits));
    }
    return FALSE;
}
