// The input panel: SHSipPreference and the device's soft keyboard above the
// menu bar, whose keys type into the focused window. CAP locks the letters
// upper case, Shift and Ctl hold for the next key, 123 and áü switch the
// layout and back. The panel takes neither the focus nor the activation.
#include "platform/shell/chrome.h"
#include "platform/shell/soft_keyboard.h"
#include "win32/internal/dump.h"
#include "win32/internal/hooks.h"
#include "win32/internal/host_loop.h"
#include "win32/shell.h"

namespace kv::shell {

const WCHAR kInputPanelClass[] = u"KvInputPanel";

namespace {

// State of the one panel. It outlives hiding: closing only hides the window, and caps stays as it
// was. The field up is the wanted state; whether the window is really visible is asked of the
// window in RefreshInputPanel.
struct InputPanel {
    HWND hwnd = nullptr;
    bool up = false;
    bool shift = false;   // for the next key
    bool caps = false;    // until CAP is tapped again
    bool control = false; // for the next key
    SoftLayout layout = SoftLayout::Letters;
    // Both are -1 while no key is held. They are set and cleared together, so the handlers test
    // only pressedRow.
    int pressedRow = -1, pressedIndex = -1;
    bool pressedInside = false;
};
InputPanel panel;

// Full screen width, resting on the menu bar. With a screen 320 high, a bar of 26 and a panel of
// 80, it runs from 214 to 294.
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

// Null for a row without keys or an index outside it. The lookup uses the current layout, so the
// same position gives another key after a layout switch.
const SoftKey* KeyOf(int row, int index) {
    int count = 0;
    const SoftKey* keys = SoftKeyRow(row, &count, panel.layout);
    return keys && index >= 0 && index < count ? &keys[index] : nullptr;
}

// Whether a key shows its state: a mode that is on, the current layout's key.
bool Lit(const SoftKey& key) {
    switch (key.kind) {
    case SoftKeyKind::Shift: return panel.shift;
    case SoftKeyKind::CapsLock: return panel.caps;
    case SoftKeyKind::Control: return panel.control;
    case SoftKeyKind::Layout: return panel.layout == key.layout;
    default: return false;
    }
}

// A key on the panel's edge colour, left of and below a single line of
// it: one line between neighbours, above each row and at the panel's left.
void PaintKey(HDC dc, const SoftKey& key, RECT r, bool pressed, int scale) {
    r.left += scale;
    r.top += scale;
    bool lit = pressed || Lit(key);
    paint::FillSolid(dc, r, lit ? kKeyLitColor : kKeyColor);
    // A key without a label shows the character it would type now, so its face follows Shift and
    // CAP. The 0 ends the string.
    WCHAR single[2] = {SoftKeyCharacter(key, panel.shift, panel.caps), 0};
    const WCHAR* label = key.label ? key.label : single;
    COLORREF ink = lit ? kKeyLitTextColor : kMenuTextColor;
    if (!paint::KeyGlyph(dc, r, label, ink, scale))
        paint::Text(dc, label, r, ink, paint::ChromeFont(10 * scale, false),
                    DT_CENTER | DT_VCENTER);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    ChromeMetrics m = CurrentMetrics();
    int width = 0, height = 0;
    PanelSize(hwnd, &width, &height);
    // The fill must cover the whole client area, because WM_ERASEBKGND draws nothing; it also
    // supplies the lines PaintKey leaves uncovered.
    paint::FillSolid(dc, RECT{0, 0, width, height}, kKeyEdgeColor);
    for (int row = 0; row < kSoftKeyboardRows; ++row) {
        int count = 0;
        const SoftKey* keys = SoftKeyRow(row, &count, panel.layout);
        for (int i = 0; i < count; ++i) {
            bool pressed =
                panel.pressedRow == row && panel.pressedIndex == i && panel.pressedInside;
            PaintKey(dc, keys[i], SoftKeyRect(row, i, width, height), pressed, m.scale);
        }
    }
    EndPaint(hwnd, &ps);
}

// A key with the held modifiers pressed around it, as the device sends it.
void PressWithModifiers(UINT vk) {
    // Modifiers go down before the key and come up after it in reverse order. The flags are read
    // again for the releases, so the caller clears them only after this returns.
    if (panel.control)
        kv::win::InjectKey(VK_CONTROL, true);
    if (panel.shift)
        kv::win::InjectKey(VK_SHIFT, true);
    kv::win::InjectKey(vk, true);
    kv::win::InjectKey(vk, false);
    if (panel.shift)
        kv::win::InjectKey(VK_SHIFT, false);
    if (panel.control)
        kv::win::InjectKey(VK_CONTROL, false);
}

// The key a character is on (letters and digits; 0 for the others).
UINT VirtualKeyOf(WCHAR c) {
    // Virtual key codes of letters equal their upper-case characters, so q gives the code of Q;
    // digits are their own codes.
    if (c >= u'a' && c <= u'z')
        return UINT(c - u'a' + u'A');
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return UINT(c);
    return 0;
}

void Type(const SoftKey& key) {
    switch (key.kind) {
    case SoftKeyKind::Character: {
        WCHAR c = SoftKeyCharacter(key, panel.shift, panel.caps);
        // The key is looked up without Shift, so that a shifted character still leads to its
        // letter or digit; PressWithModifiers adds Shift itself. A character on neither types
        // nothing, yet still uses up Ctl and Shift.
        if (panel.control) {
            // Ctl with a letter or digit is that key with Ctrl held.
            if (UINT vk = VirtualKeyOf(SoftKeyCharacter(key, false)))
                PressWithModifiers(vk);
        } else {
            kv::win::InjectChar(c);
        }
        panel.shift = panel.control = false;
        break;
    }
    case SoftKeyKind::VirtualKey:
        PressWithModifiers(key.vk);
        panel.shift = panel.control = false;
        break;
    case SoftKeyKind::Shift: panel.shift = !panel.shift; break;
    case SoftKeyKind::CapsLock: panel.caps = !panel.caps; break;
    case SoftKeyKind::Control: panel.control = !panel.control; break;
    case SoftKeyKind::Layout:
        // A layout key toggles against Letters: from Letters it opens its own layout, a second tap
        // returns. From another layout it goes straight to its own.
        panel.layout = panel.layout == key.layout ? SoftLayout::Letters : key.layout;
        break;
    }
}

bool KeyUnder(HWND hwnd, LPARAM lParam, int* row, int* index) {
    int width = 0, height = 0;
    PanelSize(hwnd, &width, &height);
    return SoftKeyAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), width, height, row, index);
}

// Pressing only records and lights the key; typing waits for StylusUp. A press between keys leaves
// no key held.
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
    // Compared with the key first pressed, not the one now under the stylus: sliding to a
    // neighbour unlights the first key without lighting the neighbour, and sliding back lights it
    // again.
    bool inside = KeyUnder(hwnd, lParam, &row, &index) && row == panel.pressedRow &&
                  index == panel.pressedIndex;
    if (inside != panel.pressedInside) {
        panel.pressedInside = inside;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// Types only when the stylus lifts from the key it went down on. If the panel was closed in
// between, SetInputPanel has reset pressedRow and the release does nothing.
void StylusUp(HWND hwnd, LPARAM lParam) {
    if (panel.pressedRow < 0)
        return;
    int row = -1, index = -1;
    bool same = KeyUnder(hwnd, lParam, &row, &index) && row == panel.pressedRow &&
                index == panel.pressedIndex;
    panel.pressedRow = panel.pressedIndex = -1;
    panel.pressedInside = false;
    // This only marks the window for a later WM_PAINT, which then also shows the mode or layout
    // that Type changes below.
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
    // Only the handle is dropped. The modes and up remain, so the next PlaceInputPanel creates a
    // window that is shown again if the panel was up.
    case WM_DESTROY: panel.hwnd = nullptr; return 0;
    case WM_KV_DUMP: {
        auto* fields = reinterpret_cast<DumpFields*>(lParam);
        // Indexed by the layout's number, so the order must follow SoftLayout. The quotes are part
        // of each value, as the fields are added as ready JSON.
        static const char* const kLayoutNames[] = {"\"letters\"", "\"symbols\"",
                                                   "\"international\""};
        fields->add("shift", panel.shift ? "1" : "0");
        fields->add("caps", panel.caps ? "1" : "0");
        fields->add("control", panel.control ? "1" : "0");
        fields->add("layout", kLayoutNames[int(panel.layout)]);
        return 1;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool InputPanelUp() {
    return panel.up;
}

HWND InputPanelWindow() {
    return panel.hwnd;
}

// The window is created without WS_VISIBLE; later calls just move and size it. RefreshInputPanel
// then decides about showing it.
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

// Brings the window's visibility in line with up. Calling it again changes nothing, and without a
// window it does nothing.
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
        // Closing drops the one-key modifiers, the layout and a held key; caps is kept for the
        // next opening.
        panel.shift = panel.control = false;
        panel.layout = SoftLayout::Letters;
        panel.pressedRow = panel.pressedIndex = -1;
        panel.pressedInside = false;
    }
    EnsureChrome();
    RefreshInputPanel();
    InvalidateMenuBars();
}

} // namespace kv::shell

// The window is only checked for validity: the panel is shared, so the request is not tied to
// hwnd. SIP_UNCHANGED and SIP_INPUTDIALOG succeed without any change.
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
