// The Options (125) and Settings (135) dialogs: a tab strip whose pages are
// separate pop-up windows, each created the first time its tab is selected
// and kept until the dialog closes. Closing, whatever the way, collects the
// values of every existing page into the configuration.
#pragma once

#include "settings/page_descriptor.h"
#include "win32.h"

// Screen pixels of a page, set by ComputePageRect before every placement.
struct PageRectangle {
    int left;
    int top;
    int width;
    int height;
};

// Each page's window (by its index in Pages), null while it does not exist.
extern HWND PageHandles[];
// The tab control of the tabbed dialog that is open (1053 or 1094).
extern HWND ActiveTabControl;
extern PageRectangle PageRect;

// The page area below the tab strip for a kind of page. Settings pages are
// placed a further SETTINGS_PAGE_DROP pixels lower by ShowSettingsPage.
void ComputePageRect(int kind);
#define SETTINGS_PAGE_DROP 42

// Called with every WM_NOTIFY of the dialog; a selection change of the
// dialog's own tab control brings the selected page to the front, creating
// it on first selection.
void ShowOptionsPage(HWND dialog, int control, const NMHDR* notice);
void ShowSettingsPage(HWND dialog, int control, const NMHDR* notice);
// Select a tab from the program and show its page.
void SelectOptionsTab(int index);
void SelectSettingsTab(int index);

// Dialog procedures of templates 125 and 135; both end with IDOK.
INT_PTR CALLBACK OptionsDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SettingsDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Reads every existing page into LauncherConfig (per-group values into
// CurrentGroup), derives FontHeight and MenuBarHeight when the Language page
// exists, and finally raises LauncherHeight to its minimum.
void CollectPageValues();
