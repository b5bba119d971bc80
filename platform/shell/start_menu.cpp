// The Start menu: a tap on the navigation bar's Start flag opens it under
// the flag, as the device draws it: "Today" on top, a line, the shortcuts
// and folders of \Windows\Start Menu, a line, "Programs" and "Settings",
// each with its small icon, in the device's language. Today brings the
// Today screen to the front (or starts it); a shortcut starts its target
// through ShellExecuteExW (a program the device runs, or the notice naming
// it); a folder and Programs open in the folder view; Settings names the
// device's settings program. It holds the stylus while open (SetCapture),
// and so owns the keys: Up and Down move the highlight, Enter chooses,
// Escape closes; a tap outside closes it and reaches nothing below. It never
// takes the focus or the activation, and closes when the active window
// changes.
// Not done: the row of recently used programs, Help, item mnemonics; the
// shortcuts that do not fit under the screen are left out.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/shell/chrome.h"
#include "platform/shell/popup_list.h"
#include "platform/shell/shell_texts.h"
#include "platform/shell/start_folders.h"
#include "win32/commctrl.h"
#include "win32/crt.h"
#include "win32/internal/dump.h"
#include "win32/shell.h"

namespace kv::shell {

const WCHAR kStartMenuClass[] = u"KvStartMenu";

namespace {

enum class Kind { Today, Shortcut, Folder, Programs, Settings, Separator };

struct Item {
    Kind kind;
    std::u16string text;
    std::u16string path;
};

// Sizes at the 96-dpi scale.
constexpr int kMinimumWidth = 130;
constexpr int kBorder = 1;
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 5;
constexpr int kIconColumn = 24;
constexpr int kTextPadding = 10;
constexpr int kFontHeight = 12;

struct StartMenu {
    HWND hwnd = nullptr;
    std::vector<Item> items;
    PopupList list;
};
StartMenu menu;

int HeightOf(const Item& item) {
    return item.kind == Kind::Separator ? kSeparatorHeight : kItemHeight;
}

HFONT MenuFont(const ChromeMetrics& m) {
    return paint::ChromeFont(kFontHeight * m.scale, false);
}

// The entries as they stand on the device now; shortcuts that would run
// past the screen's bottom are left out.
std::vector<Item> BuildItems(const ChromeMetrics& m) {
    std::vector<Item> items;
    items.push_back({Kind::Today, Text(ShellText::Today), u""});
    items.push_back({Kind::Separator, u"", u""});
    int room = (m.screenHeight - m.navigationBarHeight - m.menuBarHeight) / m.scale - 2 * kBorder -
               3 * kItemHeight - 2 * kSeparatorHeight;
    bool any = false;
    for (const StartFolderEntry& e : ListStartFolder(kStartMenuFolder)) {
        if (e.folder && (lstrcmpiW(e.path.c_str(), kProgramsFolder) == 0 ||
                         lstrcmpiW(e.name.c_str(), u"Settings") == 0))
            continue;
        if (room < kItemHeight)
            break;
        room -= kItemHeight;
        items.push_back({e.folder ? Kind::Folder : Kind::Shortcut, e.name, e.path});
        any = true;
    }
    if (any)
        items.push_back({Kind::Separator, u"", u""});
    items.push_back({Kind::Programs, Text(ShellText::Programs), kProgramsFolder});
    items.push_back({Kind::Settings, Text(ShellText::Settings), kSettingsProgram});
    return items;
}

RECT MenuRect(const ChromeMetrics& m) {
    HDC dc = GetDC(nullptr);
    int textWidth = 0;
    for (const Item& item : menu.items)
        if (item.kind != Kind::Separator)
            textWidth = std::max(textWidth, paint::TextWidth(dc, item.text.c_str(), MenuFont(m)));
    ReleaseDC(nullptr, dc);
    int width = std::max(kMinimumWidth * m.scale,
                         (kIconColumn + kTextPadding + 2 * kBorder) * m.scale + textWidth);
    width = std::min(width, m.screenWidth);
    int height = 2 * kBorder;
    for (const Item& item : menu.items)
        height += HeightOf(item);
    return RECT{0, m.navigationBarHeight, width, m.navigationBarHeight + height * m.scale};
}

RECT ItemRect(HWND hwnd, int index, int scale) {
    RECT client;
    GetClientRect(hwnd, &client);
    int top = kBorder;
    for (int i = 0; i < index; ++i)
        top += HeightOf(menu.items[size_t(i)]);
    return RECT{client.left + kBorder * scale, top * scale, client.right - kBorder * scale,
                (top + HeightOf(menu.items[size_t(index)])) * scale};
}

bool Choosable(int index) {
    return menu.items[size_t(index)].kind != Kind::Separator;
}

void PaintIcon(HDC dc, const Item& item, const RECT& column, int scale) {
    int size = 16 * scale;
    int x = column.left + (column.right - column.left - size) / 2;
    int y = column.top + (column.bottom - column.top - size) / 2;
    if (item.kind == Kind::Today) {
        paint::StartFlag(dc, RECT{x, y, x + size, y + size}, scale);
        return;
    }
    HIMAGELIST list = nullptr;
    int icon = SystemIconOf(item.path, false, &list);
    if (list && icon >= 0)
        ImageList_Draw(list, icon, dc, x, y, ILD_TRANSPARENT);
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
    HBRUSH frame = CreateSolidBrush(kMenuTextColor);
    FrameRect(dc, &client, frame);
    DeleteObject(frame);
    for (int i = 0; i < int(menu.items.size()); ++i) {
        const Item& item = menu.items[size_t(i)];
        RECT r = ItemRect(hwnd, i, m.scale);
        if (item.kind == Kind::Separator) {
            int middle = (r.top + r.bottom) / 2;
            paint::FillSolid(
                dc, RECT{r.left + 2 * m.scale, middle, r.right - 2 * m.scale, middle + m.scale},
                kMenuBarEdgeColor);
            continue;
        }
        bool hot = i == menu.list.hot;
        if (hot)
            paint::FillSolid(dc, r, kPressedColor);
        RECT column = r;
        column.right = column.left + kIconColumn * m.scale;
        PaintIcon(dc, item, column, m.scale);
        RECT name = r;
        name.left = column.right;
        name.right -= 2 * m.scale;
        paint::Text(dc, item.text.c_str(), name, hot ? kPressedTextColor : kMenuTextColor,
                    MenuFont(m), DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
    }
    EndPaint(hwnd, &ps);
}

// The Today screen of the device: brought to the front, or started.
void ShowToday() {
    if (HWND today = FindWindowW(kTodayWindowClass, nullptr)) {
        SetForegroundWindow(today);
        return;
    }
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = GetActiveWindow();
    info.lpFile = kTodayProgram;
    ShellExecuteExW(&info);
}

void Start(LPCWSTR file, LPCWSTR arguments) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = GetActiveWindow();
    info.lpFile = file;
    info.lpParameters = arguments;
    ShellExecuteExW(&info);
}

void Choose(int index) {
    if (index == kNoPopupItem || index >= int(menu.items.size())) {
        CloseStartMenu();
        return;
    }
    Item item = menu.items[size_t(index)];
    CloseStartMenu();
    switch (item.kind) {
    case Kind::Today: ShowToday(); break;
    case Kind::Shortcut: Start(item.path.c_str(), nullptr); break;
    case Kind::Folder: OpenFolderView(item.path.c_str(), item.text.c_str()); break;
    case Kind::Programs: OpenFolderView(item.path.c_str(), item.text.c_str()); break;
    case Kind::Settings: Start(kSettingsProgram, kSettingsArguments); break;
    case Kind::Separator: break;
    }
}

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Today: return "today";
    case Kind::Shortcut: return "shortcut";
    case Kind::Folder: return "folder";
    case Kind::Programs: return "programs";
    case Kind::Settings: return "settings";
    case Kind::Separator: return "separator";
    }
    return "";
}

const PopupItems kPopupItems = {Choosable, ItemRect, Choose, CloseStartMenu};

std::string ItemFields(int index) {
    const Item& item = menu.items[size_t(index)];
    return "\"text\":" + JsonString(item.text.c_str()) + ",\"kind\":\"" + KindName(item.kind) +
           "\",\"path\":" + JsonString(item.path.c_str());
}

} // namespace

LRESULT CALLBACK StartMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY: menu = StartMenu{}; return 0;
    case WM_KV_DUMP:
        reinterpret_cast<DumpFields*>(lParam)->add(
            "items", PopupItemsJson(menu.list, kPopupItems, hwnd, ItemFields));
        return 1;
    }
    if (PopupListMessage(menu.list, kPopupItems, hwnd, msg, wParam, lParam))
        return 0;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool StartMenuOpen() {
    return menu.hwnd && IsWindowVisible(menu.hwnd);
}

void OpenStartMenu() {
    ChromeMetrics m = CurrentMetrics();
    CloseInputMethodMenu();
    menu.items = BuildItems(m);
    menu.list.count = int(menu.items.size());
    RECT r = MenuRect(m);
    if (!menu.hwnd)
        menu.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kStartMenuClass, u"",
                                    WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                    nullptr, nullptr, nullptr, nullptr);
    if (!menu.hwnd)
        return;
    menu.list.pressed = false;
    menu.list.hot = kNoPopupItem;
    SetWindowPos(menu.hwnd, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(menu.hwnd, nullptr, FALSE);
    SetCapture(menu.hwnd);
    RefreshNavigationBar();
}

void CloseStartMenu() {
    if (!menu.hwnd || !IsWindowVisible(menu.hwnd))
        return;
    menu.list.pressed = false;
    menu.list.hot = kNoPopupItem;
    ShowWindow(menu.hwnd, SW_HIDE);
    if (GetCapture() == menu.hwnd)
        ReleaseCapture();
    RefreshNavigationBar();
}

} // namespace kv::shell
