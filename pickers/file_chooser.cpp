/*
 * Runs a dialog in which the user opens folders and picks or types a file name, and returns the
 * joined path. Selecting a file copies its name into the name box, and OK reads that box, so
 * tapping and typing end in the same check. OK either opens a folder and lists again or closes the
 * dialog. Folder and name stay in the shared ChooserState, from which ChooseFile builds the result
 * after the dialog has closed.
 */
#include "pickers/file_chooser.h"

#include "app/texts/ui_text.h"
#include "config/launcher_config.h"
#include "pickers/chooser_dialog.h"
#include "pickers/chooser_paths.h"
#include "pickers/chooser_state.h"
#include "pickers/dir_listing.h"
#include "resources/resource_ids.h"

namespace {

void InitFileChooser(HWND dialog) {
    StartChooserDialog(dialog);
    SetWindowTextW(dialog, UiText(LauncherConfig.Language, UI_SELECT_FILE));
    SetDlgItemTextW(dialog, IDC_CHOOSER_LABEL, UiText(LauncherConfig.Language, UI_FILE));
    ShowChooserListing(dialog, FALSE);
}

void ConfirmFileChooser(HWND dialog) {
    // A selected folder comes before the name box: OK opens it, or refuses it, and the dialog
    // stays open.
    if (EnterSelectedFolder(dialog) || RefuseUnopenableFolder(dialog))
        return;
    // A typed name longer than FileName holds is not taken cut short.
    if (GetWindowTextLengthW(GetDlgItem(dialog, IDC_CHOOSER_NAME)) > ChooserTextSize - 1)
        return;
    GetDlgItemTextW(dialog, IDC_CHOOSER_NAME, ChooserState.FileName, ChooserTextSize);
    if (ChooserState.FileName[0] == 0)
        return;
    // A typed name may also be a subfolder; then OK enters it and lists it instead of returning it
    // as a file.
    if (EnterSubfolder(ChooserState.FileName)) {
        SendMessageW(dialog, WM_CHOOSER_REFRESH, 0, 0);
        return;
    }
    // A path that would not fit the caller's buffer is not returned.
    WCHAR path[ChooserTextSize];
    // The joined path is dropped here; the call only tests that ChooseFile can build it later.
    if (!JoinPath(ChooserState.CurrentFolder, ChooserState.FileName, path))
        return;
    EndChooserDialog(dialog, IDOK);
}

// A folder leaves the name box, also one whose path is too long to open.
void FollowSelection(HWND dialog) {
    WCHAR name[ChooserTextSize];
    const DirEntry* entry = SelectedEntry(dialog);
    if (SelectedEntryName(dialog, name) && !IsSubfolder(name) &&
        !(entry && entry->Kind == ENTRY_FOLDER))
        SetDlgItemTextW(dialog, IDC_CHOOSER_NAME, name);
}

} // namespace

INT_PTR CALLBACK FileChooserDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: InitFileChooser(dialog); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            ConfirmFileChooser(dialog);
        else
            OnChooserCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY: return OnChooserNotify(dialog, (NMHDR*)lParam);
    case WM_CHOOSER_REFRESH: RefreshChooserDialog(dialog, FALSE); return TRUE;
    case WM_CHOOSER_ACTIVATE:
        // The search from -1 returns the first selected item, or -1 when none is selected, so a
        // tap on the empty part of the list does not act as OK.
        if (SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LVM_GETNEXTITEM, (WPARAM)-1,
                                MAKELPARAM(LVNI_SELECTED, 0)) >= 0)
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        return TRUE;
    case WM_CHOOSER_SELCHANGE: FollowSelection(dialog); return TRUE;
    case WM_CHOOSER_KEYDOWN: OnChooserKey(dialog, (const NMLVKEYDOWN*)lParam); return TRUE;
    }
    return FALSE;
}

int ChooseFile(HWND parent, HINSTANCE instance, LPWSTR out) {
    INT_PTR result = RunChooserDialog(parent, instance, IDD_FILE_CHOOSER, FileChooserDlgProc);
    if (result == IDOK) {
        WCHAR path[ChooserTextSize];
        // JoinPath limits the path to ChooserTextSize units, so out must have room for that many;
        // it stays untouched on Cancel.
        if (JoinPath(ChooserState.CurrentFolder, ChooserState.FileName, path))
            lstrcpyW(out, path);
        else
            result = 0;
    }
    ReleaseListing();
    return result == IDOK ? 1 : 0;
}
