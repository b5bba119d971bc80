// SHCreateMenuBar and CommandBar_Show: the Pocket PC menu bar of a window,
// at the bottom of the screen, with the buttons of its SHMENUBAR resource
// and the input panel button at the right. The active window's bar is the
// one on screen: the bar of the nearest window in its owner chain.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/chrome.h"
#include "platform/shell/menu_bar_resource.h"
#include "win32/commctrl.h"
#include "win32/internal/dump.h"
#include "win32/internal/hooks.h"
#include "win32/internal/host_loop.h"
#include "win32/resource.h"
#include "win32/shell.h"

namespace kv::shell {

// Creates menu bars, keeps a record of each in Bars(), and shows at most one, chosen by BarFor
// from the active window. SHCreateMenuBar loads the buttons, creates the window hidden, registers
// the record and then refreshes which bar is visible. ButtonRects lays the buttons out afresh for
// painting, hit testing and the dump, so these agree. A stylus press is held in the record until
// release, when Fire posts the command to the parent or operates the input panel or its menu.
const WCHAR kMenuBarClass[] = u"KvMenuBar";

namespace {

// The size of SHMENUBARINFO on the device; callers may pass a larger one.
constexpr DWORD kDeviceMenuBarInfoSize = 36;
// Entries with this bit are not loaded at all, so a position in MenuBar::buttons can differ from
// the position in the resource.
constexpr uint16_t kStateHidden = 0x08;
// An item is either an index into the bar's buttons, from 0 up, or one of these codes, which must
// stay negative to be told apart.
constexpr int kNoItem = -1;
constexpr int kInputPanelItem = -2;
constexpr int kInputMethodItem = -3; // the arrow beside the keyboard button

struct MenuBarButton {
    UINT command = 0;
    bool enabled = true;
    // A separator takes up width but has no text, is not painted and cannot be pressed.
    bool separator = false;
    bool autosize = true;
    std::u16string text;
};

struct MenuBar {
    HWND hwnd = nullptr;
    HWND parent = nullptr; // receives the commands
    HWND owner = nullptr;  // the top-level window the bar belongs to
    std::vector<MenuBarButton> buttons;
    bool inputPanelButton = true;
    bool shown = true; // CommandBar_Show; SHCMBF_HIDDEN clears it
    // An index into buttons or one of the negative item codes.
    int pressed = kNoItem;
    bool pressedInside = false;
};

// In order of creation, which BarFor relies on to find the newest. The records are held by pointer
// so that a MenuBar* stays valid when the vector grows; it ends when ForgetMenuBar erases the
// record.
std::vector<std::unique_ptr<MenuBar>>& Bars() {
    static std::vector<std::unique_ptr<MenuBar>> bars;
    return bars;
}

MenuBar* FindBar(HWND hwnd) {
    for (auto& b : Bars())
        if (b->hwnd == hwnd)
            return b.get();
    return nullptr;
}

bool FailureInjected() {
    return kv::win::MenuBarFailureSet();
}

// The bar on screen for the active window: the newest bar of the nearest
// window in its owner chain; none when that bar is hidden.
MenuBar* BarFor(HWND active) {
    // A dialog without a bar of its own thus keeps its owner's bar on screen. The search ends at
    // the first window that has a bar: if its newest is hidden, neither its older bars nor those
    // further up are tried.
    for (HWND h = active; h; h = GetWindow(h, GW_OWNER)) {
        auto& bars = Bars();
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            if ((*it)->owner == h)
                return (*it)->shown ? it->get() : nullptr;
    }
    return nullptr;
}

// The right and bottom edges are outside, so a point on the border of two adjoining buttons
// belongs to only one.
bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The keyboard button and, at the right edge, its input method arrow.
RECT InputMethodArrowRect(const ChromeMetrics& m) {
    // At scale 1 on a screen 240 wide the arrow spans 228 to 240 and the keyboard button 196 to
    // 228.
    int width = 12 * m.scale;
    return RECT{m.screenWidth - width, 0, m.screenWidth, m.menuBarHeight};
}

RECT InputPanelButtonRect(const ChromeMetrics& m) {
    int width = 32 * m.scale;
    int right = InputMethodArrowRect(m).left;
    return RECT{right - width, 0, right, m.menuBarHeight};
}

HFONT BarFont(const ChromeMetrics& m) {
    return paint::ChromeFont(12 * m.scale, false);
}

// The rectangles of the buttons, left to right (separators included).
std::vector<RECT> ButtonRects(const MenuBar& bar, HDC dc, const ChromeMetrics& m) {
    // One rectangle for each button, separators too, so that an index here is the same index in
    // bar.buttons. Callers depend on that.
    std::vector<RECT> rects;
    int x = 0;
    int padding = 8 * m.scale;
    for (const MenuBarButton& b : bar.buttons) {
        int width = b.separator ? 6 * m.scale
                                : paint::TextWidth(dc, b.text.c_str(), BarFont(m)) + 2 * padding;
        // Buttons without autosize get a minimum width. At scale 1 a text 30 wide gives 30 + 16 =
        // 46, which is raised to 48; a text 40 wide gives 56 and stays.
        if (!b.separator && !b.autosize)
            width = std::max(width, 48 * m.scale);
        rects.push_back(RECT{x, 0, x + width, m.menuBarHeight});
        x += width;
    }
    return rects;
}

int ItemAt(const MenuBar& bar, int x, int y) {
    ChromeMetrics m = CurrentMetrics();
    // Tested before the buttons, because a long row of them can run on beneath the keyboard button
    // and the arrow.
    if (bar.inputPanelButton && Contains(InputPanelButtonRect(m), x, y))
        return kInputPanelItem;
    if (bar.inputPanelButton && Contains(InputMethodArrowRect(m), x, y))
        return kInputMethodItem;
    HDC dc = GetDC(bar.hwnd);
    std::vector<RECT> rects = ButtonRects(bar, dc, m);
    if (dc)
        ReleaseDC(bar.hwnd, dc);
    // Separators and disabled buttons count as no item, so a tap on them neither lights nor fires
    // anything.
    for (size_t i = 0; i < rects.size(); ++i)
        if (Contains(rects[i], x, y) && !bar.buttons[i].separator && bar.buttons[i].enabled)
            return int(i);
    return kNoItem;
}

void Paint(MenuBar& bar) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar.hwnd, &ps);
    if (!dc)
        return;
    ChromeMetrics m = CurrentMetrics();
    RECT client;
    GetClientRect(bar.hwnd, &client);
    paint::FillSolid(dc, client, kMenuBarColor);
    RECT edge{client.left, client.top, client.right, client.top + m.scale};
    paint::FillSolid(dc, edge, kMenuBarEdgeColor);
    RECT sip = InputPanelButtonRect(m);
    std::vector<RECT> rects = ButtonRects(bar, dc, m);
    for (size_t i = 0; i < rects.size(); ++i) {
        const MenuBarButton& b = bar.buttons[i];
        if (b.separator)
            continue;
        RECT r = rects[i];
        // Leaves the edge line at the top of the bar uncovered.
        r.top += m.scale;
        // A button reaching under the keyboard button is cut off there, matching the order of
        // tests in ItemAt.
        if (bar.inputPanelButton)
            r.right = std::min(r.right, sip.left);
        bool pressed = bar.pressed == int(i) && bar.pressedInside;
        if (pressed)
            paint::FillSolid(dc, r, kPressedColor);
        COLORREF color = pressed     ? kPressedTextColor
                         : b.enabled ? kMenuTextColor
                                     : kMenuDisabledTextColor;
        paint::Text(dc, b.text.c_str(), r, color, BarFont(m), DT_CENTER | DT_VCENTER);
    }
    if (bar.inputPanelButton) {
        // Stays lit for as long as the panel is up, not just while the stylus is on it; the arrow
        // does the same for its menu.
        bool pressed = (bar.pressed == kInputPanelItem && bar.pressedInside) || InputPanelUp();
        RECT r = sip;
        r.top += m.scale;
        if (pressed)
            paint::FillSolid(dc, r, kPressedColor);
        paint::KeyboardGlyph(dc, r, pressed ? kPressedTextColor : kMenuTextColor, m.scale);
        bool arrowPressed =
            (bar.pressed == kInputMethodItem && bar.pressedInside) || InputMethodMenuOpen();
        RECT arrow = InputMethodArrowRect(m);
        arrow.top += m.scale;
        if (arrowPressed)
            paint::FillSolid(dc, arrow, kPressedColor);
        paint::UpArrowGlyph(dc, arrow, arrowPressed ? kPressedTextColor : kMenuTextColor, m.scale);
    }
    EndPaint(bar.hwnd, &ps);
}

void Fire(const MenuBar& bar, int item) {
    if (item == kInputPanelItem) {
        SetInputPanel(!InputPanelUp());
        return;
    }
    if (item == kInputMethodItem) {
        OpenInputMethodMenu();
        // The arrow is drawn pressed while the menu is open, so the bar is repainted once it has
        // opened.
        InvalidateRect(bar.hwnd, nullptr, FALSE);
        return;
    }
    if (item < 0 || size_t(item) >= bar.buttons.size())
        return;
    // A window under a modal dialog takes no commands from its bar.
    if (!IsWindow(bar.parent) || !IsWindowEnabled(bar.owner))
        return;
    // Posted, not sent: the parent handles the command after the stylus handler has returned, so a
    // handler that destroys the bar does not free the record in use here.
    PostMessageW(bar.parent, WM_COMMAND, MAKEWPARAM(bar.buttons[size_t(item)].command, 0), 0);
}

void StylusDown(MenuBar& bar, int x, int y) {
    bar.pressed = ItemAt(bar, x, y);
    bar.pressedInside = bar.pressed != kNoItem;
    if (bar.pressedInside)
        InvalidateRect(bar.hwnd, nullptr, TRUE);
}

void StylusMove(MenuBar& bar, int x, int y) {
    if (bar.pressed == kNoItem)
        return;
    // Compared with the item first pressed, so sliding to another button does not move the press
    // there.
    bool inside = ItemAt(bar, x, y) == bar.pressed;
    if (inside != bar.pressedInside) {
        bar.pressedInside = inside;
        InvalidateRect(bar.hwnd, nullptr, TRUE);
    }
}

void StylusUp(HWND hwnd, int x, int y) {
    MenuBar* bar = FindBar(hwnd);
    if (!bar || bar->pressed == kNoItem)
        return;
    // The item is saved and the hit test done before the press is cleared, since Fire needs the
    // item afterwards.
    int item = bar->pressed;
    bool fire = ItemAt(*bar, x, y) == item;
    bar->pressed = kNoItem;
    bar->pressedInside = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (fire)
        Fire(*bar, item);
}

bool LoadButtons(HINSTANCE instance, UINT id, std::vector<MenuBarButton>* out) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_SHMENUBAR);
    if (!found) {
        // The caller sets the last error to ERROR_SUCCESS beforehand, so a code left by the search
        // is kept and the general one is used only when there was none.
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    const void* data = LockResource(LoadResource(instance, found));
    DWORD size = SizeofResource(instance, found);
    MenuBarLayout layout;
    // Nothing has been added to out up to here, so a failed load leaves it as it was.
    if (!data ||
        !ParseMenuBarResource({static_cast<const uint8_t*>(data), size_t(size)}, &layout)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    for (const MenuBarButtonSpec& s : layout.buttons) {
        if (s.state & kStateHidden)
            continue;
        MenuBarButton b;
        b.command = s.command;
        b.enabled = (s.state & TBSTATE_ENABLED) != 0;
        b.separator = (s.style & TBSTYLE_SEP) != 0;
        b.autosize = (s.style & TBSTYLE_AUTOSIZE) != 0;
        if (!b.separator && s.stringId) {
            // Room for 127 characters and the ending zero; LoadStringW cuts longer text. If the
            // string is missing the button stays, with empty text.
            WCHAR text[128] = {};
            LoadStringW(instance, s.stringId, text, 128);
            b.text = text;
        }
        out->push_back(std::move(b));
    }
    return true;
}

void Show(MenuBar& bar, bool show, const ChromeMetrics& m) {
    bool visible = IsWindowVisible(bar.hwnd);
    // Position and size are set each time a hidden bar is shown; a bar already in the wanted state
    // is left alone.
    if (show && !visible)
        SetWindowPos(bar.hwnd, HWND_TOPMOST, 0, m.screenHeight - m.menuBarHeight, m.screenWidth,
                     m.menuBarHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else if (!show && visible)
        ShowWindow(bar.hwnd, SW_HIDE);
    // Forgets a press in progress, so a stylus lifted after the bar was hidden fires nothing.
    if (!show)
        bar.pressed = kNoItem;
}

std::vector<RECT> ButtonRectsOf(const MenuBar& bar) {
    HDC dc = GetDC(bar.hwnd);
    std::vector<RECT> rects = ButtonRects(bar, dc, CurrentMetrics());
    if (dc)
        ReleaseDC(bar.hwnd, dc);
    return rects;
}

RECT ToScreen(HWND hwnd, RECT r) {
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

std::string RectJson(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

void Dump(const MenuBar& bar, DumpFields* fields) {
    std::vector<RECT> rects = ButtonRectsOf(bar);
    std::string buttons = "[";
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        const MenuBarButton& b = bar.buttons[i];
        if (b.separator)
            continue;
        // More than the opening bracket means a button came before, so a comma is due. The index
        // would not tell, as separators are skipped.
        if (buttons.size() > 1)
            buttons += ",";
        buttons += "{\"command\":" + std::to_string(b.command) + ",\"text\":" + JsonString(b.text) +
                   ",\"enabled\":" + (b.enabled ? "1" : "0") +
                   ",\"rect\":" + RectJson(ToScreen(bar.hwnd, rects[i])) + "}";
    }
    fields->add("buttons", buttons + "]");
    fields->add("inputPanelButton", bar.inputPanelButton ? "1" : "0");
}

} // namespace

bool MenuBarButtonScreenRect(HWND hwnd, UINT command, RECT* out) {
    MenuBar* bar = FindBar(hwnd);
    if (!bar || !out)
        return false;
    std::vector<RECT> rects = ButtonRectsOf(*bar);
    // The first button with the command wins. Its rectangle is the one laid out, not cut at the
    // keyboard button as in painting.
    for (size_t i = 0; i < bar->buttons.size(); ++i)
        if (!bar->buttons[i].separator && bar->buttons[i].command == command) {
            *out = ToScreen(hwnd, rects[i]);
            return true;
        }
    return false;
}

bool MenuBarInputPanelButtonScreenRect(HWND hwnd, RECT* out) {
    MenuBar* bar = FindBar(hwnd);
    if (!bar || !out || !bar->inputPanelButton)
        return false;
    *out = ToScreen(hwnd, InputPanelButtonRect(CurrentMetrics()));
    return true;
}

// The arrow exists only together with the keyboard button, hence the same flag decides.
bool MenuBarInputMethodArrowScreenRect(HWND hwnd, RECT* out) {
    MenuBar* bar = FindBar(hwnd);
    if (!bar || !out || !bar->inputPanelButton)
        return false;
    *out = ToScreen(hwnd, InputMethodArrowRect(CurrentMetrics()));
    return true;
}

LRESULT CALLBACK MenuBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null while CreateWindowExW is still running, because the record is registered only after it
    // returns, and again once ForgetMenuBar has removed it. Each case must allow for that.
    MenuBar* bar = FindBar(hwnd);
    switch (msg) {
    case WM_PAINT:
        if (bar) {
            Paint(*bar);
            return 0;
        }
        break;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        if (bar)
            StylusDown(*bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (bar)
            StylusMove(*bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP: StylusUp(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_KV_DUMP:
        if (!bar)
            break;
        Dump(*bar, reinterpret_cast<DumpFields*>(lParam));
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Frees the record, so no MenuBar* to it may be used afterwards. A window that is not a menu bar
// changes nothing.
void ForgetMenuBar(HWND hwnd) {
    auto& bars = Bars();
    bars.erase(std::remove_if(bars.begin(), bars.end(),
                              [&](const std::unique_ptr<MenuBar>& b) { return b->hwnd == hwnd; }),
               bars.end());
}

void PlaceMenuBars(const ChromeMetrics& m) {
    // Hidden bars are moved too; the flags leave visibility and stacking as they are.
    for (auto& b : Bars())
        SetWindowPos(b->hwnd, nullptr, 0, m.screenHeight - m.menuBarHeight, m.screenWidth,
                     m.menuBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void RefreshMenuBars(HWND active) {
    ChromeMetrics m = CurrentMetrics();
    MenuBar* chosen = BarFor(active);
    // The others are hidden before the chosen one is shown, as all bars occupy the same place.
    // With no bar chosen, all end up hidden.
    for (auto& b : Bars())
        if (b.get() != chosen)
            Show(*b, false, m);
    if (chosen)
        Show(*chosen, true, m);
}

void InvalidateMenuBars() {
    for (auto& b : Bars())
        if (IsWindowVisible(b->hwnd))
            InvalidateRect(b->hwnd, nullptr, TRUE);
}

} // namespace kv::shell

using namespace kv::shell;

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    EnsureChrome();
    if (!info || info->cbSize < kDeviceMenuBarInfoSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Written only after the size check has shown that the structure holds the field. From here on
    // a failed call leaves it null.
    info->hwndMB = nullptr;
    if (!info->hwndParent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (FailureInjected()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (info->dwFlags & SHCMBF_HMENU) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto bar = std::make_unique<MenuBar>();
    // Clears any older error so that LoadButtons can tell whether the resource search set one.
    SetLastError(ERROR_SUCCESS);
    if (!(info->dwFlags & SHCMBF_EMPTYBAR) &&
        !LoadButtons(info->hInstRes, info->nToolBarId, &bar->buttons))
        return FALSE;
    ChromeMetrics m = CurrentMetrics();
    // Created without WS_VISIBLE; RefreshMenuBars below decides whether it appears.
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuBarClass, u"", WS_POPUP, 0,
                                m.screenHeight - m.menuBarHeight, m.screenWidth, m.menuBarHeight,
                                info->hwndParent, nullptr, info->hInstRes, nullptr);
    if (!hwnd)
        return FALSE;
    bar->hwnd = hwnd;
    bar->parent = info->hwndParent;
    // Read back from the window, because when hwndParent is a child window the system makes its
    // top-level window the owner. BarFor compares against that one.
    bar->owner = GetWindow(hwnd, GW_OWNER);
    bar->inputPanelButton = !(info->dwFlags & SHCMBF_HIDESIPBUTTON);
    bar->shown = !(info->dwFlags & SHCMBF_HIDDEN);
    // Must come before the refresh, which considers only registered bars. The move empties bar, so
    // the lines below use hwnd.
    Bars().push_back(std::move(bar));
    info->hwndMB = hwnd;
    RefreshMenuBars(GetActiveWindow());
    return TRUE;
}

BOOL CommandBar_Show(HWND hwnd, BOOL show) {
    if (MenuBar* bar = FindBar(hwnd)) {
        // Records the wish only: the bar appears once its owner is the active window or in its
        // owner chain, and the call succeeds either way.
        bar->shown = show != FALSE;
        RefreshMenuBars(GetActiveWindow());
        return TRUE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Any other window is shown or hidden directly, and showing it does not activate it.
    ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}
