#include "editor/shortcut_import.h"

#include <cerrno>
#include <cstring>

#include "app/texts/ui_text.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "editor/editor_controls.h"
#include "editor/list_cells.h"
#include "editor/list_icons.h"
#include "editor/main_editor.h"

int ImportCount = 0;
BOOL ImportStop = FALSE;
ImportedFolders ImportSeen = {nullptr, 0, 0};

namespace {

const int PathCapacity = 256;
// Rows between two questions whether to go on.
const int ImportBatch = 200;

// Joins folder and tail into out; false when the result does not fit.
bool JoinPath(LPWSTR out, LPCWSTR folder, LPCWSTR separator, LPCWSTR tail) {
    int length = swprintf16(out, PathCapacity, u"%s%s%s", folder, separator, tail);
    return length >= 0;
}

// Volume first, then index. The search and the insertion both rest on this one order; a change to
// it must keep equal identities at 0, or repeated folders would be walked again.
int CompareIdentities(const FILE_IDENTITY& a, const FILE_IDENTITY& b) {
    if (a.volume != b.volume)
        return a.volume < b.volume ? -1 : 1;
    if (a.index != b.index)
        return a.index < b.index ? -1 : 1;
    return 0;
}

bool GrowSeen() {
    // Capacities run 64, 128, 256 and so on. The old block is released only after the new one is
    // filled, so a failed allocation leaves the record intact.
    int capacity = ImportSeen.Capacity > 0 ? ImportSeen.Capacity * 2 : 64;
    FILE_IDENTITY* block =
        (FILE_IDENTITY*)LocalAlloc(LMEM_FIXED, (size_t)capacity * sizeof(FILE_IDENTITY));
    if (!block)
        return false;
    if (ImportSeen.Count > 0)
        memcpy(block, ImportSeen.Seen, (size_t)ImportSeen.Count * sizeof(FILE_IDENTITY));
    if (ImportSeen.Seen)
        LocalFree(ImportSeen.Seen);
    ImportSeen.Seen = block;
    ImportSeen.Capacity = capacity;
    return true;
}

enum FolderEntry { FolderEntered, FolderSkipped, FolderOutOfMemory };

// Records the folder as entered. Skipped when it was entered before, or when
// it cannot be told apart from the others (then it is not walked).
FolderEntry EnterFolderOnce(LPCWSTR folder) {
    FILE_IDENTITY identity;
    if (!GetFileIdentityW(folder, &identity))
        return FolderSkipped;
    // Binary search that ends with low at the first record greater than identity, which is also
    // where it must be inserted. With indexes 10, 20, 30 on one volume and a new 25, middle is 1
    // and low becomes 2, then middle is 2 and high becomes 2, so 25 goes in before 30.
    int low = 0;
    int high = ImportSeen.Count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        int order = CompareIdentities(ImportSeen.Seen[middle], identity);
        if (order == 0)
            return FolderSkipped;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // Growing waits until the folder is known to be new, so a repeated folder costs no memory. It
    // may move the block, but low is an index and stays valid.
    if (ImportSeen.Count == ImportSeen.Capacity && !GrowSeen())
        return FolderOutOfMemory;
    memmove(ImportSeen.Seen + low + 1, ImportSeen.Seen + low,
            (size_t)(ImportSeen.Count - low) * sizeof(FILE_IDENTITY));
    ImportSeen.Seen[low] = identity;
    ImportSeen.Count++;
    return FolderEntered;
}

// The import cannot go on for want of memory: it ends at path, and says so.
void StopImportAt(HWND editor, LPCWSTR path) {
    WCHAR what[PathCapacity + 64];
    swprintf16(what, PathCapacity + 64, u"Can't import %s and the files after it", path);
    ShowEditorFailure(editor, what, ENOMEM);
    ImportStop = TRUE;
}

void ForgetSeenFolders() {
    if (ImportSeen.Seen)
        LocalFree(ImportSeen.Seen);
    ImportSeen.Seen = nullptr;
    ImportSeen.Count = 0;
    ImportSeen.Capacity = 0;
}

} // namespace

int AddImportedRow(HWND list, LPCWSTR name, LPCWSTR fullPath) {
    const LPCWSTR cells[SHORTCUT_COLUMNS] = {name, fullPath, u"", u"", u""};
    int row = InsertFilledRow(list, RowCount(list), cells, SHORTCUT_COLUMNS, 0);
    if (row >= 0)
        SetRowState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return row;
}

void ImportFolder(HWND editor, LPCWSTR folder) {
    switch (EnterFolderOnce(folder)) {
    case FolderEntered: break;
    case FolderSkipped: return;
    case FolderOutOfMemory: StopImportAt(editor, folder); return;
    }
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
        // A path that cannot pass whole through the list's cells and the
        // settings file would be stored cut, naming another file.
        if (lstrlenW(fullPath) > SAVED_TEXT_LIMIT)
            continue;
        if (ImportCount % ImportBatch == ImportBatch - 1 &&
            MessageBoxW(editor, UiText(LauncherConfig.Language, UI_TOO_MANY_FILES_QUESTION),
                        UiText(LauncherConfig.Language, UI_TOO_MANY_FILES),
                        MB_ICONERROR | MB_YESNO) == IDNO) {
            ImportStop = TRUE;
            FindClose(search);
            return;
        }
        if (AddImportedRow(list, name, fullPath) < 0) {
            StopImportAt(editor, fullPath);
            FindClose(search);
            return;
        }
        ImportCount++;
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void ImportShortcuts(HWND editor) {
    if (MessageBoxW(editor, UiText(LauncherConfig.Language, UI_IMPORT_QUESTION),
                    UiText(LauncherConfig.Language, UI_IMPORT), MB_ICONQUESTION | MB_YESNO) == IDNO)
        return;
    ImportCount = 0;
    ImportStop = FALSE;
    ForgetSeenFolders();
    ImportFolder(editor, LauncherConfig.Groups[CurrentGroup].ImportPath);
    ForgetSeenFolders();
    RefreshShortcutIcons(editor, GetDlgItem(editor, IDC_SHORTCUT_LIST));
}
