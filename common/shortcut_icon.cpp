#include "common/shortcut_icon.h"

#include "common/app_instance.h"
#include "common/icon_number.h"
#include "resources/resource_ids.h"

namespace {

// Bitmaps become icons of this fixed size.
const int BitmapIconSize = 16;
const COLORREF TransparentColor = RGB(255, 0, 255);

// A path exists when a file search for exactly that path finds an entry.
bool PathExists(LPCWSTR path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

HICON ExtractSmallIcon(LPCWSTR file, int iconIndex) {
    HICON small = nullptr;
    int index = 0;
    if (IconExtractIndex(iconIndex, &index))
        ExtractIconExW(file, index, nullptr, &small, 1);
    return small;
}

HICON ShellIcon(HIMAGELIST systemImages, LPCWSTR target) {
    if (!PathExists(target))
        return nullptr;
    SHFILEINFOW info = {};
    if (!SHGetFileInfo(target, 0, &info, sizeof(info), SHGFI_SYSICONINDEX))
        return nullptr;
    return ImageList_GetIcon(systemImages, info.iIcon, ILD_NORMAL);
}

} // namespace

HICON IconFromBitmap(HWND window, HBITMAP bitmap) {
    HDC windowDc = GetDC(window);
    HDC imageDc = CreateCompatibleDC(windowDc);
    HDC maskDc = CreateCompatibleDC(windowDc);
    HGDIOBJ oldImage = SelectObject(imageDc, bitmap);

    HBITMAP mask = CreateCompatibleBitmap(maskDc, BitmapIconSize, BitmapIconSize);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    HBRUSH magenta = CreateSolidBrush(TransparentColor);
    RECT all;
    SetRect(&all, 0, 0, BitmapIconSize, BitmapIconSize);
    FillRect(maskDc, &all, magenta);
    DeleteObject(magenta);
    TransparentImage(maskDc, 0, 0, BitmapIconSize, BitmapIconSize, bitmap, 0, 0, BitmapIconSize,
                     BitmapIconSize, TransparentColor);

    SelectObject(maskDc, oldMask);
    SelectObject(imageDc, oldImage);

    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = bitmap;
    HICON icon = CreateIconIndirect(&info);

    DeleteObject(bitmap);
    DeleteObject(mask);
    DeleteDC(imageDc);
    DeleteDC(maskDc);
    ReleaseDC(window, windowDc);
    return icon;
}

void ResolveShortcutIcon(HWND window, HIMAGELIST images, HIMAGELIST systemImages, LPCWSTR filePath,
                         LPCWSTR iconPath, int iconIndex) {
    LPCWSTR target = lstrcmpW(filePath, u"\\") == 0 ? u"\\windows" : filePath;
    HICON icon = nullptr;

    if (iconPath[0] != 0) {
        if (PathExists(iconPath)) {
            icon = ExtractSmallIcon(iconPath, iconIndex);
            if (!icon) {
                HBITMAP bitmap = SHLoadDIBitmap(iconPath);
                if (bitmap)
                    icon = IconFromBitmap(window, bitmap);
            }
        }
    } else if (iconIndex != 0) {
        icon = ExtractSmallIcon(target, iconIndex);
    }

    if (!icon)
        icon = ShellIcon(systemImages, target);
    if (!icon)
        icon = LoadIconW(AppInstance, MAKEINTRESOURCEW(IDI_SHORTCUT));

    ImageList_ReplaceIcon(images, -1, icon);
    DestroyIcon(icon);
}
