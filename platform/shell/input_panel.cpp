// The input panel: SHSipPreference and the soft keyboard above the menu bar,
// whose keys type into the focused window.
#include "platform/shell/chrome.h"
#include "platform/shell/soft_keyboard.h"
#include "win32/internal/dump.h"
#include "win32/internal/hooks.h"
#include "win32/internal/host_loop.h"
#include "win32/shell.h"

namespace kv::shell {

const WCHAR kInputPanelClass[] = u"KvInputPanel";

namespace {

struct InputPanel {
    HWND hwnd = nullptr;
    bool up = false;
    bool shift = false;
    int pressedRow = -1, pressedIndex = -1;
    bool pressedInside = false;
};
InputPanel panel;

RECT PanelRect(const ChromeMetrics& m) {
    int bottom = m.screenHeight - m.menuBarHeight;
    return RECT{0, bottom - m.inputPanelHeight, m.screenWidth, bottom};
}

void PanelSize(HWND hwnd, int* width, int* height) {
    RECT client;
    GetClientRect(hwnd, &client);
    *width = int(client.right);
    *height = int(client.bottom);
}

const SoftKey* KeyOf(int row, int index) {
    int count = 0;
    const SoftKey* keys = SoftKeyRow(row, &count);
    return keys && index >= 0 && index < count ? &keys[index] : nullptr;
}

void PaintKey(HDC dc, const SoftKey& key, RECT r, bool pressed, int scale) {
    InflateRect(&r, -scale, -scale);
    bool lit = pressed || (key.kind == SoftKeyKind::Shift && panel.shift);
    paint::FillSolid(dc, r, lit ? kPressedColor : kKeyColor);
    HBRUSH edge = CreateSolidBrush(kKeyEdgeColor);
    FrameRect(dc, &r, edge);
    DeleteObject(edge);
    WCHAR single[2] = {SoftKeyCharacter(key, panel.shift), 0};
    const WCHAR* label = key.label ? key.label : single;
    paint::Text(dc, label, r, lit ? kPressedTextColor : kMenuTextColor,
                paint::ChromeFont(10 * scale, false), DT_CENTER | DT_VCENTER);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    ChromeMetrics m = CurrentMetrics();
    int width = 0, height = 0;
    PanelSize(hwnd, &width, &height);
    paint::FillSolid(dc, RECT{0, 0, width, height}, kKeyboardColor);
    for (int row = 0; row < kSoftKeyboardRows; ++row) {
        int count = 0;
        const SoftKey* keys = SoftKeyRow(row, &count);
        for (int i = 0; i < count; ++i) {
            bool pressed =
                panel.pressedRow == row && panel.pressedIndex == i && panel.pressedInside;
            PaintKey(dc, keys[i], SoftKeyRect(row, i, width, height), pressed, m.scale);
        }
    }
    EndPaint(hwnd, &ps);
}

void Type(const SoftKey& key) {
    switch (key.kind) {
    case SoftKeyKind::Character:
        kv::win::InjectChar(SoftKeyCharacter(key, panel.shift));
        panel.shift = false; // shift holds for one character
        break;
    case SoftKeyKind::VirtualKey:
        kv::win::InjectKey(key.vk, true);
        kv::win::InjectKey(key.vk, false);
        break;
    case SoftKeyKind::Shift: panel.shift = !panel.shift; break;
    }
}

bool KeyUnder(HWND hwnd, LPARAM lParam, int* row, int* index) {
    int width = 0, height = 0;
    PanelSize(hwnd, &width, &height);
    return SoftKeyAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), width, height, row, index);
}

void StylusDown(HWND hwnd, LPARAM lParam) {
    int row = -1, index = -1;
    if (!KeyUnder(hwnd, lParam, &row, &index))
        return;
    panel.pressedRow = row;
    panel.pressedIndex = index;
    panel.pressedInside = true;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void StylusMove(HWND hwnd, LPARAM lParam) {
    if (panel.pressedRow < 0)
        return;
    int row = -1, index = -1;
    bool inside = KeyUnder(hwnd, lParam, &row, &index) && row == panel.pressedRow &&
                  index == panel.pressedIndex;
    if (inside != panel.pressedInside) {
        panel.pressedInside = inside;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void StylusUp(HWND hwnd, LPARAM lParam) {
    if (panel.pressedRow < 0)
        return;
    int row = -1, index = -1;
    bool same = KeyUnder(hwnd, lParam, &row, &index) && row == panel.pressedRow &&
                index == panel.pressedIndex;
    panel.pressedRow = panel.pressedIndex = -1;
    panel.pressedInside = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (same)
        if (const SoftKey* key = KeyOf(row, index))
            Type(*key);
}

} // namespace

LRESULT CALLBACK InputPanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: StylusDown(hwnd, lParam); return 0;
    case WM_MOUSEMOVE: StylusMove(hwnd, lParam); return 0;
    case WM_LBUTTONUP: StylusUp(hwnd, lParam); return 0;
    case WM_DESTROY: panel.hwnd = nullptr; return 0;
    case WM_KV_DUMP:
        reinterpret_cast<DumpFields*>(lParam)->add("shift", panel.shift ? "1" : "0");
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool InputPanelUp() {
    return panel.up;
}

HWND InputPanelWindow() {
    return panel.hwnd;
}

void PlaceInputPanel(const ChromeMetrics& m) {
    RECT r = PanelRect(m);
    if (!panel.hwnd)
        panel.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kInputPanelClass, u"",
                                     WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                     nullptr, nullptr, nullptr, nullptr);
    else
        SetWindowPos(panel.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    RefreshInputPanel();
}

void RefreshInputPanel() {
    if (!panel.hwnd)
        return;
    bool visible = IsWindowVisible(panel.hwnd) != FALSE;
    if (panel.up && !visible)
        SetWindowPos(panel.hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else if (!panel.up && visible)
        ShowWindow(panel.hwnd, SW_HIDE);
}

void SetInputPanel(bool up) {
    if (panel.up == up)
        return;
    panel.up = up;
    if (!up) {
        panel.shift = false;
        panel.pressedRow = panel.pressedIndex = -1;
        panel.pressedInside = false;
    }
    EnsureChrome();
    RefreshInputPanel();
    InvalidateMenuBars();
}

} // namespace kv::shell

BOOL SHSipPreference(HWND hwnd, int state) {
    kv::shell::EnsureChrome();
    if (!hwnd || !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    switch (state) {
    case SIP_UP: kv::shell::SetInputPanel(true); return TRUE;
    case SIP_DOWN:
    case SIP_FORCEDOWN: kv::shell::SetInputPanel(false); return TRUE;
    case SIP_UNCHANGED:
    case SIP_INPUTDIALOG: return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}
