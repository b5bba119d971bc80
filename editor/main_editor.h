// The main editor (dialog 500): group tabs and the current group's shortcuts.
#pragma once

#include "win32.h"

INT_PTR CALLBACK MainEditorDlgProc(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam);

void BuildGroupTabs(HWND editor);
void ApplyEditorTexts(HWND editor);
// List rows to the records of CurrentGroup, and back.
void StoreShortcutList(HWND editor);
void FillShortcutList(HWND editor);
