// Dialog procedures of the twelve pages and the value tables that
// CollectPageValues reads.
#pragma once

#include "settings/page_protocol.h"

// Options pages (dialogs 122, 129, 105, 134, 133, 132, 139).
INT_PTR CALLBACK AboutPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LanguagePage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MainPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SystemPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TabPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SettingsIconPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HelpPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

// Settings pages (dialogs 131, 123, 124, 127, 130).
INT_PTR CALLBACK IconPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MarginsPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SkinPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Skin2Page(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImportPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

// What each page shows, in the order it is read back.
extern const PageValueTable MarginsPageValues;
extern const PageValueTable SkinPageValues;
extern const PageValueTable Skin2PageValues;
extern const PageValueTable IconPageValues;
extern const PageValueTable TabPageValues;
extern const PageValueTable SettingsIconPageValues;
extern const PageValueTable SystemPageValues;

// The Language page's language, ClearType, face and size; then FontHeight
// and MenuBarHeight from the size at the page's dpi.
void ReadLanguagePage(HWND page);
// The Main page's group names and check boxes into all eight groups.
void ReadMainPage(HWND page);
