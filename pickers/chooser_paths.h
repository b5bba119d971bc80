// Path arithmetic of the choosers and the steps that move CurrentFolder.
// Paths never exceed 255 characters: a step whose result would not fit is
// refused.
#pragma once

#include "pickers/chooser_state.h"

// out (ChooserTextSize units) = folder + "\" + name; 0 when it does not fit.
int JoinPath(LPCWSTR folder, LPCWSTR name, LPWSTR out);
// 1 when name can be appended to a folder path as it is: not empty, no
// wildcard, no empty, "." or ".." component.
int IsPlainName(LPCWSTR name);

// 1 when CurrentFolder + "\" + name exists and is a folder.
int IsSubfolder(LPCWSTR name);
// Appends "\" + name to CurrentFolder when it names a subfolder; returns 1,
// else 0 with CurrentFolder unchanged.
int EnterSubfolder(LPCWSTR name);
// Removes the last component of CurrentFolder ("\A\B" to "\A", "\A" to the
// root; a trailing "\" goes first).
void GoUp();

// The path drop-down: "\" then each component of path, the last selected.
void FillPathCombo(HWND combo, LPCWSTR path);
// CurrentFolder = the ancestor of item index (0 or less: the root). Returns
// 1 when set, 0 when an item cannot be read or the path would not fit.
int PathFromCombo(HWND combo, int index);
