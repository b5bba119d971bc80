#include "common/menu_bar.h"

HWND CreateMenuBar(HINSTANCE instance, HWND owner, UINT resourceId, DWORD flags) {
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = owner;
    mbi.dwFlags = flags;
    mbi.nToolBarId = resourceId;
    mbi.hInstRes = instance;
    mbi.nBmpId = 0;
    mbi.cBmpImages = 0;
    if (SHCreateMenuBar(&mbi))
        return mbi.hwndMB;
    WCHAR text[64];
    wsprintfW(text, u"err=%d", (int)GetLastError());
    MessageBoxW(owner, text, u"test", MB_OK);
    return nullptr;
}
