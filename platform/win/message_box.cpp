// Message boxes: a modal top-level window of a STATIC text, an icon and
// BUTTON children, centered on the screen, with the caption as its title.
#include <algorithm>

#include "platform/win/window_state.h"
#include "win32/controls.h"
#include "win32/device.h"
#include "win32/gdi.h"
#include "win32/internal/window_host.h"

namespace kv::win {

namespace {

// MessageBoxW lays out and builds a box from the type bits, disables its owner, and blocks in
// RunModal until MessageBoxProc ends the dialog with a button's id. The type travels with the
// windows: the box keeps all of it in its dialog user value, and the icon child keeps the icon
// bits in GWL_USERDATA for IconProc to paint from. If the box, its text or a button cannot be
// made, Unshown hands the message to the host and the caller gets 0.
const WCHAR kIconClass[] = u"KvMessageBoxIcon";
UnshownMessageBoxReporter unshownReporter = nullptr;

// A box that could not be made: 0, its last error kept, and the message
// handed to the host.
int Unshown(LPCWSTR caption, LPCWSTR text) {
    // The error is read before the reporter runs, since the host's code may change it, and is set
    // again afterwards.
    DWORD error = GetLastError();
    if (error == 0)
        error = ERROR_NOT_ENOUGH_MEMORY;
    if (unshownReporter)
        unshownReporter(caption, text);
    SetLastError(error);
    return 0;
}
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

// A button's label in the device's language: English, or Japanese where
// the user's default language (GetUserDefaultLangID) is Japanese.
struct ButtonChoice {
    int id;
    LPCWSTR text;
    LPCWSTR japanese;
};
// Only the first count entries of buttons are filled; the rest are zero and must not be read.
struct ButtonSet {
    UINT type;
    ButtonChoice buttons[3];
    int count;
    int escapeId; // 0: Escape does nothing
};
const ButtonSet kButtonSets[] = {
    {MB_OK, {{IDOK, u"OK", u"OK"}}, 1, IDOK},
    {MB_OKCANCEL, {{IDOK, u"OK", u"OK"}, {IDCANCEL, u"Cancel", u"キャンセル"}}, 2, IDCANCEL},
    {MB_YESNOCANCEL,
     {{IDYES, u"Yes", u"はい"}, {IDNO, u"No", u"いいえ"}, {IDCANCEL, u"Cancel", u"キャンセル"}},
     3,
     IDCANCEL},
    {MB_YESNO, {{IDYES, u"Yes", u"はい"}, {IDNO, u"No", u"いいえ"}}, 2, 0},
};

// The low four bits choose the row: MB_YESNO | MB_ICONQUESTION is 0x24, which gives 4, the
// MB_YESNO row. A type without a row gets the first one, so MB_OK must stay at the top of the
// table.
const ButtonSet& ButtonsOf(UINT type) {
    for (const ButtonSet& set : kButtonSets)
        if (set.type == (type & 0x0F))
            return set;
    return kButtonSets[0];
}

struct IconLook {
    UINT type;
    COLORREF fill;
    LPCWSTR glyph;
};
const IconLook kIcons[] = {
    {MB_ICONHAND, RGB(204, 0, 0), u"X"},
    {MB_ICONQUESTION, RGB(0, 80, 200), u"?"},
    {MB_ICONEXCLAMATION, RGB(230, 180, 0), u"!"},
    {MB_ICONASTERISK, RGB(0, 80, 200), u"i"},
};

// Null means no icon, and MessageBoxW then gives the text the full width. For 0x24 the mask leaves
// 0x20, the question mark.
const IconLook* IconOf(UINT type) {
    for (const IconLook& icon : kIcons)
        if (icon.type == (type & 0xF0))
            return &icon;
    return nullptr;
}

LRESULT CALLBACK IconProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCHITTEST)
        return HTTRANSPARENT;
    if (msg != WM_PAINT)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Until MessageBoxW has stored the icon bits this finds no icon. BeginPaint and EndPaint still
    // run as a pair, so the update is used up either way.
    const IconLook* icon = IconOf(UINT(GetWindowLongPtrW(hwnd, GWL_USERDATA)));
    if (dc && icon) {
        RECT r;
        GetClientRect(hwnd, &r);
        // The disc leaves the corners of the square uncovered, so the background goes down first.
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        HBRUSH fill = CreateSolidBrush(icon->fill);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        // The old pen and brush go back before DeleteObject, because a brush must not be deleted
        // while it is selected into a DC.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(fill);
        // The device's symbol: white, heavy, three quarters of the disc high.
        LOGFONTW lf{};
        // A negative height asks for the character height without internal leading: an icon 32
        // pixels high gives -24.
        lf.lfHeight = -(r.bottom - r.top) * 3 / 4;
        lf.lfWeight = FW_BOLD;
        const WCHAR face[] = u"Tahoma";
        for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i)
            lf.lfFaceName[i] = face[i];
        HFONT symbol = CreateFontIndirectW(&lf);
        HGDIOBJ oldFont = SelectObject(dc, symbol);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        // The face's outline is light at this size: the symbol is laid
        // down a few times side by side to give it the device's weight.
        int weight = std::max(1, int(r.bottom - r.top) / 16);
        // For an icon 32 pixels high weight is 2, so the glyph is drawn five times, at offsets -2
        // to 2.
        for (int dx = -weight; dx <= weight; ++dx) {
            RECT at = r;
            OffsetRect(&at, dx, 0);
            DrawTextW(dc, icon->glyph, -1, &at, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        SelectObject(dc, oldFont);
        DeleteObject(symbol);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

INT_PTR CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND)
        return FALSE;
    UINT type = UINT(GetWindowLongPtrW(hwnd, DWL_USER));
    const ButtonSet& set = ButtonsOf(type);
    int id = LOWORD(wParam);
    // A cancel command in a box without a Cancel button is mapped by the set: MB_OK answers IDOK,
    // while MB_YESNO has escapeId 0 and stays open.
    if (id == IDCANCEL && !GetDlgItem(hwnd, IDCANCEL)) {
        if (!set.escapeId)
            return TRUE;
        id = set.escapeId;
    }
    // Only an id from the box's own set ends the dialog; other commands are swallowed.
    for (int i = 0; i < set.count; ++i)
        if (set.buttons[i].id == id) {
            EndDialog(hwnd, id);
            return TRUE;
        }
    return TRUE;
}

} // namespace

void SetUnshownMessageBoxReporter(UnshownMessageBoxReporter report) {
    unshownReporter = report;
}

// This must run before a box with an icon is built, since the icon child is created from this
// class.
void RegisterMessageBoxClasses() {
    WNDCLASSW wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = IconProc;
    wc.lpszClassName = kIconClass;
    RegisterClassW(&wc);
}

} // namespace kv::win

using namespace kv::win;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    EnsurePlatform();
    State& s = S();
    if (!text)
        text = u"";
    if (!caption)
        caption = u"Error";
    const ButtonSet& set = ButtonsOf(type);
    const IconLook* icon = IconOf(type);
    // From 192 dpi up all fixed sizes double: margin 12, gap 8, buttons 100 by 40.
    int scale = s.dpi >= 192 ? 2 : 1;
    int margin = 6 * scale, gap = 4 * scale;
    int iconSize = icon ? GetSystemMetrics(SM_CXICON) : 0;
    int buttonWidth = 50 * scale, buttonHeight = 20 * scale;

    HFONT font = CreateDialogFont(u"Tahoma", 9, FW_NORMAL, false);
    int width = s.screenWidth - 2 * margin;
    // On a screen 240 wide at scale 1, width is 228 and the text gets 216, or 180 beside an icon
    // of 32.
    int textWidth = width - 2 * margin - (icon ? iconSize + gap : 0);
    RECT textRect{0, 0, textWidth, 0};
    if (HDC dc = GetDC(nullptr)) {
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        // DT_CALCRECT draws nothing and only grows textRect to the wrapped height. Without a DC
        // the height stays 0 and the minimum below applies.
        DrawTextW(dc, text, -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        if (old)
            SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    int textHeight = std::max<int>(int(textRect.bottom - textRect.top), 14 * scale);
    // Long text is held to half the screen so that the button row keeps its place below it.
    textHeight = std::min(textHeight, s.screenHeight / 2);
    int bodyHeight = std::max(textHeight, iconSize);
    // The last 2 is the border, one pixel on each side, matched by width - 2 in the button row.
    // One line of 14 without an icon gives 6 + 14 + 8 + 20 + 6 + 2 = 56.
    int height = margin + bodyHeight + gap * 2 + buttonHeight + margin + 2;
    int x = (s.screenWidth - width) / 2, y = (s.screenHeight - height) / 2;

    DWORD exStyle = (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
    HWND box = CreateWindowExW(exStyle, kDialogClassName, caption, WS_POPUP | WS_BORDER, x, y,
                               width, height, owner, nullptr, nullptr, nullptr);
    if (!box) {
        DWORD error = GetLastError();
        if (font)
            DeleteObject(font);
        SetLastError(error);
        return Unshown(caption, text);
    }
    Window* w = Find(box);
    w->dialog->proc = MessageBoxProc;
    w->dialog->modal = true;
    w->dialog->font = font;
    // From here the font belongs to the box, so the later failure path destroys the window and
    // does not delete the font itself.
    w->dialog->ownsFont = font != nullptr;
    w->dialog->user = LONG_PTR(type);

    auto create = [&](LPCWSTR cls, LPCWSTR label, DWORD style, int cx, int cy, int cw, int ch,
                      int id) {
        HWND c = CreateWindowExW(0, cls, label, WS_CHILD | WS_VISIBLE | style, cx, cy, cw, ch, box,
                                 reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
        if (c)
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return c;
    };
    bool ok = true;
    int textX = margin;
    if (icon) {
        // A missing icon does not fail the box, unlike a missing text or button; the text keeps
        // its indent.
        HWND i = create(kIconClass, u"", 0, margin, margin, iconSize, iconSize, kIconId);
        if (i)
            SetWindowLongPtrW(i, GWL_USERDATA, LONG_PTR(type & 0xF0));
        textX += iconSize + gap;
    }
    ok = create(WC_STATICW, text, SS_LEFT, textX, margin, textWidth, textHeight, kTextId) && ok;
    int defaultIndex = (type & MB_DEFBUTTON2) && set.count > 1 ? 1 : 0;
    int rowWidth = set.count * buttonWidth + (set.count - 1) * gap;
    // Two buttons at scale 1 take 104 pixels; in a box 228 wide they start at 61 and 115.
    int bx = (width - 2 - rowWidth) / 2, by = margin + bodyHeight + gap * 2;
    HWND focus = nullptr;
    bool japanese = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_JAPANESE;
    for (int i = 0; i < set.count; ++i) {
        DWORD style = WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b =
            create(WC_BUTTONW, japanese ? set.buttons[i].japanese : set.buttons[i].text, style,
                   bx + i * (buttonWidth + gap), by, buttonWidth, buttonHeight, set.buttons[i].id);
        ok = b && ok;
        if (i == defaultIndex)
            focus = b;
    }
    if (!ok) {
        DWORD error = GetLastError();
        DestroyWindow(box);
        SetLastError(error);
        return Unshown(caption, text);
    }
    // The owner is disabled only once the box is complete, so a failed build leaves it usable. It
    // is recorded only if it was enabled before, which keeps an already disabled owner out of the
    // box's care.
    if (owner && Find(box)) {
        HWND ownerTop = TopLevelOf(owner);
        if (ownerTop && IsWindowEnabled(ownerTop)) {
            Find(box)->dialog->disabledOwner = ownerTop;
            EnableWindow(ownerTop, FALSE);
        }
    }
    s.messageBoxes.push_back(MessageBoxRecord{box, text, caption, type});
    ShowWindow(box, SW_SHOW);
    if (focus)
        SetFocus(focus);
    INT_PTR result = RunModal(box);
    // The record is removed by handle, not from the end, because other boxes may have come and
    // gone while RunModal ran.
    auto& boxes = S().messageBoxes;
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [&](const MessageBoxRecord& r) { return r.hwnd == box; }),
                boxes.end());
    return result > 0 ? int(result) : 0;
}
