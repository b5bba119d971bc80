// The main editor (dialog 500): group tabs and the current group's shortcuts.
#pragma once

#include "config/launcher_config.h"
#include "win32.h"

INT_PTR CALLBACK MainEditorDlgProc(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam);

void BuildGroupTabs(HWND editor);
void ApplyEditorTexts(HWND editor);
// List rows to the records of CurrentGroup, and back. A store keeps the
// group's records that the list could not show, after the rows; it returns
// 0 with errno set when the new records cannot be made, the group's records
// then as they were. A fill that cannot show every record says so in a
// message box.
int StoreShortcutList(HWND editor);
void FillShortcutList(HWND editor);
// Appends a row with the record's five cells (image number 0): the row, or
// -1 when the list cannot hold it whole (nothing is then added).
int AppendShortcutRow(HWND list, const ShortcutItem& item);

// A failure the user must see: a message box owned by the editor, caption
// "Error!!", with what failed and the reason (strerror of error).
void ShowEditorFailure(HWND editor, LPCWSTR what, int error);
// "Can't store the shortcuts of GROUP: reason", for CurrentGroup.
void ShowStoreFailure(HWND editor, int error);
