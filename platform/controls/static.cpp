// Static controls: text (left, right or centred, word-wrapped) and pictures
// (SS_BITMAP: a window name of 0xFFFF, id loads bitmap id of the instance;
// STM_SETIMAGE replaces it). A picture control takes its bitmap's size.
// Left out: icons (SS_ICON, STM_SETICON), frames and filled rectangles
// (SS_BLACKRECT, SS_ETCHEDFRAME ...), SS_OWNERDRAW, SS_ENDELLIPSIS and the
// notices STN_CLICKED and STN_DBLCLK (SS_NOTIFY only makes it tappable).
#include <string>

#include "platform/controls/basic_controls.h"
#include "win32/internal/dump.h"
#include "win32/resource.h"

namespace kv::controls {

namespace {

// Shows either text or a bitmap in a static control, the style deciding which. StaticProc passes
// each message with the control's record to StaticMessage, which keeps the font and bitmap there
// and repaints when they change. A bitmap arrives through Create, which loads it from the
// resources, or through STM_SETIMAGE, which borrows the sender's; ownsBitmap tells the two apart
// and decides who deletes the handle. FitToBitmap follows either route, and ReleaseBitmap ends the
// record's hold on the bitmap at WM_NCDESTROY.
struct Static : ControlRecord {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    bool ownsBitmap = false; // loaded from the resources by the control itself
    // Reported by WM_KV_DUMP; stays 0 for a bitmap loaded by a string name and returns to 0 on
    // STM_SETIMAGE.
    int bitmapId = 0;
};

DWORD StyleOf(HWND hwnd) {
    return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
}
// The type bits hold one value, not separate flags, so they are masked and compared as a whole.
bool IsPicture(DWORD style) {
    return (style & SS_TYPEMASK) == SS_BITMAP;
}

// The picture control takes the bitmap's size unless it centres the image.
void FitToBitmap(HWND hwnd, HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || (StyleOf(hwnd) & SS_CENTERIMAGE) ||
        GetObjectW(bitmap, int(sizeof info), &info) == 0)
        return;
    SetWindowPos(hwnd, nullptr, 0, 0, int(info.bmWidth), int(info.bmHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Create(HWND hwnd, Static& s, const CREATESTRUCTW* cs) {
    if (!cs || !IsPicture(DWORD(cs->style)) || !cs->lpszName)
        return;
    LPCWSTR name = cs->lpszName;
    // A first unit of 0xFFFF means the next one is a numeric id: 0xFFFF, 101 loads bitmap 101. Any
    // other non-empty name is looked up as a string resource name.
    if (name[0] == 0xFFFF) {
        s.bitmapId = name[1];
        name = MAKEINTRESOURCEW(name[1]);
    } else if (name[0] == 0) {
        return;
    }
    s.bitmap = LoadBitmapW(cs->hInstance, name);
    s.ownsBitmap = s.bitmap != nullptr;
    FitToBitmap(hwnd, s.bitmap);
}

// Without SS_NOPREFIX, DrawTextW takes an ampersand as the mark for underlining the next
// character. Types not listed are drawn as left-aligned, wrapped text.
UINT TextFormat(DWORD style) {
    UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: return format | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT: return format | DT_RIGHT | DT_WORDBREAK;
    case SS_LEFTNOWORDWRAP: return format | DT_LEFT | DT_SINGLELINE;
    default: return format | DT_LEFT | DT_WORDBREAK;
    }
}

void Paint(HWND hwnd, Static& s) {
    ControlPaint p;
    BeginControlPaint(p, hwnd, s.font, WM_CTLCOLORSTATIC);
    if (p.dc) {
        DWORD style = StyleOf(hwnd);
        FillRect(p.dc, &p.client, p.background);
        if (IsPicture(style)) {
            BITMAP info{};
            if (s.bitmap && GetObjectW(s.bitmap, int(sizeof info), &info)) {
                int x = 0, y = 0;
                if (style & SS_CENTERIMAGE) {
                    // A bitmap larger than the control gets a negative offset and is cropped on
                    // both sides: 140 wide in a client of 100 starts at -20.
                    x = int(p.client.right - info.bmWidth) / 2;
                    y = int(p.client.bottom - info.bmHeight) / 2;
                }
                HDC memory = CreateCompatibleDC(p.dc);
                HGDIOBJ old = SelectObject(memory, s.bitmap);
                BitBlt(p.dc, x, y, int(info.bmWidth), int(info.bmHeight), memory, 0, 0, SRCCOPY);
                // The bitmap must leave the memory DC before its handle can be deleted or selected
                // into another DC.
                SelectObject(memory, old);
                DeleteDC(memory);
            }
        } else {
            std::u16string text = WindowText(hwnd);
            SetTextColor(p.dc, TextColorFor(hwnd));
            RECT r = p.client;
            DrawTextW(p.dc, text.c_str(), int(text.size()), &r, TextFormat(style));
        }
    }
    EndControlPaint(p);
}

// Clears both fields, so a second call does nothing; a borrowed bitmap is forgotten without being
// deleted.
void ReleaseBitmap(Static& s) {
    if (s.ownsBitmap && s.bitmap)
        DeleteObject(s.bitmap);
    s.bitmap = nullptr;
    s.ownsBitmap = false;
}

} // namespace

namespace {

LRESULT StaticMessage(Static& record, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = record.hwnd;
    Static* s = &record;
    switch (msg) {
    case WM_CREATE: Create(hwnd, *s, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_NCDESTROY: ReleaseBitmap(*s); return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return LRESULT(reinterpret_cast<uintptr_t>(s->font));
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling runs first so that a new text is already stored when the repaint
        // reads it through WindowText.
        LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return msg == WM_SETTEXT ? result : 0;
    }
    // Without SS_NOTIFY the control lets hits through to the window beneath it.
    case WM_NCHITTEST: return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // Claims the erase as done, since Paint fills the whole client area before drawing.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *s); return 0;
    case STM_SETIMAGE: {
        if (wParam != IMAGE_BITMAP)
            return 0;
        HBITMAP previous = s->bitmap;
        bool previousOwned = s->ownsBitmap;
        s->bitmap = reinterpret_cast<HBITMAP>(lParam);
        // The new bitmap stays the sender's, so ReleaseBitmap won't delete it. The old handle was
        // saved above because the reply depends on it: a bitmap the sender had supplied is handed
        // back, while one the control loaded is deleted and null returned.
        s->ownsBitmap = false;
        s->bitmapId = 0;
        FitToBitmap(hwnd, s->bitmap);
        // Needed as well as the resize, because a bitmap of the same size, or a centred one,
        // leaves the window's size unchanged.
        InvalidateRect(hwnd, nullptr, TRUE);
        // A bitmap the control loaded itself is no one else's to free.
        if (previousOwned) {
            DeleteObject(previous);
            previous = nullptr;
        }
        return LRESULT(reinterpret_cast<uintptr_t>(previous));
    }
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? LRESULT(reinterpret_cast<uintptr_t>(s->bitmap)) : 0;
    case WM_KV_DUMP: {
        auto* fields = reinterpret_cast<kv::DumpFields*>(lParam);
        if (!fields)
            return 0;
        fields->add("text", kv::JsonString(WindowText(hwnd)));
        fields->add("bitmap", std::to_string(s->bitmapId));
        return 1;
    }
    default: return NotHandled(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DispatchToRecord<Static>(hwnd, msg, wParam, lParam, StaticMessage);
}

} // namespace kv::controls
