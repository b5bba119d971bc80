// Header control (SysHeader32): the column captions of a list view; a tap
// on a caption sends HDN_ITEMCLICKW to the parent when the style has
// HDS_BUTTONS.
// Left out: resizing by dragging a divider (HDN_BEGINTRACK, HDN_TRACK,
// HDN_ENDTRACK), HDN_ITEMCHANGING and HDN_ITEMCHANGED, images (HDI_IMAGE,
// HDM_SETIMAGELIST), reordering (HDS_DRAGDROP, HDM_SETORDERARRAY),
// HDS_HOTTRACK, HDM_LAYOUT, HDM_HITTEST, owner-drawn items and filters.
#include <string>
#include <vector>

#include "platform/controls/common_controls.h"
#include "win32/internal/dump.h"

namespace kv::controls {

namespace {

// Keeps a row of captions, each with text, width, format and a value for the caller, and draws
// them side by side from the left. HeaderProc finds or makes the Header record of a window and
// hands the message to HandleMessage, which edits the items and asks for a repaint. Positions are
// not stored: drawing, hit testing and HDM_GETITEMRECT each add up the widths, so a changed width
// moves all later captions. A click is a press and a release on the same caption, with the pressed
// index held in the record between the two.
struct HeaderItem {
    std::u16string text;
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
};

struct Header : ControlRecord {
    std::vector<HeaderItem> items;
    HFONT font = nullptr;
    int pressed = -1;
};

// index must not exceed the number of items; ItemRect checks it first.
int ItemLeft(const Header& h, int index) {
    int x = 0;
    for (int i = 0; i < index; ++i) {
        x += h.items[i].width;
    }
    return x;
}

// An index out of range returns false and leaves out untouched.
bool ItemRect(const Header& h, int index, RECT* out) {
    if (index < 0 || index >= static_cast<int>(h.items.size())) {
        return false;
    }
    RECT client;
    GetClientRect(h.hwnd, &client);
    out->left = ItemLeft(h, index);
    out->right = out->left + h.items[index].width;
    out->top = 0;
    out->bottom = client.bottom;
    return true;
}

// A caption owns its left edge but not its right one. With widths 50 and 30, x = 50 hits item 1
// and x = 80 hits nothing. An item of width 0 cannot be hit, and pt.y is not looked at.
int HitItem(const Header& h, POINT pt) {
    int x = 0;
    for (size_t i = 0; i < h.items.size(); ++i) {
        int right = x + h.items[i].width;
        if (pt.x >= x && pt.x < right) {
            return static_cast<int>(i);
        }
        x = right;
    }
    return -1;
}

// Changes only the fields named in the mask, so HDM_SETITEMW can set a width and keep the text,
// and an inserted item keeps its defaults for the rest. Negative widths become 0, since the
// summing of positions relies on widths that do not run backwards.
void ApplyItem(HeaderItem& item, const HDITEMW& in) {
    if (in.mask & HDI_TEXT) {
        item.text = in.pszText ? std::u16string(in.pszText) : std::u16string();
    }
    if (in.mask & HDI_WIDTH) {
        item.width = in.cxy > 0 ? in.cxy : 0;
    }
    if (in.mask & HDI_FORMAT) {
        item.format = in.fmt;
    }
    if (in.mask & HDI_LPARAM) {
        item.param = in.lParam;
    }
}

UINT TextAlignment(int format) {
    switch (format & (HDF_RIGHT | HDF_CENTER)) {
    case HDF_RIGHT: return DT_RIGHT;
    case HDF_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

void Paint(Header& h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h.hwnd, &ps);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(h.hwnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(h.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int pad = Scaled(4, ScreenDpi());
    int x = 0;
    // Runs one step past the last item to draw the empty rest of the bar as a blank caption. With
    // a client width of 200 and widths 50 and 30, that step covers 80 to 200.
    for (size_t i = 0; i <= h.items.size(); ++i) {
        RECT r = client;
        r.left = x;
        if (i < h.items.size()) {
            r.right = x + h.items[i].width;
        }
        x = r.right;
        // Skips items of width 0, and the blank rest when the captions already reach the right
        // edge.
        if (r.right <= r.left) {
            continue;
        }
        // Flat, as the device draws it: a grey face (darker while pressed)
        // with a line at its right and along the bottom.
        bool pressed = static_cast<int>(i) == h.pressed;
        FillRect(dc, &r, GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        RECT right{r.right - 1, r.top, r.right, r.bottom};
        RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
        FillRect(dc, &right, GetSysColorBrush(COLOR_BTNSHADOW));
        FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNSHADOW));
        if (i < h.items.size()) {
            RECT text = r;
            text.left += pad;
            text.right -= pad;
            DrawCellText(dc, h.items[i].text, text, TextAlignment(h.items[i].format));
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(h.hwnd, &ps);
}

void Dump(const Header& h, DumpFields* fields) {
    std::string list = "[";
    for (size_t i = 0; i < h.items.size(); ++i) {
        if (i) {
            list += ",";
        }
        list += "{\"text\":" + JsonString(h.items[i].text) +
                ",\"width\":" + std::to_string(h.items[i].width) + "}";
    }
    fields->add("items", list + "]");
}

LRESULT HandleMessage(Header& h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(h.items.size());
    case HDM_INSERTITEMW: {
        auto* in = reinterpret_cast<const HDITEMW*>(lParam);
        if (!in) {
            return -1;
        }
        size_t index = wParam > h.items.size() ? h.items.size() : wParam;
        HeaderItem item;
        ApplyItem(item, *in);
        h.items.insert(h.items.begin() + static_cast<std::ptrdiff_t>(index), item);
        InvalidateRect(h.hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(index);
    }
    case HDM_DELETEITEM:
        if (wParam >= h.items.size()) {
            return FALSE;
        }
        h.items.erase(h.items.begin() + static_cast<std::ptrdiff_t>(wParam));
        h.pressed = -1;
        InvalidateRect(h.hwnd, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMW: {
        auto* out = reinterpret_cast<HDITEMW*>(lParam);
        if (!out || wParam >= h.items.size()) {
            return FALSE;
        }
        const HeaderItem& item = h.items[wParam];
        if (out->mask & HDI_TEXT) {
            CopyBounded(out->pszText, out->cchTextMax, item.text);
        }
        if (out->mask & HDI_WIDTH) {
            out->cxy = item.width;
        }
        if (out->mask & HDI_FORMAT) {
            out->fmt = item.format;
        }
        if (out->mask & HDI_LPARAM) {
            out->lParam = item.param;
        }
        return TRUE;
    }
    case HDM_SETITEMW: {
        auto* in = reinterpret_cast<const HDITEMW*>(lParam);
        if (!in || wParam >= h.items.size()) {
            return FALSE;
        }
        ApplyItem(h.items[wParam], *in);
        InvalidateRect(h.hwnd, nullptr, TRUE);
        return TRUE;
    }
    case HDM_GETITEMRECT:
        return lParam && ItemRect(h, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case WM_SETFONT:
        h.font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            InvalidateRect(h.hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(h.font);
    case WM_LBUTTONDOWN: {
        if (!(GetWindowLongPtrW(h.hwnd, GWL_STYLE) & HDS_BUTTONS)) {
            return 0;
        }
        h.pressed = HitItem(h, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (h.pressed >= 0) {
            SetCapture(h.hwnd);
            InvalidateRect(h.hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        int pressed = h.pressed;
        if (pressed < 0) {
            return 0;
        }
        h.pressed = -1;
        if (GetCapture() == h.hwnd) {
            ReleaseCapture();
        }
        InvalidateRect(h.hwnd, nullptr, FALSE);
        if (HitItem(h, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == pressed) {
            NMHEADERW notice{};
            notice.iItem = pressed;
            notice.iButton = 0;
            NotifyParent(h.hwnd, HDN_ITEMCLICKW, &notice.hdr);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (h.pressed >= 0) {
            h.pressed = -1;
            InvalidateRect(h.hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_PAINT: Paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KV_DUMP:
        if (lParam) {
            Dump(h, reinterpret_cast<DumpFields*>(lParam));
        }
        return 1;
    default: return NotHandled(h.hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DispatchToRecord<Header>(hwnd, msg, wParam, lParam, HandleMessage);
}

} // namespace kv::controls
