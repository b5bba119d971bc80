// The button family: push buttons, check boxes, radio buttons, group boxes.
// A tap released inside clicks: automatic kinds change their check first,
// then the parent gets BN_CLICKED.
// Left out: owner-drawn buttons (BS_OWNERDRAW draws as a push button, no
// WM_DRAWITEM), BS_PUSHLIKE, BS_LEFTTEXT, pictures (BS_BITMAP, BS_ICON,
// BM_SETIMAGE, BM_GETIMAGE), BM_SETDONTCLICK, BN_DBLCLK and BN_HILITE.
#include <string>

#include "platform/controls/basic_controls.h"
#include "win32/internal/dump.h"

namespace kv::controls {

namespace {

// Groups the styles for drawing and dialog codes only. Whether a kind is automatic is not kept
// here, so Click and CheckInGroup look at the style bits themselves.
enum class ButtonKind { Push, DefaultPush, CheckBox, Radio, GroupBox };

struct Button : ControlRecord {
    HFONT font = nullptr;
    // 0, 1 or 2 for unchecked, checked and indeterminate; BM_SETCHECK keeps it within what the
    // style allows.
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // drawn pressed
    bool tracking = false; // the stylus went down on it and is held
    bool focused = false;
};

DWORD StyleOf(HWND hwnd) {
    return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

ButtonKind KindOf(DWORD style) {
    switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return ButtonKind::DefaultPush;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return ButtonKind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ButtonKind::Radio;
    case BS_GROUPBOX: return ButtonKind::GroupBox;
    default: return ButtonKind::Push;
    }
}

const char* KindName(DWORD style) {
    switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return "defpushbutton";
    case BS_CHECKBOX: return "checkbox";
    case BS_AUTOCHECKBOX: return "autocheckbox";
    case BS_3STATE: return "3state";
    case BS_AUTO3STATE: return "auto3state";
    case BS_RADIOBUTTON: return "radiobutton";
    case BS_AUTORADIOBUTTON: return "autoradiobutton";
    case BS_GROUPBOX: return "groupbox";
    case BS_OWNERDRAW: return "ownerdraw";
    default: return "pushbutton";
    }
}

bool HasCheck(ButtonKind kind) {
    return kind == ButtonKind::CheckBox || kind == ButtonKind::Radio;
}

// The siblings of an automatic radio button's group: from the nearest
// control at or before it with WS_GROUP, up to the next one with WS_GROUP.
void CheckInGroup(HWND hwnd) {
    HWND first = hwnd;
    // Without any WS_GROUP before it, the group starts at the first sibling.
    while (!(StyleOf(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous)
            break;
        first = previous;
    }
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The first control normally carries WS_GROUP itself and must not end the walk. With
        // radios A (WS_GROUP), B and C before a button with WS_GROUP, a click on C goes back to A,
        // clears A and B and stops at the button.
        if (c != first && (StyleOf(c) & WS_GROUP))
            break;
        // Other controls in the group, manual radio buttons included, keep their state.
        if (c != hwnd && HasClass(c, WC_BUTTONW) &&
            (StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// The click: automatic kinds change state, then BN_CLICKED.
void Click(HWND hwnd, Button& b) {
    DWORD style = StyleOf(hwnd);
    switch (style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
        // The change goes through BM_SETCHECK, which checks the value against the style and
        // repaints.
        SendMessageW(hwnd, BM_SETCHECK, b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    // Steps through 0, 1, 2 and back to 0.
    case BS_AUTO3STATE: SendMessageW(hwnd, BM_SETCHECK, (b.check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON: CheckInGroup(hwnd); break;
    default: break;
    }
    // Sent last, so the parent already reads the new check. Its handler may destroy the button, so
    // the record must not be touched after this call.
    NotifyCommand(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, Button& b, bool pushed) {
    // Repaints only on a real change; the stylus moving about inside a pressed button, or a
    // repeating space key, causes no redrawing.
    if (b.pushed != pushed) {
        b.pushed = pushed;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // While the mouse is captured the point may lie outside, even at negative coordinates, which
    // the GET_X and GET_Y macros read as signed values.
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

// ---- drawing -------------------------------------------------------------------

UINT TextFormat(DWORD style, UINT horizontal) {
    UINT format = DT_NOPREFIX | horizontal;
    // DT_VCENTER works only for single lines, so DrawLabel centres wrapped text itself.
    return (style & BS_MULTILINE) ? format | DT_WORDBREAK : format | DT_SINGLELINE | DT_VCENTER;
}

// Draws text in r; a multi-line text is centred vertically as a block.
void DrawLabel(HDC dc, const std::u16string& text, RECT r, UINT format, RECT* drawn) {
    RECT measured = r;
    if (format & DT_WORDBREAK) {
        DrawTextW(dc, text.c_str(), int(text.size()), &measured, format | DT_CALCRECT);
        LONG height = measured.bottom - measured.top;
        // Text 24 high in a space of 40 moves down by 8. Text higher than the space keeps its top,
        // so the first lines stay visible.
        if (height < r.bottom - r.top)
            r.top += (r.bottom - r.top - height) / 2;
    } else {
        DrawTextW(dc, text.c_str(), int(text.size()), &measured, format | DT_CALCRECT);
    }
    DrawTextW(dc, text.c_str(), int(text.size()), &r, format);
    // Reports the area the letters cover, not the space given, so the focus frame can fit the
    // text. A text 60 wide, centred in 100, starts 20 from the left.
    if (drawn) {
        LONG width = measured.right - measured.left;
        LONG height = measured.bottom - measured.top;
        LONG left = r.left;
        if (format & DT_CENTER)
            left = r.left + (r.right - r.left - width) / 2;
        LONG top = (format & DT_VCENTER) ? r.top + (r.bottom - r.top - height) / 2 : r.top;
        *drawn = RECT{left, top, left + width, top + height};
    }
}

void FrameWith(HDC dc, RECT r, COLORREF color, int width) {
    HBRUSH brush = CreateSolidBrush(color);
    // Draws one-pixel frames, each one pixel inside the last. The rectangle is passed by value, so
    // the caller's copy does not shrink.
    for (int i = 0; i < width; ++i) {
        FrameRect(dc, &r, brush);
        InflateRect(&r, -1, -1);
    }
    DeleteObject(brush);
}

void PaintPush(HWND hwnd, const Button& b, ControlPaint& p, bool isDefault) {
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    RECT r = p.client;
    // A pressed button swaps text and window colours; the text colour below has to follow the same
    // state.
    FillRect(p.dc, &r, GetSysColorBrush(b.pushed ? COLOR_WINDOWTEXT : COLOR_WINDOW));
    FrameWith(p.dc, r, ink, isDefault ? 2 : 1);
    SetTextColor(p.dc, b.pushed ? GetSysColor(COLOR_WINDOW) : ink);
    RECT text = r;
    InflateRect(&text, -Px(3), -Px(1));
    DrawLabel(p.dc, WindowText(hwnd), text, TextFormat(StyleOf(hwnd), DT_CENTER), nullptr);
    // A pressed button shows no focus frame; its release repaints it with one.
    if (b.focused && !b.pushed) {
        RECT focus = r;
        InflateRect(&focus, -(isDefault ? 2 : 1), -(isDefault ? 2 : 1)); // clear of the letters
        DrawFocusRect(p.dc, &focus);
    }
}

void PaintCheck(HWND hwnd, const Button& b, ControlPaint& p, bool radio) {
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    FillRect(p.dc, &p.client, p.background);
    int box = Px(13);
    // A low control shrinks the box to its height instead of having it cut off. With a height of
    // 20 and a box of 13, the box starts 3 below the top.
    if (box > p.client.bottom - p.client.top)
        box = int(p.client.bottom - p.client.top);
    LONG top = p.client.top + (p.client.bottom - p.client.top - box) / 2;
    RECT mark{p.client.left, top, p.client.left + box, top + box};
    // A system brush, which must not be deleted; the pen and the dot brush are created here and
    // must be.
    HBRUSH fill = GetSysColorBrush(b.pushed ? COLOR_BTNFACE : COLOR_WINDOW);
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ oldPen = SelectObject(p.dc, pen);
    HGDIOBJ oldBrush = SelectObject(p.dc, fill);
    if (radio) {
        Ellipse(p.dc, mark.left, mark.top, mark.right, mark.bottom);
        if (b.check == BST_CHECKED) {
            HBRUSH dot = CreateSolidBrush(ink);
            SelectObject(p.dc, dot);
            // A box of 13 gives an inset of 3, leaving a dot 7 wide.
            int inset = box * 3 / 10;
            Ellipse(p.dc, mark.left + inset, mark.top + inset, mark.right - inset,
                    mark.bottom - inset);
            // The dot brush has to leave the DC before it is deleted.
            SelectObject(p.dc, fill);
            DeleteObject(dot);
        }
    } else {
        FillRect(p.dc, &mark, fill);
        FrameWith(p.dc, mark, ink, 1);
        // The indeterminate state has the same tick in grey.
        if (b.check != BST_UNCHECKED) {
            // A tick: down from the left, then up to the right.
            COLORREF tick = b.check == BST_CHECKED ? ink : GetSysColor(COLOR_GRAYTEXT);
            HPEN thick = CreatePen(PS_SOLID, Px(2), tick);
            SelectObject(p.dc, thick);
            // The corners lie on a grid of 13 and grow with the box: a box of 13 has them at
            // (3,6), (5,9) and (10,3), a box of 26 at twice that.
            POINT points[3] = {{mark.left + box * 3 / 13, mark.top + box * 6 / 13},
                               {mark.left + box * 5 / 13, mark.top + box * 9 / 13},
                               {mark.left + box * 10 / 13, mark.top + box * 3 / 13}};
            Polyline(p.dc, points, 3);
            SelectObject(p.dc, pen);
            DeleteObject(thick);
        }
    }
    SelectObject(p.dc, oldBrush);
    SelectObject(p.dc, oldPen);
    DeleteObject(pen);

    SetTextColor(p.dc, ink);
    RECT text{mark.right + Px(4), p.client.top, p.client.right, p.client.bottom};
    RECT drawn{};
    DrawLabel(p.dc, WindowText(hwnd), text, TextFormat(StyleOf(hwnd), DT_LEFT), &drawn);
    if (b.focused) {
        // The frame stands one pixel off the letters but is held within the control, outside which
        // it could not be drawn.
        InflateRect(&drawn, 1, 1);
        IntersectRect(&drawn, &drawn, &p.client);
        DrawFocusRect(p.dc, &drawn);
    }
}

// Frame and caption only; the inside stays as the parent drew it.
void PaintGroupBox(HWND hwnd, ControlPaint& p) {
    COLORREF ink = TextColorFor(hwnd);
    std::u16string text = WindowText(hwnd);
    TEXTMETRICW tm{};
    GetTextMetricsW(p.dc, &tm);
    RECT frame = p.client;
    // The upper edge runs through the middle of the caption: letters 16 high put it 8 below the
    // top.
    frame.top += tm.tmHeight / 2;
    FrameWith(p.dc, frame, ink, 1);
    // Without a caption the upper edge stays unbroken.
    if (text.empty())
        return;
    RECT caption{p.client.left + Px(6), p.client.top, p.client.right - Px(6),
                 p.client.top + tm.tmHeight};
    RECT measured = caption;
    DrawTextW(p.dc, text.c_str(), int(text.size()), &measured,
              DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    // The gap in the frame is a little wider than the caption on both sides, but a long caption
    // must not wipe out the frame's right corner; its text ends in an ellipsis instead.
    measured.right += Px(2);
    measured.left -= Px(2);
    if (measured.right > caption.right)
        measured.right = caption.right;
    FillRect(p.dc, &measured, p.background);
    SetTextColor(p.dc, ink);
    DrawTextW(p.dc, text.c_str(), int(text.size()), &caption,
              DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_END_ELLIPSIS);
}

void Paint(HWND hwnd, Button& b) {
    ButtonKind kind = KindOf(StyleOf(hwnd));
    ControlPaint p;
    // Push buttons ask the parent for button colours, all other kinds for those of a static, since
    // their text stands on the parent's background.
    BeginControlPaint(p, hwnd, b.font,
                      kind == ButtonKind::Push || kind == ButtonKind::DefaultPush
                          ? WM_CTLCOLORBTN
                          : WM_CTLCOLORSTATIC);
    if (p.dc) {
        switch (kind) {
        case ButtonKind::Push: PaintPush(hwnd, b, p, false); break;
        case ButtonKind::DefaultPush: PaintPush(hwnd, b, p, true); break;
        case ButtonKind::CheckBox: PaintCheck(hwnd, b, p, false); break;
        case ButtonKind::Radio: PaintCheck(hwnd, b, p, true); break;
        case ButtonKind::GroupBox: PaintGroupBox(hwnd, p); break;
        }
    }
    EndControlPaint(p);
}

// Tells the dialog manager how to treat the button: which one can take over as the default for
// Enter, and which ones the arrow keys move between as radio buttons.
UINT DialogCode(DWORD style) {
    switch (KindOf(style)) {
    case ButtonKind::DefaultPush: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case ButtonKind::Push: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case ButtonKind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case ButtonKind::GroupBox: return DLGC_STATIC;
    case ButtonKind::CheckBox: return DLGC_BUTTON;
    }
    return DLGC_BUTTON;
}

} // namespace

namespace {

LRESULT ButtonMessage(Button& record, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = record.hwnd;
    Button* b = &record;
    DWORD style = StyleOf(hwnd);
    ButtonKind kind = KindOf(style);
    switch (msg) {
    case WM_CREATE: return 0;
    case WM_NCDESTROY: return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        b->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return LRESULT(reinterpret_cast<uintptr_t>(b->font));
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure stores the new text or state first; the repaint then shows it.
        LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return msg == WM_SETTEXT ? result : 0;
    }
    case WM_GETDLGCODE: return DialogCode(style);
    case WM_NCHITTEST:
        // Lets taps through to the controls the box surrounds.
        return kind == ButtonKind::GroupBox ? HTTRANSPARENT
                                            : DefWindowProcW(hwnd, msg, wParam, lParam);
    // Claims the background as done, because painting covers it and erasing first would flicker.
    // For a group box this also keeps the inside as the parent drew it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *b); return 0;
    case WM_LBUTTONDOWN:
    // A second quick tap arrives as a double click and has to press the button like the first.
    case WM_LBUTTONDBLCLK:
        if (kind == ButtonKind::GroupBox)
            return 0;
        SetFocus(hwnd);
        // Moving the focus runs handlers of other windows, which may destroy this one; the record
        // may be used only if the window still exists.
        if (!IsWindow(hwnd))
            return 0;
        // With the capture, moves and the release outside the button still arrive here.
        SetCapture(hwnd);
        b->tracking = true;
        SetPushed(hwnd, *b, true);
        return 0;
    case WM_MOUSEMOVE:
        // Sliding off lifts the button and sliding back presses it again, so the user can still
        // change their mind.
        if (b->tracking)
            SetPushed(hwnd, *b, Inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!b->tracking)
            return 0;
        bool inside = Inside(hwnd, lParam);
        // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds nothing to undo.
        b->tracking = false;
        SetPushed(hwnd, *b, false);
        ReleaseCapture();
        if (inside && IsWindow(hwnd))
            Click(hwnd, *b);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Something else took the capture: the press is dropped without a click.
        if (b->tracking) {
            b->tracking = false;
            SetPushed(hwnd, *b, false);
        }
        return 0;
    case WM_KEYDOWN:
        // Space only presses the button and leaves tracking off, so stylus moves do not change it;
        // the click comes with the key's release.
        if (wParam == VK_SPACE && kind != ButtonKind::GroupBox)
            SetPushed(hwnd, *b, true);
        return 0;
    case WM_KEYUP:
        // A release counts only if the button is still pressed, not when the key went down in
        // another control or the focus was lost in between.
        if (wParam == VK_SPACE && b->pushed) {
            SetPushed(hwnd, *b, false);
            Click(hwnd, *b);
        }
        return 0;
    case WM_SETFOCUS:
        b->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (style & BS_NOTIFY)
            NotifyCommand(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        b->focused = false;
        // Losing the focus cancels a press by stylus or key, and no click follows.
        if (b->tracking) {
            b->tracking = false;
            ReleaseCapture();
        }
        if (IsWindow(hwnd))
            SetPushed(hwnd, *b, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        if (style & BS_NOTIFY)
            NotifyCommand(hwnd, BN_KILLFOCUS);
        return 0;
    case BM_GETCHECK: return HasCheck(kind) ? LRESULT(b->check) : 0;
    case BM_SETCHECK: {
        if (!HasCheck(kind))
            return 0;
        UINT check = UINT(wParam);
        bool threeState =
            (style & BS_TYPEMASK) == BS_3STATE || (style & BS_TYPEMASK) == BS_AUTO3STATE;
        // An unknown value, or indeterminate on a two-state button, becomes checked: 2 sent to a
        // plain check box is stored as 1.
        if (check > BST_INDETERMINATE || (check == BST_INDETERMINATE && !threeState))
            check = BST_CHECKED;
        if (b->check != check) {
            b->check = check;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check takes the lowest two bits, pushed is 4 and focus 8, so a checked button with
        // the focus answers 9.
        return LRESULT(b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0));
    case BM_SETSTATE: SetPushed(hwnd, *b, wParam != 0); return 0;
    case BM_SETSTYLE:
        // Only the type bits are replaced; WS_GROUP, BS_NOTIFY and the other styles stay.
        SetWindowLongPtrW(hwnd, GWL_STYLE,
                          LONG_PTR((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        // A click by message does the same as a tap, but without showing the press; disabled
        // buttons ignore it.
        if (IsWindowEnabled(hwnd) && kind != ButtonKind::GroupBox)
            Click(hwnd, *b);
        return 0;
    case WM_KV_DUMP: {
        auto* fields = reinterpret_cast<kv::DumpFields*>(lParam);
        if (!fields)
            return 0;
        // The kind is added with its own quotation marks, the check as a bare number.
        fields->add("kind", std::string("\"") + KindName(style) + "\"");
        fields->add("checked", std::to_string(b->check));
        return 1;
    }
    default: return NotHandled(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DispatchToRecord<Button>(hwnd, msg, wParam, lParam, ButtonMessage);
}

} // namespace kv::controls
