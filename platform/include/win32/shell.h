// The Pocket PC shell: full-screen dialogs, menu bars, the input panel,
// file information, icons and bitmaps from files.
#pragma once

#include "win32/window.h"

#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
// Done button: a title-bar "ok" that sends WM_COMMAND IDOK to the dialog.
// Full screen: the dialog fills the screen between the navigation bar and
// the menu bar.
BOOL SHInitDialog(SHINITDLGINFO* info);

#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};
// Builds the menu bar of hwndParent from the SHMENUBAR resource nToolBarId
// (or an empty bar); on failure FALSE with GetLastError set.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

#define SIP_UP 0
#define SIP_DOWN 1
#define SIP_FORCEDOWN 2
#define SIP_UNCHANGED 3
#define SIP_INPUTDIALOG 4
BOOL SHSipPreference(HWND hwnd, int state);

// ---- file information --------------------------------------------------------
#define SHGFI_LARGEICON 0x000000000
#define SHGFI_SMALLICON 0x000000001
#define SHGFI_OPENICON 0x000000002
#define SHGFI_USEFILEATTRIBUTES 0x000000010
#define SHGFI_ICON 0x000000100
#define SHGFI_DISPLAYNAME 0x000000200
#define SHGFI_TYPENAME 0x000000400
#define SHGFI_ATTRIBUTES 0x000000800
#define SHGFI_SYSICONINDEX 0x000004000

struct SHFILEINFOW {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
};
#define SHFILEINFO SHFILEINFOW
// With SHGFI_SYSICONINDEX the result is the system image list (small or
// large as asked) and iIcon the entry's index in it; 0 on failure.
DWORD_PTR SHGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT infoSize,
                        UINT flags);

// index >= 0: the index-th icon group; index < 0: the group with id -index.
// Returns the number of icons extracted (with both pointers null: the
// number of icon groups in the file).
UINT ExtractIconExW(LPCWSTR file, int index, HICON* large, HICON* small, UINT count);
// A Windows .bmp file as a bitmap; nullptr for anything else.
HBITMAP SHLoadDIBitmap(LPCWSTR file);

// ---- starting files ------------------------------------------------------------
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400
#define SE_ERR_NOASSOC 31

struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
};
#define SHELLEXECUTEINFO SHELLEXECUTEINFOW
// Opens lpFile with lpParameters; a shortcut (.lnk) opens its target with
// its arguments (lpParameters, when given, replace them). A program the
// device runs (CreateProcessW) is started: TRUE, hInstApp above 32. Any
// other file is named in a notice owned by hwnd, since this host runs no
// device program (none with SEE_MASK_FLAG_NO_UI): FALSE, hInstApp
// SE_ERR_NOASSOC, ERROR_NOT_SUPPORTED. The verb, folder and show state are
// not used.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
