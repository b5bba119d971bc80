// The Options dialog's pages other than the Language page: About, Main,
// System, Tab, Settings icon and Help.
#include "app/texts/ui_text.h"
#include "config/today_height.h"
#include "resources/resource_ids.h"
#include "settings/about_page.h"
#include "settings/pages.h"
#include "settings/settings_dialogs.h"

namespace {

// ---- About -----------------------------------------------------------------
const PageText AboutTexts[] = {{IDC_ABOUT_UNINSTALL, 7}};

// The process's debug text, shown on the About page's hidden label; nothing
// fills it.
WCHAR DebugText[TEXT_CAPACITY];

// Fills the texts, then the debug label, which reads just the prefix while DebugText is empty.
void InitAboutPage(HWND page) {
    InitPage(page, PAGE_DONE, 3);
    SetPageTexts(page, AboutTexts, COUNT_OF(AboutTexts));
    // The prefix takes 14 characters and DebugText at most TEXT_CAPACITY - 1; with the terminator
    // that makes TEXT_CAPACITY + 14, within the 16 extra.
    WCHAR debug[TEXT_CAPACITY + 16];
    wsprintfW(debug, u"debugstring : %s", DebugText);
    SetDlgItemTextW(page, IDC_ABOUT_DEBUG, debug);
}

// ---- Main ------------------------------------------------------------------
const int GroupNameEdits[GROUP_COUNT] = {1009, 1010, 1011, 1012, 1014, 1015, 1016, 1017};
// Entry g of both tables belongs to group g: group 4 has its name in 1014 and its check box in
// 1058. The name ids skip 1013, so they cannot be computed from the group number. Ids are unique
// only within a page; 1055 to 1058 serve other controls on the Tab page.
const int GroupChecks[GROUP_COUNT] = {1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061};
const PageText MainTexts[] = {{1063, 21}};

// Copies the check boxes, but not the names, into the configuration while the page is still open.
// It takes no window because it is called through StoreMainPageGroupChecks, and it does nothing
// when the Main page does not exist.
void StoreGroupChecks() {
    HWND page = PageHandles[PAGE_MAIN];
    if (page == nullptr)
        return;
    for (int g = 0; g < GROUP_COUNT; g++)
        LauncherConfig.Groups[g].groupcheck =
            IsDlgButtonChecked(page, GroupChecks[g]) == BST_CHECKED ? 1 : 0;
}

void InitMainPage(HWND page) {
    InitPage(page, PAGE_DONE, 19);
    for (int g = 0; g < GROUP_COUNT; g++) {
        SetDlgItemTextW(page, GroupNameEdits[g], LauncherConfig.Groups[g].groupname);
        CheckDlgButton(page, GroupChecks[g],
                       LauncherConfig.Groups[g].groupcheck != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    SetPageTexts(page, MainTexts, COUNT_OF(MainTexts));
    // Set after the boxes are filled, as a call stores whatever they show at that time. MainPage
    // clears it again on WM_DESTROY.
    StoreMainPageGroupChecks = StoreGroupChecks;
}

// ---- System ----------------------------------------------------------------
#define LAUNCHER_HEIGHT_LIMIT 999
// Each row ties a control to a configuration field. InitSystemPage loads the controls from these
// rows, and SystemPageValues hands out the same rows, so a new setting is added here once.
const PageValue SystemValues[] = {
    Number(IDC_SYSTEM_HEIGHT, &LauncherConfiguration::LauncherHeight),
    Check(1507, &LauncherConfiguration::ReverseArrows),
    Check(1050, &LauncherConfiguration::MenuBarEnable),
    Check(1089, &LauncherConfiguration::MenuBarAtBottom),
    Check(1048, &LauncherConfiguration::SettingsIconEnable),
    Check(1097, &LauncherConfiguration::ArrowIconEnable),
    Check(1508, &LauncherConfiguration::TapEmptyNextGroup),
};
const PageText SystemTexts[] = {
    {1507, 37}, {1062, 66}, {1050, 64}, {1089, 58}, {1048, 69}, {1097, 70}, {1508, 83},
};
// The edit boxes passed to HandlePageCommand along with each command; the About and Help pages
// pass a null list and a count of 0 instead.
const int SystemEdits[] = {IDC_SYSTEM_HEIGHT};

void InitSystemPage(HWND page) {
    InitPage(page, PAGE_FULL, 67);
    LoadPageValues(page, PAGE_VALUES(SystemValues));
    // The arrows never go below the height the layout needs at this moment.
    UpDownRange range = {IDC_SYSTEM_HEIGHT_ARROWS, (int)(SHORT)LOWORD(MinimumTodayHeight()),
                         LAUNCHER_HEIGHT_LIMIT};
    // A single row built on the spot because its lower end is computed when the page opens; the
    // Tab page's limits are constants and sit in a table.
    SetUpDownRanges(page, &range, 1);
    SetPageTexts(page, SystemTexts, COUNT_OF(SystemTexts));
}

// ---- Tab -------------------------------------------------------------------
const PageValue TabValues[] = {
    Check(1049, &LauncherConfiguration::TabFixedWidth),
    Number(1032, &LauncherConfiguration::TabWidth),
    Check(1055, &LauncherConfiguration::TabBorder),
    Check(1057, &LauncherConfiguration::TabBorder3D),
    Check(1056, &LauncherConfiguration::TabExtendedLine),
    Number(1020, &LauncherConfiguration::MenuBarMargin),
    Check(1058, &LauncherConfiguration::TabWrapAround),
};
const PageText TabTexts[] = {
    {1049, 55}, {1086, 56}, {1055, 35}, {1057, 68}, {1056, 57}, {1058, 82}, {1072, 81},
};
// The arrow control, then its lowest and highest value: 1033 runs from 1 to 200 and 1036 from 0 to
// 320.
const UpDownRange TabRanges[] = {{1033, 1, 200}, {1036, 0, 320}};
const int TabEdits[] = {1020, 1032};

void InitTabPage(HWND page) {
    InitPage(page, PAGE_DONE, 63);
    LoadPageValues(page, PAGE_VALUES(TabValues));
    SetUpDownRanges(page, TabRanges, COUNT_OF(TabRanges));
    SetPageTexts(page, TabTexts, COUNT_OF(TabTexts));
}

// ---- Settings icon ---------------------------------------------------------
const PageValue SettingsIconValues[] = {
    Text(1004, &LauncherConfiguration::SettingsIconPath),
    Text(1005, &LauncherConfiguration::SettingsIconCmdLine),
};
const PageText SettingsIconTexts[] = {{1077, 13}, {1078, 14}, {1091, 62}};
// The chooser button, then the edit box it belongs to. Both edit boxes also appear in
// SettingsIconValues and SettingsIconEdits, so a changed id has to be changed in all three.
const ChooserButton SettingsIconButtons[] = {{1012, 1004}, {1013, 1005}};
const int SettingsIconEdits[] = {1004, 1005};

void InitSettingsIconPage(HWND page) {
    InitPage(page, PAGE_DONE, 62);
    SetPageTexts(page, SettingsIconTexts, COUNT_OF(SettingsIconTexts));
    LoadPageValues(page, PAGE_VALUES(SettingsIconValues));
}

// ---- Help ------------------------------------------------------------------
const PageText HelpTexts[] = {{1105, 80}};

// The help text is picked by the configured language at the moment the page is initialized.
void InitHelpPage(HWND page) {
    InitPage(page, PAGE_DONE, 3);
    SetPageTexts(page, HelpTexts, COUNT_OF(HelpTexts));
    SetDlgItemTextW(page, IDC_HELP_TEXT, HelpText(LauncherConfig.Language));
}

} // namespace

// The row arrays are local to this file; these tables make them reachable from outside it. The
// Main page has no such table, since its values sit in an array of groups, and is read by
// ReadMainPage instead.
const PageValueTable SystemPageValues = PAGE_VALUES(SystemValues);
const PageValueTable TabPageValues = PAGE_VALUES(TabValues);
const PageValueTable SettingsIconPageValues = PAGE_VALUES(SettingsIconValues);

void ReadMainPage(HWND page) {
    for (int g = 0; g < GROUP_COUNT; g++) {
        GroupSettings& group = LauncherConfig.Groups[g];
        // The name is written straight into the group's own buffer, which must therefore hold
        // TEXT_READ_CAPACITY characters, the terminator included.
        SendDlgItemMessageW(page, GroupNameEdits[g], WM_GETTEXT, TEXT_READ_CAPACITY,
                            (LPARAM)group.groupname.Buffer());
        // Stores the button's raw state, where StoreGroupChecks reduces it to 1 or 0; for a box
        // that is simply checked or unchecked the two agree.
        group.groupcheck = (int)SendDlgItemMessageW(page, GroupChecks[g], BM_GETCHECK, 0, 0);
    }
}

INT_PTR CALLBACK AboutPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitAboutPage(page); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_ABOUT_UNINSTALL) {
            // Runs to its end before returning: the questions are answered, the messages closed,
            // and the parent dialog has handled the closing command.
            RunStoredDataRemoval(page);
            return TRUE;
        }
        return HandlePageCommand(page, wParam, nullptr, 0);
    }
    return FALSE;
}

// Unlike the other pages, it reports every WM_COMMAND as handled, whatever HandlePageCommand
// returns.
INT_PTR CALLBACK MainPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitMainPage(page); return TRUE;
    case WM_COMMAND:
        HandlePageCommand(page, wParam, GroupNameEdits, COUNT_OF(GroupNameEdits));
        return TRUE;
    // Drops the hook set by InitMainPage, so that nothing asks a page that is going away for its
    // check boxes. FALSE leaves the message to the default handling.
    case WM_DESTROY: StoreMainPageGroupChecks = nullptr; return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK SystemPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitSystemPage(page); return TRUE;
    case WM_COMMAND: return HandlePageCommand(page, wParam, SystemEdits, COUNT_OF(SystemEdits));
    }
    return FALSE;
}

// Only loads the page and forwards commands; nothing is written to the configuration here, as the
// values are described by TabPageValues.
INT_PTR CALLBACK TabPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitTabPage(page); return TRUE;
    case WM_COMMAND: return HandlePageCommand(page, wParam, TabEdits, COUNT_OF(TabEdits));
    }
    return FALSE;
}

INT_PTR CALLBACK SettingsIconPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitSettingsIconPage(page); return TRUE;
    case WM_COMMAND:
        // The chooser buttons are tried first; only a command that is not taken there goes on to
        // the handling shared by all pages.
        if (HandleChooserButton(page, LOWORD(wParam), SettingsIconButtons,
                                COUNT_OF(SettingsIconButtons), FALSE))
            return TRUE;
        return HandlePageCommand(page, wParam, SettingsIconEdits, COUNT_OF(SettingsIconEdits));
    }
    return FALSE;
}

INT_PTR CALLBACK HelpPage(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: InitHelpPage(page); return TRUE;
    case WM_COMMAND: return HandlePageCommand(page, wParam, nullptr, 0);
    }
    return FALSE;
}
