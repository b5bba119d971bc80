// The small icons of the shortcut list's rows, one per row.
#include "editor/list_icons.h"

#include "common/shortcut_icon.h"
#include "editor/editor_controls.h"
#include "editor/list_cells.h"
#include "win32/internal/file_caches.h"

void RefreshShortcutIcons(HWND editor, HWND list) {
    HIMAGELIST images = (HIMAGELIST)SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    bool created = images == nullptr;
    if (created)
        images = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                  ILC_MASK, 0, 0);
    else
        ImageList_Remove(images, -1);
    ImageList_SetBkColor(images, GetSysColor(COLOR_WINDOW));

    SHFILEINFOW info = {};
    HIMAGELIST systemImages = (HIMAGELIST)SHGetFileInfo(
        u"", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SMALLICON);
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    if (!systemImages) {
        // A list that is not attached would be lost.
        if (created)
            ImageList_Destroy(images);
        return;
    }

    // One moment: each file is looked up once for all the rows.
    kv::device::FileStatePass pass;
    int rows = RowCount(list);
    for (int i = 0; i < rows; i++) {
        WCHAR filePath[256], iconPath[256], iconNumber[256];
        GetCellText(list, i, COL_FILE_PATH, filePath);
        GetCellText(list, i, COL_ICON_PATH, iconPath);
        GetCellText(list, i, COL_ICON_INDEX, iconNumber);
        ResolveShortcutIcon(editor, images, systemImages, filePath, iconPath, _wtol(iconNumber));
        SetRowImage(list, i, i);
    }
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);
}
