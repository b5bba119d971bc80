/*
 * Carries out the editor's commands on the shortcut list: adding, editing, deleting, moving,
 * selecting, and copying or cutting rows for a paste, also into another group. The rows are
 * changed in the list control, while StoreShortcutList and FillShortcutList exchange them with
 * LauncherConfig for CurrentGroup. A copy or cut records only row numbers and their group, and the
 * paste reads the records under those numbers. The list is therefore stored before recording, and
 * a completed add, edit, delete or move drops the recording.
 */
#include "editor/list_operations.h"

#include <cerrno>

#include "app/texts/ui_text.h"
#include "common/app_instance.h"
#include "config/launcher_config.h"
#include "editor/editor_controls.h"
#include "editor/list_cells.h"
#include "editor/list_icons.h"
#include "editor/main_editor.h"
#include "editor/shortcut_edit_dialog.h"
#include "resources/resource_ids.h"

ShortcutClipboardData ShortcutClipboard;
BOOL MultiSelectMode = FALSE;

namespace {

HWND ShortcutList(HWND editor) {
    return GetDlgItem(editor, IDC_SHORTCUT_LIST);
}

// Modal, so the caller goes on only once the dialog has closed; row reaches ShortcutEditDlgProc as
// its init parameter, -1 meaning a new shortcut.
void RunShortcutEditDialog(HWND editor, int row) {
    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCEW(IDD_SHORTCUT_EDIT), RT_DIALOG);
    if (!found)
        return;
    const void* dialogTemplate = LockResource(LoadResource(AppInstance, found));
    DialogBoxIndirectParamW(AppInstance, dialogTemplate, editor, ShortcutEditDlgProc, row);
}

// Runs however the dialog ended, so even a cancelled edit drops the recorded copy or cut.
void AfterEditDialog(HWND editor) {
    RefreshShortcutIcons(editor, ShortcutList(editor));
    SHSipPreference(editor, SIP_DOWN);
    ClearShortcutClipboard();
}

} // namespace

// Zero counts are enough: OnPasteShortcuts returns on them before it reads ClipRows or
// SourceGroup.
void ClearShortcutClipboard() {
    ShortcutClipboard.CopyCount = 0;
    ShortcutClipboard.CutCount = 0;
}

// The row's copy is made at its new place before the row itself goes, so a
// list that cannot hold the copy keeps the row where it was.
int MoveShortcutRow(HWND list, int row, int delta, int columns) {
    // The cell arrays hold SHORTCUT_COLUMNS texts. Only the first columns cells are carried over,
    // so a smaller number loses the others when the old row goes.
    if (columns > SHORTCUT_COLUMNS)
        columns = SHORTCUT_COLUMNS;
    if (columns < 1)
        columns = 1;
    WCHAR cells[SHORTCUT_COLUMNS][256];
    LPCWSTR texts[SHORTCUT_COLUMNS];
    for (int c = 0; c < columns; c++) {
        GetCellText(list, row, c, cells[c]);
        texts[c] = cells[c];
    }
    int image = GetRowImage(list, row);

    // The insert position counts the old row, which is still there. Moving row 2 up inserts at 1
    // and pushes the old row to 3, which is deleted; moving it down inserts at 4 and deletes row
    // 2, so the copy ends at 3.
    int copy =
        InsertFilledRow(list, delta < 0 ? row + delta : row + delta + 1, texts, columns, image);
    if (copy < 0)
        return 0;
    SendMessageW(list, LVM_DELETEITEM, (WPARAM)(delta < 0 ? row + 1 : row), 0);
    int moved = row + delta;
    SetRowState(list, moved, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, LVM_ENSUREVISIBLE, (WPARAM)moved, TRUE);
    return 1;
}

void SelectAllRows(HWND, HWND list) {
    SetRowState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
}

void OnAddShortcut(HWND editor) {
    RunShortcutEditDialog(editor, -1);
    AfterEditDialog(editor);
}

void OnEditShortcut(HWND editor) {
    // Both states are asked for together, so a selected row without the focus is not edited.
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
    if (MessageBoxW(editor, UiText(LauncherConfig.Language, UI_DELETE_SELECTED_QUESTION),
                    UiText(LauncherConfig.Language, UI_DELETE_CAPTION),
                    MB_ICONQUESTION | MB_YESNO) == IDNO)
        return;
    // Each deletion renumbers the rows below it, so the search restarts from the top.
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
    if (!MoveShortcutRow(list, row, delta, SHORTCUT_COLUMNS)) {
        ShowEditorFailure(editor, u"Can't move the shortcut", ENOMEM);
        return;
    }
    ClearShortcutClipboard();
}

void OnRecordShortcuts(HWND editor, bool cut) {
    HWND list = ShortcutList(editor);
    if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 0)
        return;
    // Row numbers are recorded only while they are the records' numbers.
    if (!StoreShortcutList(editor)) {
        ShowStoreFailure(editor, errno);
        return;
    }
    // At most one count is ever above zero, which is how a paste tells a copy from a cut.
    ShortcutClipboard.CopyCount = 0;
    ShortcutClipboard.CutCount = 0;
    int& count = cut ? ShortcutClipboard.CutCount : ShortcutClipboard.CopyCount;
    int limit = cut ? CutLimit : CopyLimit;
    // Rows are recorded in ascending order, which the removal after a move relies on; selected
    // rows past the limit are left out.
    for (int row = NextRow(list, -1, LVNI_SELECTED); row >= 0 && count < limit;
         row = NextRow(list, row, LVNI_SELECTED))
        ShortcutClipboard.ClipRows[count++] = row;
    ShortcutClipboard.SourceGroup = CurrentGroup;
}

void OnPasteShortcuts(HWND editor) {
    ShortcutClipboardData& clip = ShortcutClipboard;
    if (clip.CopyCount == 0 && clip.CutCount == 0)
        return;
    // Cut rows pasted into their own group would change nothing, so the recording is kept for
    // another group.
    if (clip.CutCount > 0 && clip.SourceGroup == CurrentGroup)
        return;

    HWND list = ShortcutList(editor);
    bool moving = clip.CopyCount == 0;
    int n = moving ? clip.CutCount : clip.CopyCount;
    // All or nothing: a paste that cannot be held whole takes its rows out
    // again, and the recording stays for another try.
    int before = RowCount(list);
    bool pasted = true;
    for (int k = 0; k < n && pasted; k++) {
        int record = clip.ClipRows[k];
        if (record < 0 || record >= LauncherConfig.ItemCount[clip.SourceGroup])
            continue;
        pasted = AppendShortcutRow(list, LauncherConfig.Items[clip.SourceGroup][record]) >= 0;
    }
    // The target is stored before the list is refilled with the source group, since the refill
    // replaces the pasted rows on screen.
    if (!pasted || !StoreShortcutList(editor)) {
        while (RowCount(list) > before)
            SendMessageW(list, LVM_DELETEITEM, (WPARAM)before, 0);
        WCHAR what[400];
        swprintf16(what, 400, u"Can't paste the shortcuts into %s",
                   (LPCWSTR)LauncherConfig.Groups[CurrentGroup].groupname);
        ShowEditorFailure(editor, what, ENOMEM);
        return;
    }

    if (moving) {
        int current = CurrentGroup;
        // The source becomes the current group while its rows are removed and stored; the failure
        // message also names it through CurrentGroup, so the switch back comes last.
        CurrentGroup = clip.SourceGroup;
        FillShortcutList(editor);
        // Rows the list could not show, or a source that cannot be stored,
        // keep moved shortcuts in the source too: copied, not lost.
        int kept = 0;
        // From the highest row down, so the remaining numbers stay valid: with rows 2 and 5
        // recorded, deleting 2 first would turn 5 into 4.
        for (int k = n - 1; k >= 0; k--) {
            if (!SendMessageW(list, LVM_DELETEITEM, (WPARAM)clip.ClipRows[k], 0))
                kept++;
        }
        if (!StoreShortcutList(editor))
            kept = n;
        if (kept > 0) {
            WCHAR what[400];
            swprintf16(what, 400, u"Can't take %d moved shortcut%s out of %s", kept,
                       kept == 1 ? u"" : u"s",
                       (LPCWSTR)LauncherConfig.Groups[CurrentGroup].groupname);
            ShowEditorFailure(editor, what, ENOMEM);
        }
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
    // Holds down a simulated Ctrl key so that taps add to the selection; it stays pressed until
    // the box is unchecked and the key-up is sent.
    keybd_event(VK_CONTROL, 0, MultiSelectMode ? 0 : KEYEVENTF_KEYUP, 0);
}
