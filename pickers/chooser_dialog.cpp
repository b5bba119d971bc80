/*
 * Opens a chooser dialog from its template and supplies the steps its dialog procedure calls:
 * start-up, listing, selection, navigation and closing. A navigation step changes CurrentFolder in
 * the shared ChooserState and then sends WM_CHOOSER_REFRESH to the dialog, so the listing is
 * rebuilt in one place, RefreshChooserDialog. The steps return 0 when a case is not theirs, which
 * lets the caller try the next one.
 */
#include "pickers/chooser_dialog.h"

#include <cerrno>

#include "common/menu_bar.h"
#include "pickers/chooser_paths.h"
#include "pickers/chooser_state.h"
#include "pickers/dir_listing.h"
#include "resources/resource_ids.h"

INT_PTR RunChooserDialog(HWND parent, HINSTANCE instance, int templateId, DLGPROC proc) {
    // Set before the dialog runs, because StartChooserDialog loads the menu bar from this
    // instance.
    ChooserState.ResourceInstance = instance;
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    if (!found)
        return 0;
    const void* dialogTemplate = LockResource(LoadResource(instance, found));
    if (!dialogTemplate)
        return 0;
    return DialogBoxIndirectParamW(instance, dialogTemplate, parent, proc, 0);
}

namespace {

// The templates' places reach one dialog unit past the client area, and the
// path drop-down of the file chooser reaches under its "Ok" button: each
// control is cut back to the client's right edge and to the left edge of a
// control that starts further right in the same row.
void FitChooserControls(HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    struct Placed {
        HWND hwnd;
        RECT rect; // client coordinates of the dialog
    };
    Placed placed[16];
    int count = 0;
    // Only the first 16 children are recorded; a control beyond that keeps its template size and
    // limits no other.
    for (HWND c = GetWindow(dialog, GW_CHILD); c && count < 16; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        // GetWindowRect gives screen coordinates; mapping both corners makes them comparable with
        // the client rectangle.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        placed[count++] = Placed{c, r};
    }
    for (int i = 0; i < count; i++) {
        const RECT& a = placed[i].rect;
        LONG right = a.right < client.right ? a.right : client.right;
        // Comparisons use the recorded rectangles, not the resized ones, so the order of the
        // controls does not matter. With a client 240 wide, a control from 10 to 242 is first
        // limited to 240; a neighbour in its row starting at 200 lowers that to 200, so its new
        // width is 190. Rows that merely touch do not count as the same row.
        for (int j = 0; j < count; j++) {
            const RECT& b = placed[j].rect;
            bool sameRow = b.top < a.bottom && b.bottom > a.top;
            if (j != i && sameRow && b.left > a.left && b.left < right)
                right = b.left;
        }
        if (right != a.right)
            SetWindowPos(placed[i].hwnd, nullptr, 0, 0, right - a.left, a.bottom - a.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace

void StartChooserDialog(HWND dialog) {
    CreateMenuBar(ChooserState.ResourceInstance, dialog, IDR_MENUBAR, 0);
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = dialog;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&shidi);
    // Must follow SHInitDialog, which sizes the dialog to full screen: the controls are cut to the
    // client area that results.
    FitChooserControls(dialog);
}

void ShowChooserListing(HWND dialog, BOOL foldersOnly) {
    SendDlgItemMessageW(dialog, IDC_CHOOSER_PATHS, CB_SETEXTENDEDUI, TRUE, 0);
    SetUpEntryList(GetDlgItem(dialog, IDC_CHOOSER_LIST));
    RefreshChooserDialog(dialog, foldersOnly);
}

void RefreshChooserDialog(HWND dialog, BOOL foldersOnly) {
    RefreshChooser(dialog, GetDlgItem(dialog, IDC_CHOOSER_LIST),
                   GetDlgItem(dialog, IDC_CHOOSER_PATHS), foldersOnly);
}

int SelectedEntryName(HWND dialog, LPWSTR name) {
    // Cleared first, so the caller has an empty string even when nothing is selected.
    name[0] = 0;
    HWND list = GetDlgItem(dialog, IDC_CHOOSER_LIST);
    int row = (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, MAKELPARAM(LVNI_SELECTED, 0));
    if (row < 0)
        return 0;
    LVITEMW item = {};
    item.iSubItem = 0;
    item.pszText = name;
    // The whole name: the records hold names of up to 255 characters.
    item.cchTextMax = ChooserTextSize;
    SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
    return 1;
}

// The pointer comes from the row's lParam and leads into the listing itself, so it must not be
// freed by the caller or kept across a refresh.
const DirEntry* SelectedEntry(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_CHOOSER_LIST);
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, MAKELPARAM(LVNI_SELECTED, 0));
    if (item.iItem < 0 || !SendMessageW(list, LVM_GETITEMW, 0, (LPARAM)&item))
        return nullptr;
    return (const DirEntry*)item.lParam;
}

int RefuseUnopenableFolder(HWND dialog) {
    const DirEntry* entry = SelectedEntry(dialog);
    WCHAR path[ChooserTextSize];
    // JoinPath serves only as a length test here. A folder of 250 characters and a name of 10
    // would need 261, over the limit of 255, so the message is shown; a path that fits returns 0
    // and OK carries on.
    if (!entry || entry->Kind != ENTRY_FOLDER || !IsPlainName(entry->EntryName) ||
        JoinPath(ChooserState.CurrentFolder, entry->EntryName, path))
        return 0;
    WCHAR text[ChooserTextSize + 64];
    swprintf16(text, ChooserTextSize + 64, u"Can't open %s: %s", entry->EntryName,
               _wcserror(ENAMETOOLONG));
    MessageBoxW(dialog, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
    return 1;
}

int EnterSelectedFolder(HWND dialog) {
    WCHAR name[ChooserTextSize];
    // A selected file fails IsSubfolder, so 0 is returned and CurrentFolder stays as it was.
    if (!SelectedEntryName(dialog, name) || !IsSubfolder(name))
        return 0;
    EnterSubfolder(name);
    SendMessageW(dialog, WM_CHOOSER_REFRESH, 0, 0);
    return 1;
}

void EndChooserDialog(HWND dialog, INT_PTR result) {
    HWND list = GetDlgItem(dialog, IDC_CHOOSER_LIST);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // Any result but IDOK also destroys the list window, before the dialog itself ends.
    if (result != IDOK)
        DestroyWindow(list);
    EndDialog(dialog, result);
}

int OnChooserCommand(HWND dialog, int command, int code) {
    switch (command) {
    case IDCANCEL: EndChooserDialog(dialog, 0); return 1;
    case IDC_CHOOSER_NAME:
        if (code == EN_SETFOCUS)
            SHSipPreference(dialog, SIP_UP);
        else if (code == EN_KILLFOCUS)
            SHSipPreference(dialog, SIP_DOWN);
        return 1;
    case IDC_CHOOSER_UP:
        GoUp();
        SendMessageW(dialog, WM_CHOOSER_REFRESH, 0, 0);
        return 1;
    case IDC_CHOOSER_PATHS: {
        // Other notifications count as handled but do nothing, so moving through the open list
        // does not change folder.
        if (code != CBN_CLOSEUP)
            return 1;
        HWND combo = GetDlgItem(dialog, IDC_CHOOSER_PATHS);
        int chosen = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
        int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
        // The last item is the folder already shown. For "\A\B" the items are "\", "A" and "B":
        // choosing index 1 goes to "\A", while index 2 is not below 3 - 1 and changes nothing.
        if (chosen < count - 1) {
            PathFromCombo(combo, chosen);
            SendMessageW(dialog, WM_CHOOSER_REFRESH, 0, 0);
        }
        return 1;
    }
    }
    return 0;
}

void OnChooserKey(HWND dialog, const NMLVKEYDOWN* key) {
    // Sent as the command of the ".." button, so Backspace and the button share one path through
    // the dialog procedure.
    if (key && key->wVKey == VK_BACK)
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSER_UP, 0), 0);
}
