// Importing one shortcut per file of a folder tree into the current group.
#pragma once

#include "win32.h"

extern int ImportCount;
extern BOOL ImportStop;

// Command 1012: asks, then walks ImportPath of the current group.
void ImportShortcuts(HWND editor);
void ImportFolder(HWND editor, LPCWSTR folder);
void AddImportedRow(HWND list, LPCWSTR name, LPCWSTR fullPath);
