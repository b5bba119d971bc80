// The folder view: a full-screen window that shows a folder of the Start
// menu (Programs, or a folder in it) as the device does, its shortcuts and
// folders as large icons with their names below, three to a row, under the
// navigation bar titled with the folder's name and its "ok". A tap on a
// folder opens it in the same window; a tap on a shortcut starts its target
// through ShellExecuteExW (a program the device runs, or the notice naming
// it). "ok", Escape and Backspace go back to the folder it came from, and
// from the first one close the view and give the activation back.
// Not done: the list view of small icons, scrolling past a screenful (the
// icons that do not fit are not shown), tap and hold.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/shell/chrome.h"
#include "platform/shell/popup_list.h"
#include "platform/shell/start_folders.h"
#include "win32/commctrl.h"
#include "win32/internal/dump.h"
#include "win32/shell.h"

namespace kv::shell {

const WCHAR kFolderViewClass[] = u"KvFolderView";

namespace {

// Sizes at the 96-dpi scale.
constexpr int kColumns = 3;
constexpr int kCellHeight = 66;
constexpr int kIconTop = 6;
constexpr int kIconSize = 32;
constexpr int kNameGap = 2;
constexpr int kFontHeight = 11;
constexpr int kNoItem = -1;

struct Level {
    std::u16string folder, title;
};

struct FolderView {
    HWND hwnd = nullptr;
    HWND previous = nullptr; // active before the view opened
    std::vector<Level> levels;
    std::vector<StartFolderEntry> entries;
    int pressed = kNoItem;
};
FolderView view;

RECT CellRect(HWND hwnd, int index, int scale) {
    RECT client;
    GetClientRect(hwnd, &client);
    int width = int(client.right) / kColumns;
    int column = index % kColumns, row = index / kColumns;
    int top = row * kCellHeight * scale;
    return RECT{column * width, top, (column + 1) * width, top + kCellHeight * scale};
}

// The entries shown: those whose cell fits the window.
int ShownCount(HWND hwnd, int scale) {
    RECT client;
    GetClientRect(hwnd, &client);
    int rows = int(client.bottom) / (kCellHeight * scale);
    return std::min(int(view.entries.size()), std::max(rows, 0) * kColumns);
}

int EntryAt(HWND hwnd, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int scale = CurrentMetrics().scale;
    for (int i = 0; i < ShownCount(hwnd, scale); ++i) {
        RECT r = CellRect(hwnd, i, scale);
        if (PtInRect(&r, pt))
            return i;
    }
    return kNoItem;
}

void Show(const Level& level) {
    view.entries = ListStartFolder(level.folder);
    view.pressed = kNoItem;
    SetWindowTextW(view.hwnd, level.title.c_str());
    InvalidateRect(view.hwnd, nullptr, TRUE);
    RefreshNavigationBar();
}

void Back() {
    if (view.levels.size() > 1) {
        view.levels.pop_back();
        Show(view.levels.back());
        return;
    }
    HWND previous = view.previous;
    DestroyWindow(view.hwnd);
    if (previous && IsWindow(previous))
        SetActiveWindow(previous);
}

void Open(int index) {
    if (index == kNoItem || index >= int(view.entries.size()))
        return;
    StartFolderEntry entry = view.entries[size_t(index)];
    if (entry.folder) {
        view.levels.push_back(Level{entry.path, entry.name});
        Show(view.levels.back());
        return;
    }
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = view.hwnd;
    info.lpFile = entry.path.c_str();
    ShellExecuteExW(&info);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    ChromeMetrics m = CurrentMetrics();
    RECT client;
    GetClientRect(hwnd, &client);
    paint::FillSolid(dc, client, kMenuColor);
    HFONT font = paint::ChromeFont(kFontHeight * m.scale, false);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < ShownCount(hwnd, m.scale); ++i) {
        const StartFolderEntry& e = view.entries[size_t(i)];
        RECT cell = CellRect(hwnd, i, m.scale);
        HIMAGELIST list = nullptr;
        int icon = SystemIconOf(e.path, true, &list);
        int size = kIconSize * m.scale;
        int x = (cell.left + cell.right - size) / 2, y = cell.top + kIconTop * m.scale;
        if (list && icon >= 0)
            ImageList_Draw(list, icon, dc, x, y, ILD_TRANSPARENT);
        RECT name{cell.left + 2 * m.scale, y + size + kNameGap * m.scale, cell.right - 2 * m.scale,
                  cell.bottom};
        bool pressed = i == view.pressed;
        if (pressed) {
            RECT measured = name;
            DrawTextW(dc, e.name.c_str(), -1, &measured,
                      DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT);
            int width = std::min(int(measured.right - measured.left), int(name.right - name.left));
            RECT band{(name.left + name.right - width) / 2 - m.scale, name.top,
                      (name.left + name.right + width) / 2 + m.scale,
                      std::min(measured.bottom, name.bottom)};
            paint::FillSolid(dc, band, kPressedColor);
        }
        SetTextColor(dc, pressed ? kPressedTextColor : kMenuTextColor);
        DrawTextW(dc, e.name.c_str(), -1, &name,
                  DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

void Dump(HWND hwnd, DumpFields* fields) {
    int scale = CurrentMetrics().scale;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    fields->add("folder",
                JsonString(view.levels.empty() ? u"" : view.levels.back().folder.c_str()));
    std::string items = "[";
    for (int i = 0; i < ShownCount(hwnd, scale); ++i) {
        const StartFolderEntry& e = view.entries[size_t(i)];
        RECT r = CellRect(hwnd, i, scale);
        OffsetRect(&r, origin.x, origin.y);
        if (items.size() > 1)
            items += ",";
        items += "{\"text\":" + JsonString(e.name.c_str()) +
                 ",\"path\":" + JsonString(e.path.c_str()) +
                 ",\"folder\":" + (e.folder ? "1" : "0") + ",\"rect\":" + JsonRect(r) + "}";
    }
    fields->add("items", items + "]");
}

} // namespace

LRESULT CALLBACK FolderViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        view.pressed = EntryAt(hwnd, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        int pressed = view.pressed;
        view.pressed = kNoItem;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        if (pressed != kNoItem && EntryAt(hwnd, lParam) == pressed)
            Open(pressed);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE || wParam == VK_BACK)
            Back();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            Back();
        return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: view = FolderView{}; return 0;
    case WM_KV_DUMP: Dump(hwnd, reinterpret_cast<DumpFields*>(lParam)); return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void OpenFolderView(LPCWSTR folder, LPCWSTR title) {
    if (!view.hwnd) {
        HWND previous = GetActiveWindow();
        ChromeMetrics m = CurrentMetrics();
        HWND hwnd =
            CreateWindowExW(0, kFolderViewClass, title, WS_POPUP, 0, m.navigationBarHeight,
                            m.screenWidth, m.screenHeight - m.navigationBarHeight - m.menuBarHeight,
                            nullptr, nullptr, nullptr, nullptr);
        if (!hwnd)
            return;
        view.hwnd = hwnd;
        view.previous = previous;
        SHINITDLGINFO init = {};
        init.dwMask = SHIDIM_FLAGS;
        init.hDlg = hwnd;
        init.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
        SHInitDialog(&init);
        SHMENUBARINFO bar = {};
        bar.cbSize = sizeof bar;
        bar.hwndParent = hwnd;
        bar.dwFlags = SHCMBF_EMPTYBAR;
        SHCreateMenuBar(&bar);
    }
    view.levels.assign(1, Level{folder, title});
    Show(view.levels.back());
    ShowWindow(view.hwnd, SW_SHOW);
    SetActiveWindow(view.hwnd);
    SetFocus(view.hwnd);
}

} // namespace kv::shell
