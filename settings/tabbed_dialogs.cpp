// The Options and Settings dialogs: their tab strips, the creation and
// placement of their pages, and their closing.
#include "app/texts/ui_text.h"
#include "common/app_instance.h"
#include "common/menu_bar.h"
#include "config/launcher_config.h"
#include "resources/resource_ids.h"
#include "settings/pages.h"
#include "settings/settings_dialogs.h"

namespace {

struct TabbedPage {
    int label;    // UiText row of the tab
    int page;     // PageIndex
    int resource; // dialog template
    DLGPROC proc;
};

const TabbedPage OptionsPages[OPTIONS_PAGE_COUNT] = {
    {3, PAGE_ABOUT, IDD_PAGE_ABOUT, AboutPage},
    {20, PAGE_LANGUAGE, IDD_PAGE_LANGUAGE, LanguagePage},
    {19, PAGE_MAIN, IDD_PAGE_MAIN, MainPage},
    {67, PAGE_SYSTEM, IDD_PAGE_SYSTEM, SystemPage},
    {63, PAGE_TAB, IDD_PAGE_TAB, TabPage},
    {61, PAGE_SETTINGS_ICON, IDD_PAGE_SETTINGS_ICON, SettingsIconPage},
    {79, PAGE_HELP, IDD_PAGE_HELP, HelpPage},
};

const TabbedPage SettingsPages[SETTINGS_PAGE_COUNT] = {
    {50, PAGE_ICON, IDD_PAGE_ICON, IconPage},
    {0, PAGE_MARGINS, IDD_PAGE_MARGINS, MarginsPage},
    {1, PAGE_SKIN, IDD_PAGE_SKIN, SkinPage},
    {2, PAGE_SKIN2, IDD_PAGE_SKIN2, Skin2Page},
    {16, PAGE_IMPORT, IDD_PAGE_IMPORT, ImportPage},
};

// Pages destroyed at closing, in this order.
const int OptionsClosingOrder[OPTIONS_PAGE_COUNT] = {
    PAGE_ABOUT, PAGE_MAIN, PAGE_LANGUAGE, PAGE_SETTINGS_ICON, PAGE_TAB, PAGE_SYSTEM, PAGE_HELP,
};
const int SettingsClosingOrder[SETTINGS_PAGE_COUNT] = {
    PAGE_MARGINS, PAGE_ICON, PAGE_IMPORT, PAGE_SKIN, PAGE_SKIN2,
};

void ClearPageHandles() {
    for (HWND& page : PageHandles)
        page = nullptr;
}

void BuildPageTabs(HWND tabs, const TabbedPage* pages, int count) {
    SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
    SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(60, HiRes ? 28 : 20));
    SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(10, 3));
    for (int i = 0; i < count; i++) {
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = (LPWSTR)UiText(LauncherConfig.Language, pages[i].label);
        item.iImage = -1;
        SendMessageW(tabs, TCM_INSERTITEMW, (WPARAM)i, (LPARAM)&item);
    }
}

void InitTabbedDialog(HWND dialog, DWORD flags, int titleText) {
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = dialog;
    shidi.dwFlags = flags;
    SHInitDialog(&shidi);
    SetWindowTextW(dialog, UiText(LauncherConfig.Language, titleText));
}

// Brings the page of the selected tab to the front, creating it first when
// it does not exist yet. drop: pixels below PageRect's top.
void ShowSelectedPage(const TabbedPage* pages, int count, int drop) {
    int index = (int)SendMessageW(ActiveTabControl, TCM_GETCURSEL, 0, 0);
    if (index < 0 || index >= count)
        return;
    const TabbedPage& entry = pages[index];
    if (PageHandles[entry.page] != nullptr) {
        ShowWindow(PageHandles[entry.page], SW_SHOW);
        return;
    }
    HRSRC resource = FindResourceW(AppInstance, MAKEINTRESOURCEW(entry.resource), RT_DIALOG);
    HGLOBAL loaded = resource != nullptr ? LoadResource(AppInstance, resource) : nullptr;
    const void* dialogTemplate = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (dialogTemplate == nullptr)
        return;
    HWND page =
        CreateDialogIndirectParamW(AppInstance, dialogTemplate, ActiveTabControl, entry.proc, 0);
    PageHandles[entry.page] = page;
    if (page == nullptr)
        return;
    SetWindowPos(page, HWND_TOP, PageRect.left, PageRect.top + drop, PageRect.width,
                 PageRect.height, SWP_SHOWWINDOW);
}

void SelectTab(int index, int control, void (*show)(HWND, int, const NMHDR*)) {
    SendMessageW(ActiveTabControl, TCM_SETCURSEL, (WPARAM)index, 0);
    NMHDR notice = {};
    notice.hwndFrom = ActiveTabControl;
    notice.idFrom = (UINT_PTR)control;
    notice.code = TCN_SELCHANGE;
    show(GetParent(ActiveTabControl), control, &notice);
}

void CloseTabbedDialog(HWND dialog, const int* closingOrder, int count) {
    CollectPageValues();
    for (int i = 0; i < count; i++) {
        DestroyWindow(PageHandles[closingOrder[i]]);
        PageHandles[closingOrder[i]] = nullptr;
    }
    EndDialog(dialog, IDOK);
}

void OpenOptionsDialog(HWND dialog) {
    ClearPageHandles();
    InitTabbedDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, 11);
    ActiveTabControl = GetDlgItem(dialog, IDC_OPTIONS_TABS);
    BuildPageTabs(ActiveTabControl, OptionsPages, OPTIONS_PAGE_COUNT);
    SendMessageW(ActiveTabControl, TCM_SETCURSEL, 0, 0);
    InvalidateRect(ActiveTabControl, nullptr, TRUE);
    SelectOptionsTab(0);
}

void OpenSettingsDialog(HWND dialog) {
    CreateMenuBar(AppInstance, dialog, IDR_MENUBAR, SHCMBF_EMPTYBAR);
    ClearPageHandles();
    InitTabbedDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, 65);
    ActiveTabControl = GetDlgItem(dialog, IDC_SETTINGS_TABS);
    BuildPageTabs(ActiveTabControl, SettingsPages, SETTINGS_PAGE_COUNT);
    SendMessageW(ActiveTabControl, TCM_SETCURSEL, 0, 0);
    InvalidateRect(ActiveTabControl, nullptr, TRUE);
    SelectSettingsTab(0);
    SetDlgItemTextW(dialog, IDC_SETTINGS_GROUP_NAME, LauncherConfig.Groups[CurrentGroup].groupname);
    SetDlgItemTextW(dialog, IDC_SETTINGS_GROUP_LABEL, UiText(LauncherConfig.Language, UI_TAB));
}

} // namespace

void ShowOptionsPage(HWND, int control, const NMHDR* notice) {
    ComputePageRect(OPTIONS_PAGES);
    if (control != IDC_OPTIONS_TABS || notice == nullptr || notice->code != TCN_SELCHANGE)
        return;
    ShowSelectedPage(OptionsPages, OPTIONS_PAGE_COUNT, 0);
}

void ShowSettingsPage(HWND, int control, const NMHDR* notice) {
    ComputePageRect(SETTINGS_PAGES);
    if (control != IDC_SETTINGS_TABS || notice == nullptr || notice->code != TCN_SELCHANGE)
        return;
    ShowSelectedPage(SettingsPages, SETTINGS_PAGE_COUNT, SETTINGS_PAGE_DROP);
}

void SelectOptionsTab(int index) {
    SelectTab(index, IDC_OPTIONS_TABS, ShowOptionsPage);
}

void SelectSettingsTab(int index) {
    SelectTab(index, IDC_SETTINGS_TABS, ShowSettingsPage);
}

INT_PTR CALLBACK OptionsDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OpenOptionsDialog(dialog); return FALSE;
    case WM_NOTIFY: ShowOptionsPage(dialog, (int)wParam, (const NMHDR*)lParam); return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CMD_STORED_DATA_REMOVED:
            SendMessageW(GetParent(dialog), WM_COMMAND, IDCANCEL, 0);
            [[fallthrough]];
        case IDOK:
        case IDCANCEL:
            CloseTabbedDialog(dialog, OptionsClosingOrder, OPTIONS_PAGE_COUNT);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK SettingsDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: OpenSettingsDialog(dialog); return FALSE;
    case WM_NOTIFY: ShowSettingsPage(dialog, (int)wParam, (const NMHDR*)lParam); return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CMD_IMPORT:
            SendMessageW(GetParent(dialog), WM_COMMAND, CMD_IMPORT, 0);
            [[fallthrough]];
        case IDOK:
        case IDCANCEL:
            CloseTabbedDialog(dialog, SettingsClosingOrder, SETTINGS_PAGE_COUNT);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
