// The main editor's operations on the shortcut list of the current group.
#pragma once

#include "win32.h"

const int CutLimit = 100;
const int CopyLimit = 1001;

// Rows recorded by Cut or Copy, by row number, for one Paste.
struct ShortcutClipboardData {
    int ClipRows[CopyLimit];
    int CopyCount;
    int CutCount;
    int SourceGroup;
};
extern ShortcutClipboardData ShortcutClipboard;
extern BOOL MultiSelectMode;

void ClearShortcutClipboard();
// 1, or 0 when the list cannot hold the moved row (it then stays put).
int MoveShortcutRow(HWND list, int row, int delta, int columns);
void SelectAllRows(HWND editor, HWND list);

// Command handlers of the main editor.
void OnAddShortcut(HWND editor);
void OnEditShortcut(HWND editor);
void OnDeleteShortcuts(HWND editor);
void OnMoveShortcut(HWND editor, int delta);
void OnRecordShortcuts(HWND editor, bool cut);
void OnPasteShortcuts(HWND editor);
void OnMultiSelect(HWND editor);
