// Drawing of the launcher item from its layout.
#include "common/shortcut_icon.h"
#include "config/launcher_config.h"
#include "config/today_height.h"
#include "resources/resource_ids.h"
#include "today/launcher_item.h"
#include "today/today_theme.h"
#include "win32/internal/file_caches.h"

#include "common/app_instance.h"

namespace {

const COLORREF BarColor = RGB(224, 228, 236);
const COLORREF TabColor = RGB(200, 206, 218);
const COLORREF SelectedTabColor = RGB(255, 255, 255);
const COLORREF BorderColor = RGB(96, 104, 120);
const COLORREF LineColor = RGB(64, 72, 96);
const COLORREF TextColor = RGB(0, 0, 0);
const COLORREF TransparentColor = RGB(255, 0, 255);

// Built-in bitmaps of the arrows in their order, and of the settings icon.
const int BuiltInArrows[ARROW_COUNT] = {IDB_RIGHT_ARROW, IDB_DOWN_ARROW, IDB_UP_ARROW};

// GDI rects leave out their right and bottom edge, so two rects that share an edge value do not
// overlap. The brush is made for this call and must be deleted, or each paint would leak one.
void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// Gives zeros when GetObjectW fails, because info starts cleared; PaintBackground tests for that.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

// An 18 x 18 bitmap with magenta transparent, the file's or the built-in one.
void DrawButton(HDC dc, const RECT& r, HBITMAP own, int builtIn) {
    // A bitmap passed as own stays with LauncherItem and is used again by later paints. The
    // built-in one is loaded for each drawing and therefore deleted below.
    HBITMAP bitmap = own ? own : LoadBitmapW(AppInstance, MAKEINTRESOURCEW(builtIn));
    if (!bitmap)
        return;
    SIZE size = BitmapSize(bitmap);
    // A larger bitmap gives its top left 18 x 18 pixels, a smaller one is used whole and scaled to
    // r: of 32 x 32 just the corner is taken, of 16 x 16 everything.
    TransparentImage(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, bitmap, 0, 0,
                     size.cx < LAUNCHER_BUTTON_SIZE ? size.cx : LAUNCHER_BUTTON_SIZE,
                     size.cy < LAUNCHER_BUTTON_SIZE ? size.cy : LAUNCHER_BUTTON_SIZE,
                     TransparentColor);
    if (!own)
        DeleteObject(bitmap);
}

// The group's background over the icon area: stretched, or tiled from the
// area's top left; without one the Today screen's theme shows.
void PaintBackground(HDC dc, const LauncherLayout& layout) {
    const RECT& area = layout.iconArea;
    HBITMAP bitmap = LauncherItem.background;
    if (!bitmap || area.right <= area.left || area.bottom <= area.top)
        return;
    SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    if (LauncherConfig.Groups[layout.group].stretch_backbmp != 0) {
        StretchBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source,
                   0, 0, size.cx, size.cy, SRCCOPY);
    } else {
        for (int y = area.top; y < area.bottom; y += size.cy)
            for (int x = area.left; x < area.right; x += size.cx) {
                int w = area.right - x < size.cx ? area.right - x : size.cx;
                int h = area.bottom - y < size.cy ? area.bottom - y : size.cy;
                BitBlt(dc, x, y, w, h, source, 0, 0, SRCCOPY);
            }
    }
    SelectObject(source, old);
    DeleteDC(source);
}

void PaintTab(HDC dc, const LauncherTab& tab, bool barAtBottom) {
    const LauncherConfiguration& c = LauncherConfig;
    RECT r = tab.rect;
    Fill(dc, r, tab.selected ? SelectedTabColor : TabColor);
    if (c.TabBorder != 0) {
        if (c.TabBorder3D != 0) {
            DrawEdge(dc, &r, tab.selected ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
        } else {
            // Open toward the icon area when selected.
            RECT frame = r;
            if (tab.selected) {
                if (barAtBottom)
                    frame.top -= 1;
                else
                    frame.bottom += 1;
            }
            Frame(dc, frame, BorderColor);
        }
    }
    RECT text = r;
    InflateRect(&text, -LAUNCHER_TAB_TEXT_INSET, 0);
    DrawTextW(dc, c.Groups[tab.group].groupname, -1, &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void PaintMenuBar(HDC dc, const LauncherLayout& layout) {
    bool atBottom = LauncherConfig.MenuBarAtBottom != 0;
    Fill(dc, layout.menuBarRect, BarColor);
    for (const LauncherTab& tab : layout.tabs)
        PaintTab(dc, tab, atBottom);
    // The selected tab stays open toward the icons: the line passes it by.
    RECT line = layout.lineRect;
    for (const LauncherTab& tab : layout.tabs) {
        if (!tab.selected || line.left >= line.right)
            continue;
        RECT before = line, after = line;
        // The gap begins one pixel inside the tab on either side, so the line still meets the
        // tab's side borders. With the line from 0 to 240 and the tab from 40 to 90, the pieces
        // drawn are 0 to 41 and 89 to 240. The comparisons keep each piece from passing the line's
        // far end.
        before.right = tab.rect.left + 1 > before.right ? before.right : tab.rect.left + 1;
        after.left = tab.rect.right - 1 < after.left ? after.left : tab.rect.right - 1;
        Fill(dc, before, LineColor);
        Fill(dc, after, LineColor);
        // Once emptied, the line is skipped by the rest of the loop and by the fill below, which
        // serves a layout without a selected tab.
        line.right = line.left;
    }
    if (line.left < line.right)
        Fill(dc, line, LineColor);
    if (layout.settingsIcon)
        DrawButton(dc, layout.settingsRect, LauncherItem.settingsBitmap, IDB_GEAR);
    if (layout.arrows)
        for (int a = 0; a < ARROW_COUNT; a++)
            DrawButton(dc, layout.arrowRects[a], LauncherItem.arrowBitmaps[a], BuiltInArrows[a]);
}

void PaintIcons(HDC dc, const LauncherLayout& layout) {
    const GroupSettings& g = LauncherConfig.Groups[layout.group];
    // The icons shown are looked up as of one moment: each file once.
    kv::device::FileStatePass pass;
    for (const LauncherIcon& icon : layout.icons) {
        int image = LauncherIconImage(layout.group, icon.shortcut);
        if (image >= 0) {
            HICON handle = ImageList_GetIcon(LauncherItem.images, image, ILD_NORMAL);
            DrawIconEx(dc, icon.rect.left, icon.rect.top, handle, icon.rect.right - icon.rect.left,
                       icon.rect.bottom - icon.rect.top, 0, nullptr, DI_NORMAL);
            DestroyIcon(handle);
        }
        if (IsRectEmpty(&icon.nameRect))
            continue;
        RECT text = icon.nameRect;
        UINT format = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
        if (g.IconNameBottom != 0) {
            format |= DT_CENTER | DT_TOP;
        } else {
            text.left += 2;
            format |= DT_LEFT | DT_VCENTER;
        }
        DrawTextW(dc, LauncherConfig.Items[layout.group][icon.shortcut].Name, -1, &text, format);
    }
}

} // namespace

HFONT CreateLauncherFont(int dpi) {
    LOGFONTW lf = {};
    // A negative height means the characters themselves, a positive one the whole cell with its
    // leading. The caller owns the font returned.
    lf.lfHeight = -FontPixelHeight(dpi, LauncherConfig.FontSize);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = LauncherConfig.ClearTypeEnable != 0 ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
    lstrcpynW(lf.lfFaceName, LauncherConfig.FontFace, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

// Resolves icons on first use, so a shortcut that is never asked for costs nothing. imageOf holds
// an image index per shortcut, with -1 for one not resolved yet; when its length differs from
// ItemCount, all entries start again at -1.
int LauncherIconImage(int group, int shortcut) {
    std::vector<int>& images = LauncherItem.imageOf[group];
    if ((int)images.size() != LauncherConfig.ItemCount[group])
        images.assign(LauncherConfig.ItemCount[group], -1);
    if (shortcut < 0 || shortcut >= (int)images.size())
        return -1;
    if (images[shortcut] < 0 && LauncherItem.images && LauncherItem.systemImages) {
        const ShortcutItem& item = LauncherConfig.Items[group][shortcut];
        ResolveShortcutIcon(LauncherItem.hwnd, LauncherItem.images, LauncherItem.systemImages,
                            item.FilePath, item.IconPath, item.IconIndex);
        // The last image in the list is taken as this shortcut's: 12 images after the call give
        // index 11. An empty list gives -1, so the next call tries again.
        images[shortcut] = ImageList_GetImageCount(LauncherItem.images) - 1;
    }
    return images[shortcut];
}

void PaintLauncher(HDC dc, const LauncherLayout& layout) {
    DrawWatermarkUnder(LauncherItem.hwnd, dc, layout.item);
    HGDIOBJ oldFont = SelectObject(dc, LauncherItem.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColor);
    PaintBackground(dc, layout);
    if (layout.menuBar)
        PaintMenuBar(dc, layout);
    PaintIcons(dc, layout);
    SelectObject(dc, oldFont);
}
