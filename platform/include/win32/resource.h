// Resources of a module: dialog templates, bitmaps, icons, strings, menus.
#pragma once

#include "win32/types.h"

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

// The Pocket PC menu bar resource (SHMENUBAR, which is RCDATA) holds:
// WORD menu id, WORD button count, then seven WORDs per button: bitmap
// index (I_IMAGENONE), command, state (TBSTATE_ENABLED), style
// (TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, or TBSTYLE_SEP), string id of the
// text, 0, submenu index (NOMENU).
#define RT_SHMENUBAR RT_RCDATA
#define I_IMAGENONE 0xFFFE
#define NOMENU 0xFFFF
#define TBSTATE_ENABLED 0x04
#define TBSTYLE_BUTTON 0x00
#define TBSTYLE_SEP 0x01
#define TBSTYLE_AUTOSIZE 0x10

// The resource in the language asked, else in the user's default language
// (GetUserDefaultLangID), else a language-neutral one, else the first of
// the name. FindResourceW asks for none (LANG_NEUTRAL).
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language);
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
// Copies string id into out (at most capacity-1 units) and returns its
// length (the block of 16 strings holding it is found as FindResourceW
// finds a resource, so all its strings come from one language); with capacity 0 stores a read-only
// pointer to it in *out.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR out, int capacity);
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
