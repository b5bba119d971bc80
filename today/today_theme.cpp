/*
 * Keeps the Today background as one bitmap already stretched to the client size, so painting only
 * copies from it. LoadTodayTheme picks the file, scales it and fills the shared theme state, which
 * ReleaseTodayTheme empties again. An item paints through DrawWatermarkUnder, which sends a
 * message to its parent; DrawTodayWatermark does the drawing for the Today window from that state.
 * While no bitmap is held, the area comes out white.
 */
#include "today/today_theme.h"

#include <string>

const WCHAR TodayThemeKey[] = u"Software\\Microsoft\\Today";
const WCHAR TodayWallValue[] = u"WallFile";
const WCHAR TodayThemePicture[] = u"\\Windows\\tdywater.bmp";

namespace {

const COLORREF NoThemeColor = RGB(255, 255, 255);

struct Theme {
    HBITMAP scaled; // the picture at the screen's client size
    int width, height;
    std::u16string path;
};
Theme theme = {};

std::u16string WallFile() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TodayThemeKey, 0, 0, &key) != ERROR_SUCCESS)
        return u"";
    WCHAR path[MAX_PATH] = {};
    // One unit less than the array, so its zeroed last unit still ends the string when the stored
    // value has no terminator.
    DWORD type = 0, size = DWORD(sizeof(path) - sizeof(WCHAR));
    LONG status = RegQueryValueExW(key, TodayWallValue, nullptr, &type, (BYTE*)path, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::u16string(path) : u"";
}

} // namespace

void ReleaseTodayTheme() {
    if (theme.scaled)
        DeleteObject(theme.scaled);
    theme = Theme{};
}

void LoadTodayTheme(HWND today) {
    // The old theme goes first, so when neither picture loads, the screen turns white instead of
    // keeping the old one.
    ReleaseTodayTheme();
    std::u16string path = WallFile();
    HBITMAP picture = path.empty() ? nullptr : SHLoadDIBitmap(path.c_str());
    if (!picture) {
        path = TodayThemePicture;
        picture = SHLoadDIBitmap(path.c_str());
    }
    if (!picture)
        return;
    BITMAP info = {};
    GetObjectW(picture, sizeof(info), &info);
    RECT client;
    GetClientRect(today, &client);
    if (info.bmWidth > 0 && info.bmHeight > 0 && client.right > 0 && client.bottom > 0) {
        HDC screen = GetDC(today);
        HDC source = CreateCompatibleDC(screen);
        HDC target = CreateCompatibleDC(screen);
        // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one made
        // compatible with target would be monochrome too.
        theme.scaled = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ oldSource = SelectObject(source, picture);
        HGDIOBJ oldTarget = SelectObject(target, theme.scaled);
        StretchBlt(target, 0, 0, client.right, client.bottom, source, 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
        DeleteDC(source);
        DeleteDC(target);
        ReleaseDC(today, screen);
        theme.width = client.right;
        theme.height = client.bottom;
        theme.path = path;
    }
    DeleteObject(picture);
}

LPCWSTR TodayThemePath() {
    return theme.path.c_str();
}

void DrawTodayWatermark(HWND today, const TODAYDRAWWATERMARKINFO& info) {
    HBRUSH white = CreateSolidBrush(NoThemeColor);
    FillRect(info.hdc, &info.rc, white);
    DeleteObject(white);
    if (!theme.scaled)
        return;
    POINT origin = {info.rc.left, info.rc.top};
    // Turns the item's corner into a place in the scaled picture: rc at (5, 10) in an item at (0,
    // 40) copies from (5, 50).
    MapWindowPoints(info.hwnd ? info.hwnd : today, today, &origin, 1);
    HDC source = CreateCompatibleDC(info.hdc);
    HGDIOBJ old = SelectObject(source, theme.scaled);
    BitBlt(info.hdc, info.rc.left, info.rc.top, info.rc.right - info.rc.left,
           info.rc.bottom - info.rc.top, source, origin.x, origin.y, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void DrawWatermarkUnder(HWND item, HDC dc, const RECT& r) {
    TODAYDRAWWATERMARKINFO info = {dc, r, item};
    HWND parent = GetParent(item);
    if (!parent || !SendMessageW(parent, TODAYM_DRAWWATERMARK, 0, (LPARAM)&info)) {
        HBRUSH white = CreateSolidBrush(NoThemeColor);
        FillRect(dc, &r, white);
        DeleteObject(white);
    }
}
