// The main editor (dialog 500): group tabs and the current group's shortcuts.
#pragma once

#include "config/launcher_config.h"
#include "win32.h"

INT_PTR CALLBACK MainEditorDlgProc(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam);

void BuildGroupTabs(HWND editor);
void ApplyEditorTexts(HWND editor);
// List rows to the records of CurrentGroup, and back.
void StoreShortcutList(HWND editor);
void FillShortcutList(HWND editor);
// Appends a row with the record's five cells (image number 0).
void AppendShortcutRow(HWND list, const ShortcutItem& item);
