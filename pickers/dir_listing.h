// The chooser list: its columns, the listing of CurrentFolder behind it,
// its cells supplied on request and its sorting by a header tap.
#pragma once

#include "pickers/chooser_state.h"

// The four columns, the system small-icon list, one-tap activation.
void SetUpEntryList(HWND list);
// Rebuild Entries and the list's items for CurrentFolder: every entry, or
// only the subfolders. 1 on success, 0 when the folder cannot be listed
// (the list is then empty).
int ListFolder(HWND list);
int ListSubfolders(HWND list);
// Lists CurrentFolder again, sorted by name with folders first, and shows
// its ancestors in the path drop-down.
void RefreshChooser(HWND dialog, HWND list, HWND combo, BOOL foldersOnly);
// Answers the list's LVN_GETDISPINFOW for one of the records.
void AnswerCellRequest(NMLVDISPINFOW* request);
// Every notification of a chooser dialog; returns the dialog's answer.
LRESULT OnChooserNotify(HWND dialog, NMHDR* notice);
