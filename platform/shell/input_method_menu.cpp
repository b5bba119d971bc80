// The input method menu: the arrow beside the menu bar's keyboard button
// opens it above the bar, listing the device's one input method, Keyboard,
// checked, then a line and "Options…". Choosing Keyboard raises the input
// panel; Options… only closes the menu (the device has no input method
// settings to show). A tap anywhere else closes the menu. It holds the
// stylus while open (SetCapture), and so owns the keys: Up and Down move the
// highlight, Enter chooses the highlighted item, Escape closes; no other key
// reaches the windows below. It never takes the focus or the activation,
// and it closes when the active window changes.
// Not done: more input methods than Keyboard, item mnemonics.
#include <string>

#include "platform/shell/chrome.h"
#include "platform/shell/popup_list.h"
#include "win32/internal/dump.h"

namespace kv::shell {

const WCHAR kInputMethodMenuClass[] = u"KvInputMethodMenu";

namespace {

enum class Choice { Keyboard, Options, None };

struct MenuItem {
    const WCHAR* text; // null: a separator line
    bool checked;
    Choice choice;
};
const MenuItem kItems[] = {
    {u"Keyboard", true, Choice::Keyboard},
    {nullptr, false, Choice::None},
    {u"Options\u2026", false, Choice::Options},
};
constexpr int kItemCount = int(sizeof kItems / sizeof kItems[0]);

// Sizes at the 96-dpi scale.
constexpr int kMenuWidth = 110;
constexpr int kBorder = 2;
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 5;
constexpr int kMarkWidth = 14;

struct InputMethodMenu {
    HWND hwnd = nullptr;
    PopupList list{kItemCount};
};
InputMethodMenu menu;

int HeightOf(const MenuItem& item) {
    return item.text ? kItemHeight : kSeparatorHeight;
}

RECT MenuRect(const ChromeMetrics& m) {
    int height = 2 * kBorder;
    for (const MenuItem& item : kItems)
        height += HeightOf(item);
    int width = kMenuWidth * m.scale;
    int bottom = m.screenHeight - m.menuBarHeight;
    return RECT{m.screenWidth - width, bottom - height * m.scale, m.screenWidth, bottom};
}

// Item index's rectangle in the menu's client area.
RECT ItemRect(HWND hwnd, int index, int scale) {
    RECT client;
    GetClientRect(hwnd, &client);
    int top = kBorder;
    for (int i = 0; i < index; ++i)
        top += HeightOf(kItems[i]);
    return RECT{client.left + kBorder * scale, top * scale, client.right - kBorder * scale,
                (top + HeightOf(kItems[index])) * scale};
}

bool Choosable(int index) {
    return kItems[index].text != nullptr;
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
    for (int i = 0; i < kItemCount; ++i) {
        const MenuItem& item = kItems[i];
        RECT r = ItemRect(hwnd, i, m.scale);
        if (!item.text) {
            int middle = (r.top + r.bottom) / 2;
            paint::FillSolid(dc, RECT{r.left, middle, r.right, middle + m.scale},
                             kMenuBarEdgeColor);
            continue;
        }
        bool hot = i == menu.list.hot;
        if (hot)
            paint::FillSolid(dc, r, kPressedColor);
        COLORREF text = hot ? kPressedTextColor : kMenuTextColor;
        RECT mark = r;
        mark.right = mark.left + kMarkWidth * m.scale;
        if (item.checked)
            paint::KeyGlyph(dc, mark, u"\u2713", text, m.scale);
        RECT name = r;
        name.left = mark.right;
        paint::Text(dc, item.text, name, text, paint::ChromeFont(11 * m.scale, false),
                    DT_LEFT | DT_VCENTER);
    }
    EndPaint(hwnd, &ps);
}

void Choose(int index) {
    Choice choice = index == kNoPopupItem ? Choice::None : kItems[index].choice;
    CloseInputMethodMenu();
    if (choice == Choice::Keyboard)
        SetInputPanel(true);
}

const PopupItems kPopupItems = {Choosable, ItemRect, Choose, CloseInputMethodMenu};

std::string ItemFields(int index) {
    return "\"text\":" + JsonString(kItems[index].text) +
           ",\"checked\":" + (kItems[index].checked ? "1" : "0");
}

} // namespace

LRESULT CALLBACK InputMethodMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY: menu = InputMethodMenu{}; return 0;
    case WM_KV_DUMP:
        reinterpret_cast<DumpFields*>(lParam)->add(
            "items", PopupItemsJson(menu.list, kPopupItems, hwnd, ItemFields));
        return 1;
    }
    if (PopupListMessage(menu.list, kPopupItems, hwnd, msg, wParam, lParam))
        return 0;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool InputMethodMenuOpen() {
    return menu.hwnd && IsWindowVisible(menu.hwnd);
}

void OpenInputMethodMenu() {
    ChromeMetrics m = CurrentMetrics();
    RECT r = MenuRect(m);
    if (!menu.hwnd)
        menu.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kInputMethodMenuClass, u"",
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
}

void CloseInputMethodMenu() {
    if (!menu.hwnd || !IsWindowVisible(menu.hwnd))
        return;
    menu.list.pressed = false;
    menu.list.hot = kNoPopupItem;
    ShowWindow(menu.hwnd, SW_HIDE);
    if (GetCapture() == menu.hwnd)
        ReleaseCapture();
    InvalidateMenuBars();
}

} // namespace kv::shell
