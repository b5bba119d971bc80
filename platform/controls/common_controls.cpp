// Helpers the common controls and the combo box share.
#include "platform/controls/common_controls.h"

#include "win32/crt.h"
#include "win32/internal/hooks.h"

namespace kv::controls {

// Supplies the measuring, text and drawing helpers that the controls build on. The measuring
// functions fall back to fixed values when the system gives no answer, so callers can divide by a
// height or scale by a resolution without checking. The drawing functions work on a device context
// the caller owns, and DrawFlatScrollBar builds its arrow buttons from DrawArrow.
// InitCommonControls is the entry point that registers the window classes.
int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc) {
        ReleaseDC(nullptr, dc);
    }
    return dpi > 0 ? dpi : 96;
}

// The message is sent, not posted, so hdr may live on the caller's stack and the parent's answer
// comes back as the result; without a parent the result is 0.
LRESULT NotifyParent(HWND from, UINT code, NMHDR* hdr) {
    hdr->hwndFrom = from;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
    hdr->code = code;
    HWND parent = GetParent(from);
    if (!parent) {
        return 0;
    }
    return SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

HFONT ControlFont(HFONT set) {
    return set ? set : GetStockObject(DEFAULT_GUI_FONT);
}

int TextHeight(HDC dc) {
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc, &tm) || tm.tmHeight <= 0) {
        return 13;
    }
    return tm.tmHeight;
}

int TextWidth(HDC dc, const std::u16string& text) {
    SIZE size{};
    if (text.empty() ||
        !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) {
        return 0;
    }
    return size.cx;
}

int CopyBounded(LPWSTR out, int capacity, std::u16string_view text) {
    if (!out || capacity <= 0) {
        return 0;
    }
    int count = static_cast<int>(text.size());
    // Leaves one unit for the terminator: capacity 5 and "combo" copy "comb" and return 4.
    if (count > capacity - 1) {
        count = capacity - 1;
    }
    text.copy(out, static_cast<size_t>(count));
    out[count] = 0;
    return count;
}

std::u16string TextOf(LPCWSTR s) {
    return s ? std::u16string(s) : std::u16string();
}

bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
    if (prefix.size() > text.size()) {
        return false;
    }
    // lstrcmpiW compares whole strings, so text is first cut to the prefix's length. An empty
    // prefix matches everything.
    std::u16string head = text.substr(0, prefix.size());
    return lstrcmpiW(head.c_str(), prefix.c_str()) == 0;
}

void DrawCellText(HDC dc, const std::u16string& text, RECT r, UINT align, Overflow overflow) {
    if (text.empty() || r.right <= r.left) {
        return;
    }
    // DT_NOPREFIX keeps an ampersand in the text as a plain character.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                  (overflow == Overflow::Ellipsis ? DT_END_ELLIPSIS : 0));
}

void DrawArrow(HDC dc, const RECT& r, int direction, COLORREF color) {
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    // A triangle flat along the long side of a wide (or tall) button.
    bool vertical = direction == VK_UP || direction == VK_DOWN;
    // The base is limited to twice the short side: a button 40 wide and 10 high gives across 20
    // and half 5, one of 17 by 17 gives 17 and 4.
    int across = vertical ? (w < 2 * h ? w : 2 * h) : (h < 2 * w ? h : 2 * w);
    int half = across / 4;
    if (half < 2) {
        half = 2;
    }
    int cx = r.left + w / 2;
    int cy = r.top + h / 2;
    POINT points[3];
    switch (direction) {
    case VK_UP:
        points[0] = {cx - half, cy + half / 2};
        points[1] = {cx + half, cy + half / 2};
        points[2] = {cx, cy - half / 2 - 1};
        break;
    case VK_DOWN:
        points[0] = {cx - half, cy - half / 2};
        points[1] = {cx + half, cy - half / 2};
        points[2] = {cx, cy + half / 2 + 1};
        break;
    case VK_LEFT:
        points[0] = {cx + half / 2, cy - half};
        points[1] = {cx + half / 2, cy + half};
        points[2] = {cx - half / 2 - 1, cy};
        break;
    default:
        points[0] = {cx - half / 2, cy - half};
        points[1] = {cx - half / 2, cy + half};
        points[2] = {cx + half / 2 + 1, cy};
        break;
    }
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    // Both old objects go back before the deletes, since a brush or pen must not be deleted while
    // selected into a DC.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawFlatScrollBar(HDC dc, const ScrollBarLook& bar) {
    HBRUSH track = CreateSolidBrush(kScrollTrackColor);
    FillRect(dc, &bar.track, track);
    // This brush was created here and is freed here; those from GetSysColorBrush belong to the
    // system and are not deleted.
    DeleteObject(track);
    HBRUSH frame = GetSysColorBrush(COLOR_BTNSHADOW);
    COLORREF arrow = GetSysColor(bar.canScroll ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (const RECT* r : {&bar.back, &bar.forward}) {
        FillRect(dc, r, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, r, frame);
    }
    DrawArrow(dc, bar.back, bar.vertical ? VK_UP : VK_LEFT, arrow);
    DrawArrow(dc, bar.forward, bar.vertical ? VK_DOWN : VK_RIGHT, arrow);
    if (bar.canScroll && !IsRectEmpty(&bar.thumb)) {
        FillRect(dc, &bar.thumb, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &bar.thumb, frame);
    }
}

} // namespace kv::controls

void InitCommonControls() {
    kv::controls::RegisterControls();
}
