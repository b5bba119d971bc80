// The launcher item's window: paints from the layout, takes taps and the
// hold on the settings icon, and describes its parts to the state dump.
#include "today/launcher_item.h"

#include <string>

#include "win32/internal/dump.h"

// Runs the launcher's child window: its window procedure paints, tracks one stylus press at a time
// and answers the dump message. Paint and dump both take a freshly computed LauncherLayout from
// the current configuration, view and client size, while fonts, image lists and bitmaps are
// created on demand and kept in the shared LauncherItem. WM_CREATE stores the window handle there,
// and the layout code depends on it. ForgetLauncherDrawing empties what was derived from the
// configuration, so the next paint builds it anew.
const WCHAR LauncherItemClass[] = u"KvLauncherItem";
LauncherItemState LauncherItem = {};

namespace {

const UINT_PTR HoldTimer = 1;
// A press held this long on the settings icon is a tap and hold.
const UINT HoldMilliseconds = 600;

int ScreenDpi(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd, dc);
    return dpi;
}

// An empty path gives nullptr without a load attempt. The caller owns the returned bitmap, which
// ReleaseBitmaps later deletes.
HBITMAP LoadOwnBitmap(const Text256& path) {
    return path[0] != 0 ? SHLoadDIBitmap(path) : nullptr;
}

void ReleaseBitmaps() {
    HBITMAP* all[] = {&LauncherItem.background, &LauncherItem.settingsBitmap,
                      &LauncherItem.arrowBitmaps[0], &LauncherItem.arrowBitmaps[1],
                      &LauncherItem.arrowBitmaps[2]};
    for (HBITMAP* b : all) {
        if (*b)
            DeleteObject(*b);
        *b = nullptr;
    }
    // -1 matches no group, so the next LoadGroupBitmaps loads again even for the same group.
    LauncherItem.bitmapsGroup = -1;
}

// The group's bitmaps, loaded when the group on show changes.
void LoadGroupBitmaps(int group) {
    // Only the group number is compared, so changed file names within the same group go unnoticed
    // until ForgetLauncherDrawing resets it.
    if (LauncherItem.bitmapsGroup == group)
        return;
    ReleaseBitmaps();
    const GroupSettings& g = LauncherConfig.Groups[group];
    LauncherItem.background = LoadOwnBitmap(g.backbmpfile);
    LauncherItem.settingsBitmap = LoadOwnBitmap(g.settingbmpfile);
    LauncherItem.arrowBitmaps[0] = LoadOwnBitmap(g.arrowbmpfile);
    LauncherItem.arrowBitmaps[1] = LoadOwnBitmap(g.arrowbmpfile2);
    LauncherItem.arrowBitmaps[2] = LoadOwnBitmap(g.arrowbmpfile3);
    // Recorded even when some loads gave nullptr, so a bitmap that can't be loaded is not tried
    // again at every paint.
    LauncherItem.bitmapsGroup = group;
}

void EnsureDrawingTools(HWND hwnd) {
    if (!LauncherItem.font)
        LauncherItem.font = CreateLauncherFont(ScreenDpi(hwnd));
    if (!LauncherItem.images)
        LauncherItem.images = ImageList_Create(GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), ILC_MASK, 0, 0);
    if (!LauncherItem.systemImages) {
        SHFILEINFOW info = {};
        // The returned list belongs to the shell and is never destroyed here. SHGFI_ICON also
        // hands over an icon of our own, which has to be destroyed.
        LauncherItem.systemImages = (HIMAGELIST)SHGetFileInfo(
            u"", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SMALLICON);
        if (info.hIcon)
            DestroyIcon(info.hIcon);
    }
}

std::string Number(int v) {
    return std::to_string(v);
}

// Shifts a client rectangle by the window's screen origin: left 2 with origin x 10 is written as
// 12. The order is left, top, right, bottom.
std::string JsonRect(const RECT& r, POINT origin) {
    return "[" + Number(r.left + origin.x) + "," + Number(r.top + origin.y) + "," +
           Number(r.right + origin.x) + "," + Number(r.bottom + origin.y) + "]";
}

// The parts of the launcher in screen pixels.
void DumpLauncher(HWND hwnd, kv::DumpFields* fields) {
    // Computing the layout also makes sure the font exists, which the text measuring below
    // selects.
    LauncherLayout layout = CurrentLauncherLayout();
    POINT o = {0, 0};
    ClientToScreen(hwnd, &o);
    const GroupSettings& g = LauncherConfig.Groups[layout.group];
    std::string j = "{\"item\":" + JsonRect(layout.item, o);
    j += ",\"group\":" + Number(layout.group);
    j += ",\"fontHeight\":" + Number(layout.fontHeight);
    j += ",\"font\":" + kv::JsonString(LauncherConfig.FontFace);
    j += std::string(",\"clearType\":") + (LauncherConfig.ClearTypeEnable != 0 ? "true" : "false");
    j += ",\"menuBar\":" + (layout.menuBar ? JsonRect(layout.menuBarRect, o) : "null");
    j += ",\"line\":" + (layout.menuBar ? JsonRect(layout.lineRect, o) : "null");
    j += ",\"tabs\":[";
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, LauncherItem.font);
    for (size_t i = 0; i < layout.tabs.size(); i++) {
        const LauncherTab& t = layout.tabs[i];
        const Text256& name = LauncherConfig.Groups[t.group].groupname;
        // Whether the name reads whole in its tab (else it ends in "...").
        SIZE size = {};
        GetTextExtentPoint32W(dc, name, lstrlenW(name), &size);
        // Measured in the launcher's own font against the tab's final width, which is cut short
        // when the tab reaches the end of the room for tabs.
        bool fits = size.cx <= t.rect.right - t.rect.left - 2 * LAUNCHER_TAB_TEXT_INSET;
        j += (i ? "," : "") + std::string("{\"rect\":") + JsonRect(t.rect, o) +
             ",\"text\":" + kv::JsonString(name) + ",\"group\":" + Number(t.group) +
             ",\"selected\":" + (t.selected ? "true" : "false") +
             ",\"fits\":" + (fits ? "true" : "false") + "}";
    }
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
    j += "],\"settingsIcon\":";
    j += layout.settingsIcon ? "{\"rect\":" + JsonRect(layout.settingsRect, o) +
                                   ",\"bitmap\":" + kv::JsonString(g.settingbmpfile) + "}"
                             : "null";
    j += ",\"arrows\":[";
    // Indexed like arrowRects and arrowBitmaps: 0 is next group, 1 next page, 2 previous group.
    // The three orders must stay the same.
    const char* actions[ARROW_COUNT] = {"next group", "next page", "previous group"};
    const Text256* files[ARROW_COUNT] = {&g.arrowbmpfile, &g.arrowbmpfile2, &g.arrowbmpfile3};
    for (int a = 0; a < ARROW_COUNT && layout.arrows; a++)
        j += (a ? "," : "") + std::string("{\"rect\":") + JsonRect(layout.arrowRects[a], o) +
             ",\"action\":\"" + actions[a] + "\",\"bitmap\":" + kv::JsonString(*files[a]) + "}";
    // "loaded" tells whether a background bitmap is held at this moment. The dump loads none
    // itself; Paint does.
    j += "],\"background\":{\"rect\":" + JsonRect(layout.iconArea, o) +
         ",\"bitmap\":" + kv::JsonString(g.backbmpfile) +
         ",\"stretched\":" + (g.stretch_backbmp != 0 ? "true" : "false") +
         ",\"loaded\":" + (LauncherItem.background ? "true" : "false") + "}";
    // "rows" covers all the group's shortcuts, not just the page: 10 shortcuts in 4 columns make 3
    // rows.
    j += ",\"columns\":" + Number(layout.columns) +
         ",\"rowsPerPage\":" + Number(layout.rowsPerPage) + ",\"rows\":" + Number(layout.rowCount) +
         ",\"firstRow\":" + Number(layout.firstRow);
    j += ",\"icons\":[";
    // Only the icons of the page on show are listed. "shortcut" is the index in the whole group,
    // so with 4 columns and firstRow 1 the first icon is shortcut 4.
    for (size_t i = 0; i < layout.icons.size(); i++) {
        const LauncherIcon& icon = layout.icons[i];
        const ShortcutItem& item = LauncherConfig.Items[layout.group][icon.shortcut];
        j += (i ? "," : "") + std::string("{\"shortcut\":") + Number(icon.shortcut) +
             ",\"rect\":" + JsonRect(icon.rect, o) + ",\"name\":" +
             (IsRectEmpty(&icon.nameRect) ? std::string("null")
                                          : "{\"text\":" + kv::JsonString(item.Name) +
                                                ",\"rect\":" + JsonRect(icon.nameRect, o) + "}") +
             "}";
    }
    j += "]}";
    fields->add("launcher", j);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    EnsureDrawingTools(hwnd);
    LauncherLayout layout = CurrentLauncherLayout();
    // Comes after the layout, which decides the group actually shown; that can differ from the one
    // in the view when the latter is hidden.
    LoadGroupBitmaps(layout.group);
    PaintLauncher(dc, layout);
    EndPaint(hwnd, &ps);
}

// The casts to short keep the sign: with the capture set, a stylus left of the window can report
// 0xFFFB, which must read as -5 and not 65531.
POINT PointOf(LPARAM lParam) {
    return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
}

LRESULT CALLBACK LauncherItemProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: LauncherItem.hwnd = hwnd; return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_LBUTTONDOWN:
        LauncherItem.pressed = true;
        LauncherItem.holdShown = false;
        LauncherItem.pressPoint = PointOf(lParam);
        // With the capture, the button-up arrives here even when the stylus is lifted outside the
        // window.
        SetCapture(hwnd);
        // Elsewhere no timer runs, so a press of any length still ends as a tap.
        if (LauncherHoldTarget(LauncherItem.pressPoint))
            SetTimer(hwnd, HoldTimer, HoldMilliseconds, nullptr);
        return 0;
    case WM_TIMER:
        // Window timers repeat until killed; one press gives at most one hold.
        KillTimer(hwnd, wParam);
        if (LauncherItem.pressed && !LauncherItem.holdShown) {
            // Set before the call, so a button-up handled while LauncherHold is still running
            // would not count as a tap too.
            LauncherItem.holdShown = true;
            LauncherHold(LauncherItem.pressPoint);
        }
        return 0;
    case WM_LBUTTONUP: {
        KillTimer(hwnd, HoldTimer);
        ReleaseCapture();
        bool tap = LauncherItem.pressed && !LauncherItem.holdShown;
        LauncherItem.pressed = false;
        // The tap uses the point of release, whereas the hold uses the point where the press
        // began.
        if (tap)
            LauncherTap(PointOf(lParam));
        return 0;
    }
    case WM_KV_DUMP: DumpLauncher(hwnd, reinterpret_cast<kv::DumpFields*>(lParam)); return 1;
    case WM_DESTROY:
        // Runs while the image list and window handle are still set, as it uses both; they are
        // cleared afterwards.
        ForgetLauncherDrawing();
        if (LauncherItem.images)
            ImageList_Destroy(LauncherItem.images);
        LauncherItem.images = nullptr;
        LauncherItem.hwnd = nullptr;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

void RegisterLauncherItemClass(HINSTANCE instance) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = LauncherItemProc;
    wc.hInstance = instance;
    // This brush erases the window before painting when ForgetLauncherDrawing invalidates it. A
    // stock object needs no deletion.
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = LauncherItemClass;
    RegisterClassW(&wc);
}

void ForgetLauncherDrawing() {
    ReleaseBitmaps();
    if (LauncherItem.font)
        DeleteObject(LauncherItem.font);
    LauncherItem.font = nullptr;
    if (LauncherItem.images)
        ImageList_Remove(LauncherItem.images, -1);
    // These are indexes into the image list just emptied, so they must be dropped together with
    // its images.
    for (std::vector<int>& images : LauncherItem.imageOf)
        images.clear();
    // InvalidateRect with a null handle would redraw every window on the screen.
    if (LauncherItem.hwnd)
        InvalidateRect(LauncherItem.hwnd, nullptr, TRUE);
}

LauncherLayout CurrentLauncherLayout() {
    HWND hwnd = LauncherItem.hwnd;
    EnsureDrawingTools(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    HDC dc = GetDC(hwnd);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // Tabs of free width are measured from their text, so the launcher font must be selected
    // before the layout runs.
    HGDIOBJ old = SelectObject(dc, LauncherItem.font);
    LauncherLayout layout = LayOutLauncher(dc, dpi, client.right, client.bottom, LauncherItem.view);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return layout;
}
