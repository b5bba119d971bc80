// What the file and folder chooser dialogs do alike: start-up, the
// navigation commands, the selected entry and the way they end.
#pragma once

#include "pickers/chooser_state.h"
#include "win32.h"

// Runs dialog templateId of instance modally over parent with proc;
// ResourceInstance becomes instance. Returns the dialog's result, 0 when
// the template is missing.
INT_PTR RunChooserDialog(HWND parent, HINSTANCE instance, int templateId, DLGPROC proc);
// Menu bar 144 and the full-screen initialisation with the done button.
void StartChooserDialog(HWND dialog);
// The path drop-down's extended interface, the list's columns, the listing.
void ShowChooserListing(HWND dialog, BOOL foldersOnly);
// WM_CHOOSER_REFRESH.
void RefreshChooserDialog(HWND dialog, BOOL foldersOnly);

// Column-0 text of the selected item into name (256 units); 0 when nothing
// is selected.
int SelectedEntryName(HWND dialog, LPWSTR name);
// The listing's record of the selected item; nullptr when nothing is
// selected.
const DirEntry* SelectedEntry(HWND dialog);
// The first step of OK: a selected subfolder is entered and the listing
// refreshed. Returns 1 when that happened.
int EnterSelectedFolder(HWND dialog);
// OK on a listed folder whose path no path buffer can hold: it cannot be
// opened, and OK must not take the folder around it or the name box in its
// place, so the chooser says so ("Can't open NAME: File name too long") and
// stays where it is. Returns 1 when that was the case.
int RefuseUnopenableFolder(HWND dialog);
// Deletes the list's items (on Cancel also the list) and ends the dialog.
void EndChooserDialog(HWND dialog, INT_PTR result);
// Cancel, "..", the path drop-down closing, and the edit boxes' input
// panel. Returns 1 when command was one of them.
int OnChooserCommand(HWND dialog, int command, int code);
// WM_CHOOSER_KEYDOWN: Backspace goes up.
void OnChooserKey(HWND dialog, const NMLVKEYDOWN* key);
