/*
 * Fills one SHMENUBARINFO and lets the shell build the bar from it; ResourceInstance has to be set
 * before the call, because the menu resource is looked up in that module.
 */
#include "pickers/chooser_menu_bar.h"

#include "pickers/chooser_state.h"

HWND CreateChooserMenuBar(HWND dialog, UINT resourceId) {
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = dialog;
    mbi.dwFlags = 0;
    mbi.nToolBarId = resourceId;
    mbi.hInstRes = ChooserState.ResourceInstance;
    mbi.nBmpId = 0;
    mbi.cBmpImages = 0;
    if (SHCreateMenuBar(&mbi))
        return mbi.hwndMB;
    WCHAR text[64];
    wsprintfW(text, u"err=%d", (int)GetLastError());
    MessageBoxW(dialog, text, u"test", MB_OK);
    return nullptr;
}
