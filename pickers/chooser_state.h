// The state the file and folder choosers share for the whole process: the
// folder they show, the listing of that folder and the last sort.
#pragma once

#include "win32.h"

// Private messages of the two chooser dialogs.
#define WM_CHOOSER_REFRESH (WM_USER + 1)   // rebuild the listing
#define WM_CHOOSER_ACTIVATE (WM_USER + 2)  // a tap in the list
#define WM_CHOOSER_SELCHANGE (WM_USER + 3) // an item of the list changed
#define WM_CHOOSER_KEYDOWN (WM_USER + 4)   // lParam: the list's NMLVKEYDOWN

// Capacity of the chooser's paths and names, terminator included.
const int ChooserTextSize = 256;

#define ENTRY_FOLDER 0
#define ENTRY_FILE 1

// One entry of the listing.
struct DirEntry {
    int Kind;         // ENTRY_FOLDER or ENTRY_FILE
    int SysIconIndex; // in the system small-icon list; -1 until asked
    WCHAR EntryName[ChooserTextSize];
    WCHAR TypeName[ChooserTextSize]; // empty until asked
    ULONGLONG FileSize;              // the size in bytes
    FILETIME LastWriteTime;
};

struct ChooserStateData {
    WCHAR CurrentFolder[ChooserTextSize]; // "" is the root, else "\A\B"
    WCHAR FileName[ChooserTextSize];      // the name box at the file chooser's last OK
    DirEntry* Entries;                    // one zero-filled block, or nullptr
    int EntryCount;
    int SortColumn;    // column of the last header tap, -1 before any
    int SortDirection; // +1 ascending, -1 descending, 0 before any
    HINSTANCE ResourceInstance;
};
extern ChooserStateData ChooserState;

// Frees the listing: no block, EntryCount 0.
void ReleaseListing();
