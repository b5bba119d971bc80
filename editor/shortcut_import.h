// Importing one shortcut per file of a folder tree into the current group.
#pragma once

#include "win32.h"

extern int ImportCount;
extern BOOL ImportStop;

// The folders the import in progress has entered, by identity in ascending
// order, so that no folder is entered twice (links to a folder itself, to an
// ancestor or across the tree lead to folders already walked).
struct ImportedFolders {
    FILE_IDENTITY* Seen; // LocalAlloc block of Capacity records, or nullptr
    int Count;
    int Capacity;
};
extern ImportedFolders ImportSeen;

// Command 1012: asks, then walks ImportPath of the current group.
void ImportShortcuts(HWND editor);
void ImportFolder(HWND editor, LPCWSTR folder);
// Appends a selected, focused row for the file: the row, or -1 when the list
// cannot hold it (nothing is then added).
int AddImportedRow(HWND list, LPCWSTR name, LPCWSTR fullPath);
