#include "editor/shortcut_import.h"

#include "app/texts/ui_text.h"
#include "config/launcher_config.h"
#include "editor/editor_controls.h"
#include "editor/list_cells.h"
#include "editor/shortcut_icons.h"

int ImportCount = 0;
BOOL ImportStop = FALSE;

namespace {

const int PathCapacity = 256;
// Rows between two questions whether to go on.
const int ImportBatch = 200;

// Joins folder and tail into out; false when the result does not fit.
bool JoinPath(LPWSTR out, LPCWSTR folder, LPCWSTR separator, LPCWSTR tail) {
    int length = swprintf16(out, PathCapacity, u"%s%s%s", folder, separator, tail);
    return length >= 0;
}

} // namespace

void AddImportedRow(HWND list, LPCWSTR name, LPCWSTR fullPath) {
    int row = AppendRow(list, name, 0);
    SetCellText(list, row, COL_FILE_PATH, fullPath);
    SetCellText(list, row, COL_COMMAND_LINE, u"");
    SetCellText(list, row, COL_ICON_PATH, u"");
    SetCellText(list, row, COL_ICON_INDEX, u"");
    SetRowState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ImportFolder(HWND editor, LPCWSTR folder) {
    WCHAR pattern[PathCapacity];
    if (!JoinPath(pattern, folder, u"\\", u"*.*"))
        return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;

    HWND list = GetDlgItem(editor, IDC_SHORTCUT_LIST);
    do {
        if (lstrcmpW(found.cFileName, u".") == 0 || lstrcmpW(found.cFileName, u"..") == 0)
            continue;
        WCHAR fullPath[PathCapacity];
        // Entries whose full path does not fit the buffers are skipped.
        if (!JoinPath(fullPath, folder, u"\\", found.cFileName))
            continue;
        WCHAR name[PathCapacity];
        lstrcpynW(name, found.cFileName, PathCapacity);
        for (WCHAR* c = name; *c; c++) {
            if (*c == u'.') {
                *c = 0;
                break;
            }
        }

        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ImportFolder(editor, fullPath);
            if (ImportStop) {
                FindClose(search);
                return;
            }
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
            continue;
        if (ImportCount % ImportBatch == ImportBatch - 1 &&
            MessageBoxW(editor, UiText(LauncherConfig.Language, 53),
                        UiText(LauncherConfig.Language, 54), MB_ICONERROR | MB_YESNO) == IDNO) {
            ImportStop = TRUE;
            FindClose(search);
            return;
        }
        AddImportedRow(list, name, fullPath);
        ImportCount++;
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void ImportShortcuts(HWND editor) {
    if (MessageBoxW(editor, UiText(LauncherConfig.Language, 15),
                    UiText(LauncherConfig.Language, 16), MB_ICONQUESTION | MB_YESNO) == IDNO)
        return;
    ImportCount = 0;
    ImportStop = FALSE;
    ImportFolder(editor, LauncherConfig.Groups[CurrentGroup].ImportPath);
    RefreshShortcutIcons(editor, GetDlgItem(editor, IDC_SHORTCUT_LIST));
}
