#include "editor/shortcut_edit_dialog.h"

#include <cerrno>

#include "app/texts/control_texts.h"
#include "app/texts/ui_text.h"
#include "common/app_instance.h"
#include "common/icon_choice.h"
#include "common/menu_bar.h"
#include "config/launcher_config.h"
#include "editor/editor_controls.h"
#include "editor/list_cells.h"
#include "editor/main_editor.h"
#include "pickers/file_chooser.h"
#include "pickers/icon_chooser.h"
#include "resources/resource_ids.h"

int EditRow = -1;

namespace {

const ControlText EditDialogTexts[] = {
    {IDC_NAME_LABEL, UI_NAME},
    {IDC_FILE_LABEL, UI_FILE_PATH},
    {IDC_CMDLINE_LABEL, UI_COMMAND_LINE},
    {IDC_CHANGE_ICON, UI_CHANGE_ICON},
    {IDCANCEL, UI_CANCEL},
};

// The list belongs to the main editor, so this dialog must be opened with the editor as its
// parent.
HWND EditorList(HWND dialog) {
    return GetDlgItem(GetParent(dialog), IDC_SHORTCUT_LIST);
}

void InitShortcutEdit(HWND dialog, int row) {
    CreateMenuBar(AppInstance, dialog, IDR_MENUBAR, SHCMBF_EMPTYBAR);
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = dialog;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&shidi);

    SetWindowTextW(dialog, UiText(LauncherConfig.Language, UI_FILE));
    SetControlTexts(dialog, LauncherConfig.Language, EditDialogTexts);

    EditRow = row;
    if (row < 0) {
        IconChoice.IconPath[0] = 0;
        IconChoice.IconIndexText[0] = 0;
        IconChoice.IconIndex = 0;
        return;
    }
    HWND list = EditorList(dialog);
    WCHAR cell[256];
    GetCellText(list, row, COL_NAME, cell);
    SetDlgItemTextW(dialog, IDC_NAME, cell);
    GetCellText(list, row, COL_FILE_PATH, cell);
    SetDlgItemTextW(dialog, IDC_FILE, cell);
    GetCellText(list, row, COL_COMMAND_LINE, cell);
    SetDlgItemTextW(dialog, IDC_CMDLINE, cell);
    GetCellText(list, row, COL_ICON_PATH, IconChoice.IconPath);
    GetCellText(list, row, COL_ICON_INDEX, IconChoice.IconIndexText);
    IconChoice.IconIndex = _wtol(IconChoice.IconIndexText);
}

// The edited row (-1: a new row at the end) with the five cells, whole or
// not at all: an edited row is replaced by a filled copy, which takes its
// place, image and states.
bool WriteEditedRow(HWND list, int row, const LPCWSTR* cells) {
    if (row == -1)
        return InsertFilledRow(list, RowCount(list), cells, SHORTCUT_COLUMNS, 0) >= 0;
    // The copy goes in below the old row, so a failed insert leaves the old row untouched. For row
    // 2 it is inserted at 3, and deleting 2 moves it up to 2. The states are read first because
    // the delete takes them away with the old row.
    const UINT states = LVIS_SELECTED | LVIS_FOCUSED;
    UINT state = (UINT)SendMessageW(list, LVM_GETITEMSTATE, (WPARAM)row, states);
    if (InsertFilledRow(list, row + 1, cells, SHORTCUT_COLUMNS, GetRowImage(list, row)) < 0)
        return false;
    SendMessageW(list, LVM_DELETEITEM, (WPARAM)row, 0);
    SetRowState(list, row, state, states);
    return true;
}

void ConfirmShortcutEdit(HWND dialog) {
    WCHAR name[256], filePath[256], commandLine[256];
    GetDlgItemTextW(dialog, IDC_NAME, name, CellTextLimit);
    GetDlgItemTextW(dialog, IDC_FILE, filePath, CellTextLimit);
    // An empty name or path keeps the dialog open without a message. Past this check the path has
    // at least one character, so the index length - 1 below is never negative.
    if (name[0] == 0 || filePath[0] == 0)
        return;
    int length = lstrlenW(filePath);
    if (lstrcmpW(filePath, u"\\") != 0 && filePath[length - 1] == u'\\')
        filePath[length - 1] = 0;
    GetDlgItemTextW(dialog, IDC_CMDLINE, commandLine, CellTextLimit);

    // A row the list cannot hold whole is not written at all: the dialog
    // stays open with what was typed, and says so.
    HWND list = EditorList(dialog);
    const LPCWSTR cells[SHORTCUT_COLUMNS] = {name, filePath, commandLine, IconChoice.IconPath,
                                             IconChoice.IconIndexText};
    if (!WriteEditedRow(list, EditRow, cells)) {
        ShowEditorFailure(dialog,
                          EditRow == -1 ? u"Can't add the shortcut" : u"Can't change the shortcut",
                          ENOMEM);
        return;
    }
    EndDialog(dialog, 1);
}

// The file path from the chooser; an empty name becomes the file's name
// without its extension (everything from the first dot on).
void ChooseShortcutFile(HWND dialog) {
    WCHAR chosen[256];
    if (ChooseFile(dialog, AppInstance, chosen) != 1)
        return;
    SetDlgItemTextW(dialog, IDC_FILE, chosen);
    WCHAR name[256];
    GetDlgItemTextW(dialog, IDC_NAME, name, CellTextLimit);
    if (name[0] != 0)
        return;
    // \Games\chess.v2.exe gives chess.v2.exe and then chess; a path without a backslash is used
    // from its start.
    LPCWSTR slash = wcsrchr16(chosen, u'\\');
    lstrcpynW(name, slash ? slash + 1 : chosen, 256);
    LPWSTR dot = (LPWSTR)wcschr16(name, u'.');
    if (dot)
        *dot = 0;
    SetDlgItemTextW(dialog, IDC_NAME, name);
}

bool IsEditBox(int control) {
    return control == IDC_NAME || control == IDC_FILE || control == IDC_CMDLINE;
}

} // namespace

INT_PTR CALLBACK ShortcutEditDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: InitShortcutEdit(dialog, (int)lParam); return TRUE;
    case WM_COMMAND: {
        int control = LOWORD(wParam);
        // The on-screen keyboard follows the focus: up on entering an edit box, down on leaving
        // it.
        if (IsEditBox(control)) {
            if (HIWORD(wParam) == EN_SETFOCUS)
                SHSipPreference(dialog, SIP_UP);
            else if (HIWORD(wParam) == EN_KILLFOCUS)
                SHSipPreference(dialog, SIP_DOWN);
            return TRUE;
        }
        switch (control) {
        case IDOK: ConfirmShortcutEdit(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_CHOOSE_FILE: ChooseShortcutFile(dialog); return TRUE;
        case IDC_CHOOSE_CMDLINE: {
            WCHAR chosen[256];
            if (ChooseFile(dialog, AppInstance, chosen) == 1)
                SetDlgItemTextW(dialog, IDC_CMDLINE, chosen);
            return TRUE;
        }
        case IDC_CHANGE_ICON:
            // Takes the path as it is typed now, since the row may hold an older one or not exist
            // yet.
            GetDlgItemTextW(dialog, IDC_FILE, IconChoice.TargetPath, CellTextLimit);
            ChooseIcon(dialog, AppInstance);
            return TRUE;
        }
        return TRUE;
    }
    }
    return FALSE;
}
