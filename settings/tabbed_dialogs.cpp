// The Options and Settings dialogs: their tab strips, the creation and
// placement of their pages, and their closing.
#include "app/texts/ui_text.h"
#include "common/app_instance.h"
#include "common/menu_bar.h"
#include "config/launcher_config.h"
#include "resources/resource_ids.h"
#include "settings/page_protocol.h"
#include "settings/settings_dialogs.h"

namespace {

// Forgets the handles without destroying any window. PageHandles covers the pages of both dialogs,
// so opening one dialog also drops what is recorded for the other; the two must not be open at the
// same time.
void ClearPageHandles() {
    for (int i = 0; i < PageCount; i++)
        PageHandles[i] = nullptr;
}

// The index in Pages of the tab-th page of a dialog, or -1.
int PageOfTab(PageKind dialog, int tab) {
    // The && makes tab count down only on pages of the wanted dialog. With kinds Options,
    // Settings, Settings and tab 1 of Settings, index 1 lowers tab to 0 and index 2 is returned. A
    // tab of -1, meaning no selection, never meets 0 and gives -1.
    for (int i = 0; i < PageCount; i++)
        if (Pages[i].dialog == dialog && tab-- == 0)
            return i;
    return -1;
}

// Inserts the tabs in the order of Pages, which is what lets PageOfTab turn a tab number back into
// an index. Old tabs are deleted first so that the numbering starts at 0.
void BuildPageTabs(HWND tabs, PageKind dialog) {
    SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
    SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(60, HiRes ? 28 : 20));
    SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(10, 3));
    // Counts only this dialog's pages; i would leave gaps wherever a page of the other dialog lies
    // between.
    int tab = 0;
    for (int i = 0; i < PageCount; i++) {
        if (Pages[i].dialog != dialog)
            continue;
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = (LPWSTR)UiText(LauncherConfig.Language, Pages[i].tab);
        item.iImage = -1;
        SendMessageW(tabs, TCM_INSERTITEMW, (WPARAM)tab++, (LPARAM)&item);
    }
}

void InitTabbedDialog(HWND dialog, DWORD flags, UiTextRow title) {
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = dialog;
    shidi.dwFlags = flags;
    SHInitDialog(&shidi);
    SetWindowTextW(dialog, UiText(LauncherConfig.Language, title));
}

// Brings the page of the selected tab to the front, creating it first when
// it does not exist yet. drop: pixels below PageRect's top.
void ShowSelectedPage(PageKind dialog, int drop) {
    int index = PageOfTab(dialog, (int)SendMessageW(ActiveTabControl, TCM_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    // A page that was created before keeps its controls and their contents, so it is shown again
    // instead of being built anew.
    if (PageHandles[index] != nullptr) {
        ShowWindow(PageHandles[index], SW_SHOW);
        return;
    }
    HRSRC resource = FindResourceW(AppInstance, MAKEINTRESOURCEW(Pages[index].resource), RT_DIALOG);
    HGLOBAL loaded = resource != nullptr ? LoadResource(AppInstance, resource) : nullptr;
    const void* dialogTemplate = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (dialogTemplate == nullptr)
        return;
    // CreateDialogIndirectParamW delivers WM_INITDIALOG before it returns, when the new handle is
    // not yet in PageHandles. Until then PageBeingCreated is what identifies the page; -1 means
    // that none is under construction.
    PageBeingCreated = index;
    HWND page =
        CreateDialogIndirectParamW(AppInstance, dialogTemplate, ActiveTabControl, PageProcedure, 0);
    PageBeingCreated = -1;
    // A failed creation stores null, so the next selection of the tab tries again.
    PageHandles[index] = page;
    if (page == nullptr)
        return;
    // HWND_TOP puts the new page above its sibling pages in the tab control.
    SetWindowPos(page, HWND_TOP, PageRect.left, PageRect.top + drop, PageRect.width,
                 PageRect.height, SWP_SHOWWINDOW);
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is built by hand and passed to the
// same function that WM_NOTIFY uses. Both ways of changing tabs thus share one path.
void SelectTab(int index, int control, void (*show)(HWND, int, const NMHDR*)) {
    SendMessageW(ActiveTabControl, TCM_SETCURSEL, (WPARAM)index, 0);
    NMHDR notice = {};
    notice.hwndFrom = ActiveTabControl;
    notice.idFrom = (UINT_PTR)control;
    notice.code = TCN_SELCHANGE;
    show(GetParent(ActiveTabControl), control, &notice);
}

// Collects every page's values, then destroys the dialog's pages in their
// closing order.
void CloseTabbedDialog(HWND dialog, PageKind kind) {
    // Must come before the loop, because the controls that hold the values vanish with their
    // pages.
    CollectPageValues();
    // Pages are destroyed by rising closingPosition, whatever their place in Pages: positions 2,
    // 1, 3 close the second page first. Positions count from 1 to PageCount; a page with a number
    // outside that range would be passed over.
    for (int position = 1; position <= PageCount; position++) {
        for (int i = 0; i < PageCount; i++) {
            if (Pages[i].dialog != kind || Pages[i].closingPosition != position)
                continue;
            // The handle is null for a tab that was never selected; DestroyWindow then just fails
            // and the loop goes on.
            DestroyWindow(PageHandles[i]);
            PageHandles[i] = nullptr;
        }
    }
    EndDialog(dialog, IDOK);
}

void OpenOptionsDialog(HWND dialog) {
    ClearPageHandles();
    InitTabbedDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN,
                     UI_OPTIONS);
    // Has to be set before SelectOptionsTab, since SelectTab and ShowSelectedPage take the tab
    // control from here and new pages become its children.
    ActiveTabControl = GetDlgItem(dialog, IDC_OPTIONS_TABS);
    BuildPageTabs(ActiveTabControl, OPTIONS_PAGES);
    SendMessageW(ActiveTabControl, TCM_SETCURSEL, 0, 0);
    InvalidateRect(ActiveTabControl, nullptr, TRUE);
    SelectOptionsTab(0);
}

// Follows the same steps as OpenOptionsDialog, with an empty menu bar before them and the current
// group's name after them.
void OpenSettingsDialog(HWND dialog) {
    CreateMenuBar(AppInstance, dialog, IDR_MENUBAR, SHCMBF_EMPTYBAR);
    ClearPageHandles();
    InitTabbedDialog(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN,
                     UI_SETTINGS);
    ActiveTabControl = GetDlgItem(dialog, IDC_SETTINGS_TABS);
    BuildPageTabs(ActiveTabControl, SETTINGS_PAGES);
    SendMessageW(ActiveTabControl, TCM_SETCURSEL, 0, 0);
    InvalidateRect(ActiveTabControl, nullptr, TRUE);
    SelectSettingsTab(0);
    SetDlgItemTextW(dialog, IDC_SETTINGS_GROUP_NAME, LauncherConfig.Groups[CurrentGroup].groupname);
    SetDlgItemTextW(dialog, IDC_SETTINGS_GROUP_LABEL, UiText(LauncherConfig.Language, UI_TAB));
}

} // namespace

void ShowOptionsPage(HWND, int control, const NMHDR* notice) {
    // Computed before the filter, so even ignored notifications refresh PageRect; ShowSelectedPage
    // relies on it when it places a new page.
    ComputePageRect(OPTIONS_PAGES);
    if (control != IDC_OPTIONS_TABS || notice == nullptr || notice->code != TCN_SELCHANGE)
        return;
    ShowSelectedPage(OPTIONS_PAGES, 0);
}

void ShowSettingsPage(HWND, int control, const NMHDR* notice) {
    ComputePageRect(SETTINGS_PAGES);
    if (control != IDC_SETTINGS_TABS || notice == nullptr || notice->code != TCN_SELCHANGE)
        return;
    ShowSelectedPage(SETTINGS_PAGES, SETTINGS_PAGE_DROP);
}

void SelectOptionsTab(int index) {
    SelectTab(index, IDC_OPTIONS_TABS, ShowOptionsPage);
}

void SelectSettingsTab(int index) {
    SelectTab(index, IDC_SETTINGS_TABS, ShowSettingsPage);
}

INT_PTR CALLBACK OptionsDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // FALSE from WM_INITDIALOG keeps the dialog manager from setting the focus itself.
    case WM_INITDIALOG: OpenOptionsDialog(dialog); return FALSE;
    case WM_NOTIFY: ShowOptionsPage(dialog, (int)wParam, (const NMHDR*)lParam); return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CMD_STORED_DATA_REMOVED:
            // The parent gets its IDCANCEL while this dialog still exists; the fall through then
            // closes this one.
            SendMessageW(GetParent(dialog), WM_COMMAND, IDCANCEL, 0);
            [[fallthrough]];
        case IDOK:
        // OK and Cancel end alike: both collect the page values and both return IDOK to the
        // caller.
        case IDCANCEL: CloseTabbedDialog(dialog, OPTIONS_PAGES); return TRUE;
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
            // Sent, not posted, so the parent has finished with the command before the pages are
            // collected and destroyed.
            SendMessageW(GetParent(dialog), WM_COMMAND, CMD_IMPORT, 0);
            [[fallthrough]];
        case IDOK:
        case IDCANCEL: CloseTabbedDialog(dialog, SETTINGS_PAGES); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
