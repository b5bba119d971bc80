#include "editor/main_editor.h"

#include <cerrno>

#include "app/app_state.h"
#include "app/texts/ui_text.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "editor/editor_controls.h"
#include "editor/empty_menu_bar.h"
#include "editor/list_cells.h"
#include "editor/list_operations.h"
#include "editor/shortcut_icons.h"
#include "editor/shortcut_import.h"
#include "resources/resource_ids.h"
#include "settings/settings_dialogs.h"

namespace {

struct ControlText {
    int control;
    int uiText;
};
const ControlText EditorTexts[] = {
    {IDC_ADD, 38},      {IDC_EDIT, 39},    {IDC_DELETE, 40},       {IDC_CUT, 43},
    {IDC_COPY, 44},     {IDC_PASTE, 45},   {IDC_UP, 41},           {IDC_DOWN, 42},
    {IDC_SETTINGS, 65}, {IDC_OPTIONS, 11}, {IDC_MULTI_SELECT, 47}, {IDC_SELECT_ALL, 77},
    {IDCANCEL, 48},
};

struct ColumnSpec {
    int uiText;
    int width;
};
const ColumnSpec ShortcutColumns[SHORTCUT_COLUMNS] = {
    {12, 150}, {13, 150}, {14, 100}, {75, 100}, {76, 100},
};

HWND ShortcutList(HWND editor) {
    return GetDlgItem(editor, IDC_SHORTCUT_LIST);
}

void SetColumns(HWND list, UINT message) {
    for (int c = 0; c < SHORTCUT_COLUMNS; c++) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = ShortcutColumns[c].width;
        column.pszText = (LPWSTR)UiText(LauncherConfig.Language, ShortcutColumns[c].uiText);
        column.iSubItem = c;
        SendMessageW(list, message, (WPARAM)c, (LPARAM)&column);
    }
}

void AppendRecordRows(HWND list) {
    const ShortcutItem* items = LauncherConfig.Items[CurrentGroup];
    int count = LauncherConfig.ItemCount[CurrentGroup];
    for (int i = 0; i < count; i++)
        AppendShortcutRow(list, items[i]);
}

void InitMainEditor(HWND editor) {
    CreateEmptyMenuBar(AppInstance, editor, IDR_MENUBAR);
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = editor;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&shidi);
    SetWindowTextW(editor, UiText(LauncherConfig.Language, 11));
    LoadSettingsFile();

    ApplyEditorTexts(editor);
    HWND list = ShortcutList(editor);
    SetColumns(list, LVM_INSERTCOLUMNW);
    AppendRecordRows(list);
    RefreshShortcutIcons(editor, list);
    BuildGroupTabs(editor);
    SHSipPreference(editor, SIP_DOWN);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

void CloseMainEditor(HWND editor) {
    // Multi-select holds the virtual Ctrl key down: it must not outlive the
    // editor.
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    MultiSelectMode = false;
    HWND list = ShortcutList(editor);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    HIMAGELIST images = (HIMAGELIST)SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (images)
        ImageList_Destroy(images);
    EndDialog(editor, 1);
}

// The edits stay in the open editor, so that the user can make room and
// press OK again, or cancel.
void ShowSaveFailure(HWND editor, int error) {
    WCHAR text[512];
    swprintf16(text, 512, u"Can't write %s: %s", SETTINGS_FILE_PATH, _wcserror(error));
    MessageBoxW(editor, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
}

void OnGroupTabNotify(HWND editor) {
    int selected = (int)SendDlgItemMessageW(editor, IDC_GROUP_TABS, TCM_GETCURSEL, 0, 0);
    if (selected == CurrentGroup || selected < 0 || selected >= GROUP_COUNT)
        return;
    StoreShortcutList(editor);
    CurrentGroup = selected;
    FillShortcutList(editor);
}

void RunTabbedDialog(HWND editor, int resourceId, DLGPROC proc) {
    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCEW(resourceId), RT_DIALOG);
    if (!found)
        return;
    const void* dialogTemplate = LockResource(LoadResource(AppInstance, found));
    DialogBoxIndirectParamW(AppInstance, dialogTemplate, editor, proc, -1);
}

// Language and group names may have changed: relabel everything but the
// title and the rows.
void OnOptions(HWND editor) {
    RunTabbedDialog(editor, IDD_OPTIONS, OptionsDialog);
    SHSipPreference(editor, SIP_DOWN);
    BuildGroupTabs(editor);
    ApplyEditorTexts(editor);
    SetColumns(ShortcutList(editor), LVM_SETCOLUMNW);
}

void OnMainEditorCommand(HWND editor, int command) {
    switch (command) {
    case IDOK:
        StoreShortcutList(editor);
        if (!SaveSettingsFile()) {
            ShowSaveFailure(editor, errno);
            break;
        }
        CloseMainEditor(editor);
        break;
    case IDCANCEL: CloseMainEditor(editor); break;
    case IDC_ADD: OnAddShortcut(editor); break;
    case IDC_EDIT: OnEditShortcut(editor); break;
    case IDC_DELETE: OnDeleteShortcuts(editor); break;
    case IDC_UP: OnMoveShortcut(editor, -1); break;
    case IDC_DOWN: OnMoveShortcut(editor, +1); break;
    case IDC_CUT: OnRecordShortcuts(editor, true); break;
    case IDC_COPY: OnRecordShortcuts(editor, false); break;
    case IDC_PASTE: OnPasteShortcuts(editor); break;
    case IDC_IMPORT: ImportShortcuts(editor); break;
    case IDC_SELECT_ALL: SelectAllRows(editor, ShortcutList(editor)); break;
    case IDC_MULTI_SELECT: OnMultiSelect(editor); break;
    case IDC_OPTIONS: OnOptions(editor); break;
    case IDC_SETTINGS: RunTabbedDialog(editor, IDD_SETTINGS, SettingsDialog); break;
    }
}

} // namespace

void AppendShortcutRow(HWND list, const ShortcutItem& item) {
    int row = AppendRow(list, item.Name, 0);
    WCHAR number[16];
    wsprintfW(number, u"%d", item.IconIndex);
    SetCellText(list, row, COL_FILE_PATH, item.FilePath);
    SetCellText(list, row, COL_COMMAND_LINE, item.CommandLine);
    SetCellText(list, row, COL_ICON_PATH, item.IconPath);
    SetCellText(list, row, COL_ICON_INDEX, number);
}

void BuildGroupTabs(HWND editor) {
    HWND tabs = GetDlgItem(editor, IDC_GROUP_TABS);
    SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
    SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(60, HiRes ? 28 : 20));
    SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(10, 3));
    for (int g = 0; g < GROUP_COUNT; g++) {
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = LauncherConfig.Groups[g].groupname.Buffer();
        item.iImage = -1;
        SendMessageW(tabs, TCM_INSERTITEMW, (WPARAM)g, (LPARAM)&item);
    }
    SendMessageW(tabs, TCM_SETCURSEL, (WPARAM)CurrentGroup, 0);
    InvalidateRect(tabs, nullptr, TRUE);
}

void ApplyEditorTexts(HWND editor) {
    for (const ControlText& t : EditorTexts)
        SetDlgItemTextW(editor, t.control, UiText(LauncherConfig.Language, t.uiText));
}

void StoreShortcutList(HWND editor) {
    HWND list = ShortcutList(editor);
    int rows = RowCount(list);
    if (!ReplaceShortcutList(CurrentGroup, rows))
        return;
    ShortcutItem* items = LauncherConfig.Items[CurrentGroup];
    const int textColumns[] = {COL_NAME, COL_FILE_PATH, COL_COMMAND_LINE, COL_ICON_PATH};
    for (int i = 0; i < rows; i++) {
        CompactText* texts[] = {&items[i].Name, &items[i].FilePath, &items[i].CommandLine,
                                &items[i].IconPath};
        WCHAR cell[256];
        for (int t = 0; t < 4; t++) {
            GetCellText(list, i, textColumns[t], cell);
            if (!texts[t]->Assign(cell, wcslen16(cell))) {
                // Like a block that cannot be created: the group has no records.
                ReleaseShortcutList(CurrentGroup);
                return;
            }
        }
        GetCellText(list, i, COL_ICON_INDEX, cell);
        items[i].IconIndex = _wtol(cell);
        items[i].ListIndex = i;
    }
}

void FillShortcutList(HWND editor) {
    HWND list = ShortcutList(editor);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    AppendRecordRows(list);
    RefreshShortcutIcons(editor, list);
}

INT_PTR CALLBACK MainEditorDlgProc(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: InitMainEditor(editor); return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = (const NMHDR*)lParam;
        if (header && header->idFrom == IDC_GROUP_TABS)
            OnGroupTabNotify(editor);
        return FALSE;
    }
    case WM_COMMAND: OnMainEditorCommand(editor, LOWORD(wParam)); return TRUE;
    }
    return FALSE;
}
