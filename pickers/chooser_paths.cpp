#include "pickers/chooser_paths.h"

int JoinPath(LPCWSTR folder, LPCWSTR name, LPWSTR out) {
    int folderLength = lstrlenW(folder);
    int nameLength = lstrlenW(name);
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
    if (!IsPlainName(name) || !JoinPath(ChooserState.CurrentFolder, name, path))
        return 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int EnterSubfolder(LPCWSTR name) {
    WCHAR path[ChooserTextSize];
    if (!IsSubfolder(name) || !JoinPath(ChooserState.CurrentFolder, name, path))
        return 0;
    lstrcpyW(ChooserState.CurrentFolder, path);
    return 1;
}

void GoUp() {
    LPWSTR folder = ChooserState.CurrentFolder;
    int length = lstrlenW(folder);
    for (int i = length - 1; i >= 1; i--) {
        if (folder[i] == u'\\') {
            folder[i] = 0;
            return;
        }
    }
    folder[0] = 0;
}

void FillPathCombo(HWND combo, LPCWSTR path) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    LRESULT last = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)u"\\");
    if (path[0] != 0) {
        WCHAR piece[ChooserTextSize];
        int length = 0;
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
    for (int i = 1; i <= index; i++) {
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
