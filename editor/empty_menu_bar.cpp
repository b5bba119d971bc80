/*
 * Asks the shell for a dialog's menu bar with SHCMBF_EMPTYBAR; a failure shows the last error code
 * in a message box.
 */
#include "editor/empty_menu_bar.h"

HWND CreateEmptyMenuBar(HINSTANCE instance, HWND dialog, UINT resourceId) {
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = dialog;
    mbi.dwFlags = SHCMBF_EMPTYBAR;
    mbi.nToolBarId = resourceId;
    mbi.hInstRes = instance;
    if (SHCreateMenuBar(&mbi))
        return mbi.hwndMB;
    WCHAR text[64];
    wsprintfW(text, u"err=%d", (int)GetLastError());
    MessageBoxW(dialog, text, u"test", MB_OK);
    return nullptr;
}
