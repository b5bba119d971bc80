// The twelve pages of the Options and Settings dialogs, one descriptor each.
// A new page is its template (resources/settings.rc) and an entry here.
#include "config/today_height.h"
#include "resources/resource_ids.h"
#include "settings/about_page.h"
#include "settings/language_page.h"
#include "settings/page_descriptor.h"
#include "settings/settings_dialogs.h"

namespace {

#define COUNT_OF(array) ((int)(sizeof(array) / sizeof((array)[0])))

// ---- AboutPage ---------------------------------------------------------------
const ControlText AboutTexts[] = {{IDC_ABOUT_UNINSTALL, UI_UNINSTALL}};

// The process's debug text, shown on the About page's hidden label; nothing
// fills it.
WCHAR DebugText[TEXT_CAPACITY];

void ShowDebugText(HWND page) {
    WCHAR debug[TEXT_CAPACITY + 16];
    wsprintfW(debug, u"debugstring : %s", DebugText);
    SetDlgItemTextW(page, IDC_ABOUT_DEBUG, debug);
}

BOOL AboutCommand(HWND page, int command) {
    if (command != IDC_ABOUT_UNINSTALL)
        return FALSE;
    RunStoredDataRemoval(page);
    return TRUE;
}

// ---- MainPage ----------------------------------------------------------------
// Each group's name and check box, group by group.
const PageValue MainValues[] = {
    Text(IDC_GROUP_NAME_1, &GroupSettings::groupname, 0),
    Check(IDC_GROUP_CHECK_1, &GroupSettings::groupcheck, 0),
    Text(IDC_GROUP_NAME_2, &GroupSettings::groupname, 1),
    Check(IDC_GROUP_CHECK_2, &GroupSettings::groupcheck, 1),
    Text(IDC_GROUP_NAME_3, &GroupSettings::groupname, 2),
    Check(IDC_GROUP_CHECK_3, &GroupSettings::groupcheck, 2),
    Text(IDC_GROUP_NAME_4, &GroupSettings::groupname, 3),
    Check(IDC_GROUP_CHECK_4, &GroupSettings::groupcheck, 3),
    Text(IDC_GROUP_NAME_5, &GroupSettings::groupname, 4),
    Check(IDC_GROUP_CHECK_5, &GroupSettings::groupcheck, 4),
    Text(IDC_GROUP_NAME_6, &GroupSettings::groupname, 5),
    Check(IDC_GROUP_CHECK_6, &GroupSettings::groupcheck, 5),
    Text(IDC_GROUP_NAME_7, &GroupSettings::groupname, 6),
    Check(IDC_GROUP_CHECK_7, &GroupSettings::groupcheck, 6),
    Text(IDC_GROUP_NAME_8, &GroupSettings::groupname, 7),
    Check(IDC_GROUP_CHECK_8, &GroupSettings::groupcheck, 7),
};
static_assert(COUNT_OF(MainValues) == 2 * GROUP_COUNT, "a name and a check box per group");
const ControlText MainTexts[] = {{IDC_GROUPS_BOX, UI_GROUPS}};

// While the Main page exists, the launcher's minimum height counts the
// groups its check boxes enable.
HWND MainPageWindow;

void StoreGroupChecks() {
    for (const PageValue& value : MainValues)
        if (value.kind == VALUE_CHECK)
            LauncherConfig.Groups[value.group].groupcheck =
                IsDlgButtonChecked(MainPageWindow, value.control) == BST_CHECKED ? 1 : 0;
}

void StartGroupChecks(HWND page) {
    MainPageWindow = page;
    StoreMainPageGroupChecks = StoreGroupChecks;
}

void StopGroupChecks(HWND) {
    StoreMainPageGroupChecks = nullptr;
    MainPageWindow = nullptr;
}

// ---- SystemPage --------------------------------------------------------------
#define LAUNCHER_HEIGHT_LIMIT 999
const PageValue SystemValues[] = {
    Number(IDC_SYSTEM_HEIGHT, &LauncherConfiguration::LauncherHeight),
    Check(IDC_SYSTEM_REVERSE_ARROWS, &LauncherConfiguration::ReverseArrows),
    Check(IDC_SYSTEM_MENU_BAR, &LauncherConfiguration::MenuBarEnable),
    Check(IDC_SYSTEM_MENU_BAR_AT_BOTTOM, &LauncherConfiguration::MenuBarAtBottom),
    Check(IDC_SYSTEM_SETTINGS_ICON, &LauncherConfiguration::SettingsIconEnable),
    Check(IDC_SYSTEM_ARROW_ICONS, &LauncherConfiguration::ArrowIconEnable),
    Check(IDC_SYSTEM_TAP_EMPTY_NEXT_GROUP, &LauncherConfiguration::TapEmptyNextGroup),
};
// The arrows never go below the height the layout needs at the page's creation.
const UpDownRange SystemRanges[] = {
    {IDC_SYSTEM_HEIGHT_ARROWS, LOWER_TODAY_MINIMUM, LAUNCHER_HEIGHT_LIMIT},
};
const ControlText SystemTexts[] = {
    {IDC_SYSTEM_REVERSE_ARROWS, UI_REVERSE_ARROWS},
    {IDC_SYSTEM_HEIGHT_LABEL, UI_LAUNCHER_HEIGHT},
    {IDC_SYSTEM_MENU_BAR, UI_MENU_BAR_ENABLE},
    {IDC_SYSTEM_MENU_BAR_AT_BOTTOM, UI_MENU_BAR_AT_BOTTOM},
    {IDC_SYSTEM_SETTINGS_ICON, UI_SETTINGS_ICON_ENABLE},
    {IDC_SYSTEM_ARROW_ICONS, UI_ARROW_ICONS_ENABLE},
    {IDC_SYSTEM_TAP_EMPTY_NEXT_GROUP, UI_TAP_EMPTY_NEXT_GROUP},
};

// ---- TabPage -----------------------------------------------------------------
const PageValue TabValues[] = {
    Check(IDC_TAB_FIXED_WIDTH, &LauncherConfiguration::TabFixedWidth),
    Number(IDC_TAB_WIDTH, &LauncherConfiguration::TabWidth),
    Check(IDC_TAB_BORDER, &LauncherConfiguration::TabBorder),
    Check(IDC_TAB_BORDER_3D, &LauncherConfiguration::TabBorder3D),
    Check(IDC_TAB_EXTENDED_LINE, &LauncherConfiguration::TabExtendedLine),
    Number(IDC_TAB_MENU_BAR_MARGIN, &LauncherConfiguration::MenuBarMargin),
    Check(IDC_TAB_WRAP_AROUND, &LauncherConfiguration::TabWrapAround),
};
const UpDownRange TabRanges[] = {
    {IDC_TAB_WIDTH_ARROWS, 1, 200},
    {IDC_TAB_MENU_BAR_MARGIN_ARROWS, 0, 320},
};
const ControlText TabTexts[] = {
    {IDC_TAB_FIXED_WIDTH, UI_TAB_FIXED_WIDTH},
    {IDC_TAB_WIDTH_LABEL, UI_TAB_WIDTH},
    {IDC_TAB_BORDER, UI_TAB_BORDER},
    {IDC_TAB_BORDER_3D, UI_TAB_BORDER_3D},
    {IDC_TAB_EXTENDED_LINE, UI_TAB_EXTENDED_LINE},
    {IDC_TAB_WRAP_AROUND, UI_TAB_WRAP_AROUND},
    {IDC_TAB_MENU_BAR_MARGIN_LABEL, UI_MENU_BAR_MARGIN},
};

// ---- SettingsIconPage --------------------------------------------------------
const ControlText SettingsIconTexts[] = {
    {IDC_SETTINGS_ICON_PATH_LABEL, UI_FILE_PATH},
    {IDC_SETTINGS_ICON_CMDLINE_LABEL, UI_COMMAND_LINE},
    {IDC_SETTINGS_ICON_LABEL, UI_SETTINGS_ICON_SHORTCUT},
};
const PageValue SettingsIconValues[] = {
    Text(IDC_SETTINGS_ICON_PATH, &LauncherConfiguration::SettingsIconPath),
    Text(IDC_SETTINGS_ICON_CMDLINE, &LauncherConfiguration::SettingsIconCmdLine),
};
const ChooserButton SettingsIconChoosers[] = {
    {IDC_SETTINGS_ICON_CHOOSE_PATH, IDC_SETTINGS_ICON_PATH, CHOOSE_FILE},
    {IDC_SETTINGS_ICON_CHOOSE_CMDLINE, IDC_SETTINGS_ICON_CMDLINE, CHOOSE_FILE},
};

// ---- HelpPage ----------------------------------------------------------------
const ControlText HelpTexts[] = {{IDC_HELP_LABEL, UI_HELP_AND_CREDIT}};

void ShowHelpText(HWND page) {
    SetDlgItemTextW(page, IDC_HELP_TEXT, HelpText(LauncherConfig.Language));
}

// ---- IconPage ----------------------------------------------------------------
const PageValue IconValues[] = {
    Check(IDC_ICON_NAME_ENABLE, &GroupSettings::IconNameEnable),
    Number(IDC_ICON_NAME_WIDTH, &GroupSettings::IconNameWidth),
    Check(IDC_ICON_NAME_BOTTOM, &GroupSettings::IconNameBottom),
    Number(IDC_ICON_NAME_HEIGHT, &GroupSettings::IconNameHeight),
    Number(IDC_ICON_SIZE, &GroupSettings::IconSize),
};
const UpDownRange IconRanges[] = {
    {IDC_ICON_NAME_WIDTH_ARROWS, 1, 200},
    {IDC_ICON_NAME_HEIGHT_ARROWS, 14, 42},
    {IDC_ICON_SIZE_ARROWS, 8, 72},
};
const ControlText IconTexts[] = {
    {IDC_ICON_NAME_ENABLE, UI_ICON_NAME_ENABLE}, {IDC_ICON_NAME_WIDTH_LABEL, UI_ICON_NAME_WIDTH},
    {IDC_ICON_NAME_BOTTOM, UI_ICON_NAME_BOTTOM}, {IDC_ICON_NAME_HEIGHT_LABEL, UI_ICON_NAME_HEIGHT},
    {IDC_ICON_SIZE_LABEL, UI_ICON_SIZE},
};

// Typed icon sizes below the smallest become the default size; above the
// largest, the largest.
#define SMALLEST_ICON_SIZE 8
#define DEFAULT_ICON_SIZE 16
#define LARGEST_ICON_SIZE 72

void LimitIconSize(HWND) {
    int& size = LauncherConfig.Groups[CurrentGroup].IconSize;
    if (size < SMALLEST_ICON_SIZE)
        size = DEFAULT_ICON_SIZE;
    if (size > LARGEST_ICON_SIZE)
        size = LARGEST_ICON_SIZE;
}

// ---- MarginsPage -------------------------------------------------------------
// Horizontal margins stop at 240, vertical ones at 320, on every screen.
#define HORIZONTAL_MARGIN_LIMIT 240
#define VERTICAL_MARGIN_LIMIT 320
const PageValue MarginsValues[] = {
    Number(IDC_MARGIN_HORIZONTAL, &GroupSettings::HMargin),
    Number(IDC_MARGIN_VERTICAL, &GroupSettings::VMargin),
    Number(IDC_MARGIN_LEFT, &GroupSettings::WinLeftMargin),
    Number(IDC_MARGIN_TOP, &GroupSettings::WinTopMargin),
    Number(IDC_MARGIN_RIGHT, &GroupSettings::WinRightMargin),
    Number(IDC_MARGIN_BOTTOM, &GroupSettings::WinBottomMargin),
};
const UpDownRange MarginsRanges[] = {
    {IDC_MARGIN_HORIZONTAL_ARROWS, 0, HORIZONTAL_MARGIN_LIMIT},
    {IDC_MARGIN_VERTICAL_ARROWS, 0, VERTICAL_MARGIN_LIMIT},
    {IDC_MARGIN_LEFT_ARROWS, 0, HORIZONTAL_MARGIN_LIMIT},
    {IDC_MARGIN_TOP_ARROWS, 0, VERTICAL_MARGIN_LIMIT},
    {IDC_MARGIN_RIGHT_ARROWS, 0, HORIZONTAL_MARGIN_LIMIT},
    {IDC_MARGIN_BOTTOM_ARROWS, 0, VERTICAL_MARGIN_LIMIT},
};
const ControlText MarginsTexts[] = {
    {IDC_ICON_MARGINS_BOX, UI_ICON_MARGINS},  {IDC_MARGIN_HORIZONTAL_LABEL, UI_HORIZONTAL},
    {IDC_MARGIN_VERTICAL_LABEL, UI_VERTICAL}, {IDC_WINDOW_MARGINS_BOX, UI_WINDOW_MARGINS},
    {IDC_MARGIN_LEFT_LABEL, UI_LEFT},         {IDC_MARGIN_RIGHT_LABEL, UI_RIGHT},
    {IDC_MARGIN_TOP_LABEL, UI_TOP},           {IDC_MARGIN_BOTTOM_LABEL, UI_BOTTOM},
};

// ---- SkinPage ----------------------------------------------------------------
const PageValue SkinValues[] = {
    Text(IDC_SKIN_BACKGROUND, &GroupSettings::backbmpfile),
    Check(IDC_SKIN_STRETCH, &GroupSettings::stretch_backbmp),
    Text(IDC_SKIN_SETTINGS_ICON, &GroupSettings::settingbmpfile),
};
const ControlText SkinTexts[] = {
    {IDC_SKIN_BACKGROUND_LABEL, UI_BACKGROUND_BITMAP},
    {IDC_SKIN_STRETCH, UI_STRETCH_BACKGROUND},
    {IDC_SKIN_SETTINGS_ICON_LABEL, UI_SETTINGS_ICON_BITMAP},
};
const ChooserButton SkinChoosers[] = {
    {IDC_SKIN_CHOOSE_BACKGROUND, IDC_SKIN_BACKGROUND, CHOOSE_FILE},
    {IDC_SKIN_CHOOSE_SETTINGS_ICON, IDC_SKIN_SETTINGS_ICON, CHOOSE_FILE},
};

// ---- Skin2Page ---------------------------------------------------------------
const PageValue Skin2Values[] = {
    Text(IDC_SKIN2_RIGHT_ARROW, &GroupSettings::arrowbmpfile),
    Text(IDC_SKIN2_DOWN_ARROW, &GroupSettings::arrowbmpfile2),
    Text(IDC_SKIN2_UP_ARROW, &GroupSettings::arrowbmpfile3),
};
const ControlText Skin2Texts[] = {
    {IDC_SKIN2_RIGHT_ARROW_LABEL, UI_ARROW_ICON_BITMAP},
    {IDC_SKIN2_DOWN_ARROW_LABEL, UI_ARROW_ICON_BITMAP},
    {IDC_SKIN2_UP_ARROW_LABEL, UI_ARROW_ICON_BITMAP},
};
const ChooserButton Skin2Choosers[] = {
    {IDC_SKIN2_CHOOSE_RIGHT_ARROW, IDC_SKIN2_RIGHT_ARROW, CHOOSE_FILE},
    {IDC_SKIN2_CHOOSE_DOWN_ARROW, IDC_SKIN2_DOWN_ARROW, CHOOSE_FILE},
    {IDC_SKIN2_CHOOSE_UP_ARROW, IDC_SKIN2_UP_ARROW, CHOOSE_FILE},
};

// ---- ImportPage --------------------------------------------------------------
const ControlText ImportLabelTexts[] = {{IDC_IMPORT_PATH_LABEL, UI_IMPORT_PATH}};
// Shown only: the Import button stores the path itself.
const PageValue ImportValues[] = {Text(IDC_IMPORT_PATH, &GroupSettings::ImportPath)};
const ControlText ImportButtonTexts[] = {{IDC_IMPORT_START, UI_IMPORT}};
const ChooserButton ImportChoosers[] = {{IDC_IMPORT_CHOOSE_PATH, IDC_IMPORT_PATH, CHOOSE_FOLDER}};

BOOL ImportCommand(HWND page, int command) {
    if (command != IDC_IMPORT_START)
        return FALSE;
    SendDlgItemMessageW(page, IDC_IMPORT_PATH, WM_GETTEXT, TEXT_READ_CAPACITY,
                        (LPARAM)LauncherConfig.Groups[CurrentGroup].ImportPath.Buffer());
    SendMessageW(GetParent(page), WM_COMMAND, CMD_IMPORT, 0);
    return TRUE;
}

} // namespace

const PageDescriptor Pages[] = {
    // Options dialog.
    {.dialog = OPTIONS_PAGES,
     .tab = UI_ABOUT,
     .resource = IDD_PAGE_ABOUT,
     .flags = PAGE_DONE,
     .title = UI_ABOUT,
     .texts = AboutTexts,
     .init = ShowDebugText,
     .command = AboutCommand,
     .closingPosition = 1},
    {.dialog = OPTIONS_PAGES,
     .tab = UI_LANGUAGE,
     .resource = IDD_PAGE_LANGUAGE,
     .flags = PAGE_DONE,
     .title = UI_LANGUAGE,
     .init = InitLanguagePage,
     .read = ReadLanguagePage,
     .readPosition = 4,
     .closingPosition = 3},
    {.dialog = OPTIONS_PAGES,
     .tab = UI_MAIN,
     .resource = IDD_PAGE_MAIN,
     .flags = PAGE_DONE,
     .title = UI_MAIN,
     .values = MainValues,
     .texts = MainTexts,
     .init = StartGroupChecks,
     .destroyed = StopGroupChecks,
     .claimsEveryCommand = TRUE,
     .readPosition = 9,
     .closingPosition = 2},
    {.dialog = OPTIONS_PAGES,
     .tab = UI_SYSTEM,
     .resource = IDD_PAGE_SYSTEM,
     .flags = PAGE_FULL,
     .title = UI_SYSTEM,
     .values = SystemValues,
     .ranges = SystemRanges,
     .texts = SystemTexts,
     .readPosition = 8,
     .closingPosition = 6},
    {.dialog = OPTIONS_PAGES,
     .tab = UI_TAB,
     .resource = IDD_PAGE_TAB,
     .flags = PAGE_DONE,
     .title = UI_TAB,
     .values = TabValues,
     .ranges = TabRanges,
     .texts = TabTexts,
     .readPosition = 6,
     .closingPosition = 5},
    {.dialog = OPTIONS_PAGES,
     .tab = UI_SETTINGS_ICON,
     .resource = IDD_PAGE_SETTINGS_ICON,
     .flags = PAGE_DONE,
     .title = UI_SETTINGS_ICON_SHORTCUT,
     .textsFirst = SettingsIconTexts,
     .values = SettingsIconValues,
     .choosers = SettingsIconChoosers,
     .readPosition = 7,
     .closingPosition = 4},
    {.dialog = OPTIONS_PAGES,
     .tab = UI_HELP,
     .resource = IDD_PAGE_HELP,
     .flags = PAGE_DONE,
     .title = UI_ABOUT,
     .texts = HelpTexts,
     .init = ShowHelpText,
     .closingPosition = 7},
    // Settings dialog.
    {.dialog = SETTINGS_PAGES,
     .tab = UI_ICON,
     .resource = IDD_PAGE_ICON,
     .flags = PAGE_DONE,
     .title = UI_ICON,
     .values = IconValues,
     .ranges = IconRanges,
     .texts = IconTexts,
     .read = LimitIconSize,
     .readPosition = 5,
     .closingPosition = 2},
    {.dialog = SETTINGS_PAGES,
     .tab = UI_MARGINS,
     .resource = IDD_PAGE_MARGINS,
     .flags = PAGE_FULL,
     .title = UI_MARGINS,
     .values = MarginsValues,
     .ranges = MarginsRanges,
     .texts = MarginsTexts,
     .readPosition = 1,
     .closingPosition = 1},
    {.dialog = SETTINGS_PAGES,
     .tab = UI_SKIN,
     .resource = IDD_PAGE_SKIN,
     .flags = PAGE_FULL,
     .title = UI_SKIN,
     .values = SkinValues,
     .texts = SkinTexts,
     .choosers = SkinChoosers,
     .readPosition = 2,
     .closingPosition = 4},
    {.dialog = SETTINGS_PAGES,
     .tab = UI_SKIN2,
     .resource = IDD_PAGE_SKIN2,
     .flags = PAGE_FULL,
     .title = UI_SKIN2,
     .values = Skin2Values,
     .texts = Skin2Texts,
     .choosers = Skin2Choosers,
     .readPosition = 3,
     .closingPosition = 5},
    {.dialog = SETTINGS_PAGES,
     .tab = UI_IMPORT,
     .resource = IDD_PAGE_IMPORT,
     .flags = PAGE_FULL,
     .title = UI_IMPORT,
     .textsFirst = ImportLabelTexts,
     .values = ImportValues,
     .texts = ImportButtonTexts,
     .choosers = ImportChoosers,
     .command = ImportCommand,
     .closingPosition = 3},
};
const int PageCount = COUNT_OF(Pages);
HWND PageHandles[COUNT_OF(Pages)];
