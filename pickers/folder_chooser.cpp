/*
 * Runs a dialog that browses folders and returns the one that is open when OK is accepted. OK with
 * a folder selected opens that folder and keeps the dialog running; otherwise it confirms
 * CurrentFolder. ChooseFolder copies the result from the shared ChooserState after the dialog has
 * closed, then releases the listing.
 */
#include "pickers/folder_chooser.h"

#include "pickers/chooser_dialog.h"
#include "pickers/chooser_state.h"
#include "pickers/dir_listing.h"
#include "resources/resource_ids.h"

INT_PTR CALLBACK FolderChooserDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        StartChooserDialog(dialog);
        ShowChooserListing(dialog, TRUE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (!EnterSelectedFolder(dialog) && !RefuseUnopenableFolder(dialog))
                EndChooserDialog(dialog, IDOK);
        } else {
            OnChooserCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        }
        return TRUE;
    case WM_NOTIFY: return OnChooserNotify(dialog, (NMHDR*)lParam);
    case WM_CHOOSER_REFRESH: RefreshChooserDialog(dialog, TRUE); return TRUE;
    // A tap on an entry is sent on as OK, which opens the selected folder; with nothing selected
    // it must not confirm the current one.
    case WM_CHOOSER_ACTIVATE:
        if (SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LVM_GETNEXTITEM, (WPARAM)-1,
                                MAKELPARAM(LVNI_SELECTED, 0)) >= 0)
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        return TRUE;
    // There is no name box to keep in step with the selection here.
    case WM_CHOOSER_SELCHANGE: return TRUE;
    case WM_CHOOSER_KEYDOWN: OnChooserKey(dialog, (const NMLVKEYDOWN*)lParam); return TRUE;
    }
    return FALSE;
}

int ChooseFolder(HWND parent, HINSTANCE instance, LPWSTR out) {
    INT_PTR result = RunChooserDialog(parent, instance, IDD_FOLDER_CHOOSER, FolderChooserDlgProc);
    if (result == IDOK)
        lstrcpynW(out, ChooserState.CurrentFolder, ChooserTextSize);
    ReleaseListing();
    return result == IDOK ? 1 : 0;
}
