#include "editor/list_operations.h"

#include "app/app_state.h"
#include "app/texts/ui_text.h"
#include "config/launcher_config.h"
#include "editor/editor_controls.h"
#include "editor/list_cells.h"
#include "editor/main_editor.h"
#include "editor/shortcut_edit_dialog.h"
#include "editor/shortcut_icons.h"
#include "resources/resource_ids.h"

ShortcutClipboardData ShortcutClipboard;
BOOL MultiSelectMode = FALSE;

namespace {

HWND ShortcutList(HWND editor) {
    return GetDlgItem(editor, IDC_SHORTCUT_LIST);
}

void RunShortcutEditDialog(HWND editor, int row) {
    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCEW(IDD_SHORTCUT_EDIT), RT_DIALOG);
    if (!found)
        return;
    const void* dialogTemplate = LockResource(LoadResource(AppInstance, found));
    DialogBoxIndirectParamW(AppInstance, dialogTemplate, editor, ShortcutEditDlgProc, row);
}

void AfterEditDialog(HWND editor) {
    RefreshShortcutIcons(editor, ShortcutList(editor));
    SHSipPreference(editor, SIP_DOWN);
    ClearShortcutClipboard();
}

} // namespace

void ClearShortcutClipboard() {
    ShortcutClipboard.CopyCount = 0;
    ShortcutClipboard.CutCount = 0;
}

void MoveShortcutRow(HWND list, int row, int delta, int columns) {
    if (columns > SHORTCUT_COLUMNS)
        columns = SHORTCUT_COLUMNS;
    WCHAR cells[SHORTCUT_COLUMNS][256];
    for (int c = 0; c < columns; c++)
        GetCellText(list, row, c, cells[c]);
    int image = GetRowImage(list, row);

    SendMessageW(list, LVM_DELETEITEM, (WPARAM)row, 0);
    int moved = InsertRow(list, row + delta, cells[0], image);
    for (int c = 1; c < columns; c++)
        SetCellText(list, moved, c, cells[c]);
    SetRowState(list, moved, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, LVM_ENSUREVISIBLE, (WPARAM)moved, TRUE);
}

void SelectAllRows(HWND, HWND list) {
    SetRowState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
}

void OnAddShortcut(HWND editor) {
    RunShortcutEditDialog(editor, -1);
    AfterEditDialog(editor);
}

void OnEditShortcut(HWND editor) {
    int row = NextRow(ShortcutList(editor), -1, LVNI_SELECTED | LVNI_FOCUSED);
    if (row < 0)
        return;
    RunShortcutEditDialog(editor, row);
    AfterEditDialog(editor);
}

void OnDeleteShortcuts(HWND editor) {
    HWND list = ShortcutList(editor);
    if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 0)
        return;
    if (MessageBoxW(editor, UiText(LauncherConfig.Language, 17),
                    UiText(LauncherConfig.Language, 18), MB_ICONQUESTION | MB_YESNO) == IDNO)
        return;
    for (int row = NextRow(list, -1, LVNI_SELECTED); row >= 0;
         row = NextRow(list, -1, LVNI_SELECTED))
        SendMessageW(list, LVM_DELETEITEM, (WPARAM)row, 0);
    ClearShortcutClipboard();
}

void OnMoveShortcut(HWND editor, int delta) {
    HWND list = ShortcutList(editor);
    int row = NextRow(list, -1, LVNI_SELECTED);
    if (row < 0)
        return;
    if (delta < 0 && row == 0)
        return;
    if (delta > 0 && row == RowCount(list) - 1)
        return;
    MoveShortcutRow(list, row, delta, SHORTCUT_COLUMNS);
    ClearShortcutClipboard();
}

void OnRecordShortcuts(HWND editor, bool cut) {
    HWND list = ShortcutList(editor);
    if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 0)
        return;
    StoreShortcutList(editor);
    ShortcutClipboard.CopyCount = 0;
    ShortcutClipboard.CutCount = 0;
    int& count = cut ? ShortcutClipboard.CutCount : ShortcutClipboard.CopyCount;
    int limit = cut ? CutLimit : CopyLimit;
    for (int row = NextRow(list, -1, LVNI_SELECTED); row >= 0 && count < limit;
         row = NextRow(list, row, LVNI_SELECTED))
        ShortcutClipboard.ClipRows[count++] = row;
    ShortcutClipboard.SourceGroup = CurrentGroup;
}

void OnPasteShortcuts(HWND editor) {
    ShortcutClipboardData& clip = ShortcutClipboard;
    if (clip.CopyCount == 0 && clip.CutCount == 0)
        return;
    if (clip.CutCount > 0 && clip.SourceGroup == CurrentGroup)
        return;

    HWND list = ShortcutList(editor);
    bool moving = clip.CopyCount == 0;
    int n = moving ? clip.CutCount : clip.CopyCount;
    for (int k = 0; k < n; k++) {
        int record = clip.ClipRows[k];
        if (record < 0 || record >= LauncherConfig.ItemCount[clip.SourceGroup])
            continue;
        AppendShortcutRow(list, LauncherConfig.Items[clip.SourceGroup][record]);
    }
    StoreShortcutList(editor);

    if (moving) {
        int current = CurrentGroup;
        CurrentGroup = clip.SourceGroup;
        FillShortcutList(editor);
        for (int k = n - 1; k >= 0; k--)
            SendMessageW(list, LVM_DELETEITEM, (WPARAM)clip.ClipRows[k], 0);
        StoreShortcutList(editor);
        CurrentGroup = current;
        FillShortcutList(editor);
        int last = RowCount(list) - 1;
        SetRowState(list, last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SendMessageW(list, LVM_ENSUREVISIBLE, (WPARAM)last, TRUE);
    } else {
        RefreshShortcutIcons(editor, list);
    }
    ClearShortcutClipboard();
}

void OnMultiSelect(HWND editor) {
    MultiSelectMode = SendDlgItemMessageW(editor, IDC_MULTI_SELECT, BM_GETCHECK, 0, 0) != 0;
    keybd_event(VK_CONTROL, 0, MultiSelectMode ? 0 : KEYEVENTF_KEYUP, 0);
}
