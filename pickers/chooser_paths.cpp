/*
 * Moves ChooserState.CurrentFolder down by name, up by one component, or to an item of the path
 * drop-down. Steps down and jumps in the drop-down build the new path in a local buffer and copy
 * it once it is complete, so a refused step leaves the folder as it was. FillPathCombo and
 * PathFromCombo are counterparts: one splits a path into items, the other joins items 1 to index
 * again.
 */
#include "pickers/chooser_paths.h"

int JoinPath(LPCWSTR folder, LPCWSTR name, LPWSTR out) {
    int folderLength = lstrlenW(folder);
    int nameLength = lstrlenW(name);
    // The 1 is the backslash, and the terminator needs the last unit: a folder of 200 and a name
    // of 54 make 255 and fit, a name of 55 is refused.
    if (folderLength + 1 + nameLength > ChooserTextSize - 1)
        return 0;
    lstrcpyW(out, folder);
    out[folderLength] = u'\\';
    lstrcpyW(out + folderLength + 1, name);
    return 1;
}

int IsPlainName(LPCWSTR name) {
    int start = 0;
    for (int i = 0;; i++) {
        WCHAR c = name[i];
        if (c == u'*' || c == u'?')
            return 0;
        if (c != u'\\' && c != 0)
            continue;
        // A component ends at a backslash or at the terminator, so "A\B" is checked as "A" and
        // "B", while "\A" and "A\" each contain one of length 0 and are refused.
        int length = i - start;
        bool dots = (length == 1 && name[start] == u'.') ||
                    (length == 2 && name[start] == u'.' && name[start + 1] == u'.');
        if (length == 0 || dots)
            return 0;
        if (c == 0)
            return 1;
        start = i + 1;
    }
}

int IsSubfolder(LPCWSTR name) {
    WCHAR path[ChooserTextSize];
    // The name is checked before the search, since FindFirstFileW would expand a wildcard and
    // report whichever entry matched first.
    if (!IsPlainName(name) || !JoinPath(ChooserState.CurrentFolder, name, path))
        return 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

namespace {

// Cuts the last component of path ("\A\B" gives "\A", "\A" the root).
void CutLastComponent(LPWSTR path) {
    // The scan stops short of index 0, so the leading backslash does not count as a cut; a path
    // without another one falls through to the root.
    for (int i = lstrlenW(path) - 1; i >= 1; i--) {
        if (path[i] == u'\\') {
            path[i] = 0;
            return;
        }
    }
    path[0] = 0;
}

bool SameIdentity(const FILE_IDENTITY& a, const FILE_IDENTITY& b) {
    return a.volume == b.volume && a.index == b.index;
}

// The folder on the way to the current one (itself included) that path
// leads to, copied into out; false when path leads to none of them.
bool FolderOnTheWay(LPCWSTR path, LPWSTR out) {
    FILE_IDENTITY target;
    if (!GetFileIdentityW(path, &target))
        return false;
    lstrcpyW(out, ChooserState.CurrentFolder);
    // Climbs from the current folder and tests the root too before giving up. Each pass shortens
    // out, so the loop ends.
    for (;;) {
        FILE_IDENTITY here;
        if (GetFileIdentityW(out, &here) && SameIdentity(here, target))
            return true;
        if (out[0] == 0)
            return false;
        CutLastComponent(out);
    }
}

} // namespace

int EnterSubfolder(LPCWSTR name) {
    WCHAR path[ChooserTextSize];
    if (!IsSubfolder(name) || !JoinPath(ChooserState.CurrentFolder, name, path))
        return 0;
    // A link back to the current folder or an ancestor goes to that folder's
    // own path, so no way down the links enters a folder twice.
    WCHAR onTheWay[ChooserTextSize];
    lstrcpyW(ChooserState.CurrentFolder, FolderOnTheWay(path, onTheWay) ? onTheWay : path);
    return 1;
}

void GoUp() {
    CutLastComponent(ChooserState.CurrentFolder);
}

void FillPathCombo(HWND combo, LPCWSTR path) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    LRESULT last = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)u"\\");
    if (path[0] != 0) {
        WCHAR piece[ChooserTextSize];
        int length = 0;
        // Starts behind the leading backslash: "\A\B" adds "A" and then "B", and last ends as the
        // index of "B".
        for (LPCWSTR c = path + 1;; c++) {
            if (*c == u'\\' || *c == 0) {
                piece[length] = 0;
                last = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)piece);
                length = 0;
                if (*c == 0)
                    break;
            } else if (length < ChooserTextSize - 1) {
                piece[length++] = *c;
            }
        }
    }
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)last, 0);
}

int PathFromCombo(HWND combo, int index) {
    if (index < 1) {
        ChooserState.CurrentFolder[0] = 0;
        return 1;
    }
    WCHAR path[ChooserTextSize] = {0};
    // Item 0 is the root and adds nothing. With "\", "A", "B" and index 2, path grows from "" to
    // "\A" to "\A\B".
    for (int i = 1; i <= index; i++) {
        // The length is asked first because CB_GETLBTEXT copies without a limit.
        LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)i, 0);
        if (length == CB_ERR || length < 0 || length > ChooserTextSize - 1)
            return 0;
        WCHAR piece[ChooserTextSize];
        if (SendMessageW(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)piece) == CB_ERR)
            return 0;
        WCHAR joined[ChooserTextSize];
        if (!JoinPath(path, piece, joined))
            return 0;
        lstrcpyW(path, joined);
    }
    lstrcpyW(ChooserState.CurrentFolder, path);
    return 1;
}
