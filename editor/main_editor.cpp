#include "editor/main_editor.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "app/texts/control_texts.h"
#include "app/texts/ui_text.h"
#include "common/app_instance.h"
#include "common/menu_bar.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "editor/editor_controls.h"
#include "editor/list_cells.h"
#include "editor/list_icons.h"
#include "editor/list_operations.h"
#include "editor/shortcut_import.h"
#include "resources/resource_ids.h"
#include "settings/settings_dialogs.h"

namespace {

const ControlText EditorTexts[] = {
    {IDC_ADD, UI_ADD},
    {IDC_EDIT, UI_EDIT},
    {IDC_DELETE, UI_DELETE},
    {IDC_CUT, UI_CUT},
    {IDC_COPY, UI_COPY},
    {IDC_PASTE, UI_PASTE},
    {IDC_UP, UI_UP},
    {IDC_DOWN, UI_DOWN},
    {IDC_SETTINGS, UI_SETTINGS},
    {IDC_OPTIONS, UI_OPTIONS},
    {IDC_MULTI_SELECT, UI_SELECT_MULTIPLE},
    {IDC_SELECT_ALL, UI_SELECT_ALL},
    {IDCANCEL, UI_CANCEL},
};

struct ColumnSpec {
    UiTextRow uiText;
    int width;
};
const ColumnSpec ShortcutColumns[SHORTCUT_COLUMNS] = {
    {UI_NAME, 150},      {UI_FILE_PATH, 150},   {UI_COMMAND_LINE, 100},
    {UI_ICON_PATH, 100}, {UI_ICON_HANDLE, 100},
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

// Per group, how many of its first records the list's rows stand for while
// the list shows the group. The records after them never reached the list
// (it could not hold them); every store keeps them, after the rows.
int ShownRecords[GROUP_COUNT];

// Appends a row for each record of CurrentGroup in order, as far as the
// list holds them; the number of records shown.
int AppendRecordRows(HWND list) {
    const ShortcutItem* items = LauncherConfig.Items[CurrentGroup];
    int count = LauncherConfig.ItemCount[CurrentGroup];
    int shown = 0;
    while (shown < count && AppendShortcutRow(list, items[shown]) >= 0)
        shown++;
    ShownRecords[CurrentGroup] = shown;
    return shown;
}

// The five cells of a row as StoreShortcutList reads them.
struct RowCells {
    WCHAR text[4][256]; // Name, FilePath, CommandLine, IconPath
    int iconIndex;
};

void ReadRowCells(HWND list, int row, RowCells* cells) {
    const int textColumns[] = {COL_NAME, COL_FILE_PATH, COL_COMMAND_LINE, COL_ICON_PATH};
    for (int t = 0; t < 4; t++)
        GetCellText(list, row, textColumns[t], cells->text[t]);
    WCHAR number[256];
    GetCellText(list, row, COL_ICON_INDEX, number);
    cells->iconIndex = _wtol(number);
}

bool TextMatches(const CompactText& text, LPCWSTR cell) {
    size_t length = wcslen16(cell);
    return (size_t)text.Length() == length &&
           memcmp((LPCWSTR)text, cell, length * sizeof(WCHAR)) == 0;
}

// Whether storing the cells would give the record as it is.
bool RowMatches(const ShortcutItem& item, const RowCells& cells) {
    return TextMatches(item.Name, cells.text[0]) && TextMatches(item.FilePath, cells.text[1]) &&
           TextMatches(item.CommandLine, cells.text[2]) &&
           TextMatches(item.IconPath, cells.text[3]) && item.IconIndex == cells.iconIndex;
}

// False when the room for a text cannot be had.
bool RecordFromCells(ShortcutItem& item, const RowCells& cells) {
    CompactText* texts[] = {&item.Name, &item.FilePath, &item.CommandLine, &item.IconPath};
    for (int t = 0; t < 4; t++)
        if (!texts[t]->Assign(cells.text[t], wcslen16(cells.text[t])))
            return false;
    item.IconIndex = cells.iconIndex;
    return true;
}

// Says which records of CurrentGroup the list could not show, if any.
void ReportUnshownRecords(HWND editor) {
    int shown = ShownRecords[CurrentGroup];
    int count = LauncherConfig.ItemCount[CurrentGroup];
    if (shown >= count)
        return;
    WCHAR what[400];
    swprintf16(what, 400, u"Can't list shortcuts %d to %d of %s", shown + 1, count,
               (LPCWSTR)LauncherConfig.Groups[CurrentGroup].groupname);
    WCHAR text[512];
    swprintf16(text, 512, u"%s: %s. They stay in the group, after the listed ones.", what,
               _wcserror(ENOMEM));
    MessageBoxW(editor, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
}

// A load that ran out of memory is said; the file is then never saved over
// (SaveSettingsFile refuses), so nothing that was not loaded is lost.
void ReportLoadShortfall(HWND editor) {
    int group = SettingsLoadShortfall();
    if (group == NO_LOAD_SHORTFALL)
        return;
    WCHAR text[512];
    swprintf16(text, 512,
               u"Can't load %s whole: %s. Shortcuts from %s on may be missing here, so OK won't "
               u"save over the file, which stays as it is.",
               SETTINGS_FILE_PATH, _wcserror(ENOMEM),
               (LPCWSTR)LauncherConfig.Groups[group].groupname);
    MessageBoxW(editor, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
}

// A line the load split or shortened is said: the values from it on may
// not be what was saved, and the next save keeps the file as the backup.
void ReportLoadCut(HWND editor) {
    SettingsLineCut cut = SettingsLoadCut();
    if (cut.kind == LINE_NOT_CUT)
        return;
    WCHAR text[512];
    swprintf16(text, 512,
               u"Line %d of %s %s, so the file did not load as it was written. "
               u"OK keeps the file as %s before saving over it.",
               cut.line, SETTINGS_FILE_PATH, SettingsLineCutText(cut.kind), SETTINGS_BACKUP_PATH);
    MessageBoxW(editor, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
}

void InitMainEditor(HWND editor) {
    CreateMenuBar(AppInstance, editor, IDR_MENUBAR, SHCMBF_EMPTYBAR);
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = editor;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&shidi);
    SetWindowTextW(editor, UiText(LauncherConfig.Language, UI_OPTIONS));
    LoadSettingsFile();

    ApplyEditorTexts(editor);
    HWND list = ShortcutList(editor);
    SetColumns(list, LVM_INSERTCOLUMNW);
    AppendRecordRows(list);
    RefreshShortcutIcons(editor, list);
    BuildGroupTabs(editor);
    SHSipPreference(editor, SIP_DOWN);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    ReportLoadShortfall(editor);
    ReportLoadCut(editor);
    ReportUnshownRecords(editor);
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
    if (SettingsLoadShortfall() != NO_LOAD_SHORTFALL) {
        WCHAR text[512];
        swprintf16(text, 512,
                   u"Can't write %s: %s. It was not loaded whole, and saving would drop the "
                   u"shortcuts that were not loaded.",
                   SETTINGS_FILE_PATH, _wcserror(error));
        MessageBoxW(editor, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    WCHAR what[300];
    swprintf16(what, 300, u"Can't write %s", SETTINGS_FILE_PATH);
    ShowEditorFailure(editor, what, error);
}

// A group whose list cannot be stored is not left: its rows stay in the list.
void OnGroupTabNotify(HWND editor) {
    int selected = (int)SendDlgItemMessageW(editor, IDC_GROUP_TABS, TCM_GETCURSEL, 0, 0);
    if (selected == CurrentGroup || selected < 0 || selected >= GROUP_COUNT)
        return;
    if (!StoreShortcutList(editor)) {
        int error = errno;
        SendDlgItemMessageW(editor, IDC_GROUP_TABS, TCM_SETCURSEL, (WPARAM)CurrentGroup, 0);
        ShowStoreFailure(editor, error);
        return;
    }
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
    case IDOK: {
        int saved = StoreShortcutList(editor) ? SaveSettingsFile() : 0;
        int error = errno;
        if (!saved) {
            ShowSaveFailure(editor, error);
            break;
        }
        // The new file is in place and the launcher reads it; only its
        // lasting through a power loss is in doubt.
        if (saved == SETTINGS_SAVED_UNSYNCED) {
            WCHAR what[300];
            swprintf16(what, 300,
                       u"Wrote %s, but can't sync its folder, so a power loss may undo the save",
                       SETTINGS_FILE_PATH);
            ShowEditorFailure(editor, what, error);
        }
        CloseMainEditor(editor);
        break;
    }
    case IDCANCEL: CloseMainEditor(editor); break;
    case IDC_ADD: OnAddShortcut(editor); break;
    case IDC_EDIT: OnEditShortcut(editor); break;
    case IDC_DELETE: OnDeleteShortcuts(editor); break;
    case IDC_UP: OnMoveShortcut(editor, -1); break;
    case IDC_DOWN: OnMoveShortcut(editor, +1); break;
    case IDC_CUT: OnRecordShortcuts(editor, true); break;
    case IDC_COPY: OnRecordShortcuts(editor, false); break;
    case IDC_PASTE: OnPasteShortcuts(editor); break;
    case CMD_IMPORT: ImportShortcuts(editor); break;
    case IDC_SELECT_ALL: SelectAllRows(editor, ShortcutList(editor)); break;
    case IDC_MULTI_SELECT: OnMultiSelect(editor); break;
    case IDC_OPTIONS: OnOptions(editor); break;
    case IDC_SETTINGS: RunTabbedDialog(editor, IDD_SETTINGS, SettingsDialog); break;
    }
}

} // namespace

int AppendShortcutRow(HWND list, const ShortcutItem& item) {
    WCHAR number[16];
    wsprintfW(number, u"%d", item.IconIndex);
    const LPCWSTR cells[SHORTCUT_COLUMNS] = {item.Name, item.FilePath, item.CommandLine,
                                             item.IconPath, number};
    return InsertFilledRow(list, RowCount(list), cells, SHORTCUT_COLUMNS, 0);
}

void ShowEditorFailure(HWND editor, LPCWSTR what, int error) {
    WCHAR text[512];
    swprintf16(text, 512, u"%s: %s", what, _wcserror(error));
    MessageBoxW(editor, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
}

void ShowStoreFailure(HWND editor, int error) {
    WCHAR what[400];
    swprintf16(what, 400, u"Can't store the shortcuts of %s",
               (LPCWSTR)LauncherConfig.Groups[CurrentGroup].groupname);
    ShowEditorFailure(editor, what, error);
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
    SetControlTexts(editor, LauncherConfig.Language, EditorTexts);
}

// The new records are made whole before they replace the old ones, so that
// a failure leaves the group's records as they were. Leading rows that equal
// their records take those records over (moved, once nothing can fail any
// more): a list that did not change is stored without taking any memory.
int StoreShortcutList(HWND editor) {
    HWND list = ShortcutList(editor);
    int group = CurrentGroup;
    int rows = RowCount(list);
    int count = LauncherConfig.ItemCount[group];
    int shown = ShownRecords[group] < count ? ShownRecords[group] : count;
    int unshown = count - shown;
    ShortcutItem* old = LauncherConfig.Items[group];

    RowCells cells;
    int same = 0;
    for (; same < rows && same < shown; same++) {
        ReadRowCells(list, same, &cells);
        if (!RowMatches(old[same], cells))
            break;
    }
    if (same == rows && rows == shown) {
        for (int i = 0; i < count; i++)
            old[i].ListIndex = i;
        return 1;
    }

    ShortcutListDraft draft;
    bool made = rows <= INT_MAX - unshown && DraftShortcutList(rows + unshown, &draft);
    for (int i = same; made && i < rows; i++) {
        ReadRowCells(list, i, &cells);
        made = RecordFromCells(draft.records[i], cells);
    }
    if (!made) {
        DiscardShortcutList(&draft);
        errno = ENOMEM;
        return 0;
    }
    for (int i = 0; i < same; i++)
        draft.records[i] = std::move(old[i]);
    for (int i = 0; i < rows; i++)
        draft.records[i].ListIndex = i;
    for (int i = 0; i < unshown; i++) {
        draft.records[rows + i] = std::move(old[shown + i]);
        draft.records[rows + i].ListIndex = rows + i;
    }
    InstallShortcutList(group, &draft);
    ShownRecords[group] = rows;
    return 1;
}

void FillShortcutList(HWND editor) {
    HWND list = ShortcutList(editor);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    AppendRecordRows(list);
    RefreshShortcutIcons(editor, list);
    ReportUnshownRecords(editor);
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
