// Tab control (SysTabControl32): one row of tabs across the top, scroll
// arrows when the row is wider than the control. A tap on a tab asks
// TCN_SELCHANGING (non-zero keeps the old tab), selects it and tells
// TCN_SELCHANGE; TCM_SETCURSEL selects without a notice.
// Left out: several rows (TCS_MULTILINE), buttons (TCS_BUTTONS), tabs at the
// side or bottom (TCS_VERTICAL, TCS_BOTTOM), owner-drawn tabs, tooltips,
// TCM_HITTEST, TCM_SETMINTABWIDTH, TCM_HIGHLIGHTITEM and TCN_KEYDOWN.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/controls/common_controls.h"
#include "win32/internal/dump.h"

namespace kv::controls {

namespace {

// Keeps the tabs of one control in a vector and works out their geometry afresh whenever it is
// needed, so a change only has to store its value and call Repaint. HandleMessage receives the
// messages; ComputeLayout turns items, font, icons and scroll position into rectangles, which
// painting, hit testing, scrolling and the dump all read. Taps and arrow keys go through
// SelectByUser, which asks the parent first, while TCM_SETCURSEL changes the selection directly.
// The selection and the scroll position are indexes into the same vector, so code that removes
// tabs must correct both.
struct TabItem {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

struct TabControl : ControlRecord {
    std::vector<TabItem> items;
    // Index into items, or -1 with no tab selected. Inserting and deleting shift it so that it
    // keeps naming the same tab.
    int selected = -1;
    int itemWidth = 0;  // TCM_SETITEMSIZE; 0: from the text
    int itemHeight = 0; // TCM_SETITEMSIZE; 0: from the font
    // Padding in pixels. WM_CREATE scales these defaults to the screen's dpi; TCM_SETPADDING
    // stores its values unscaled.
    int padX = 6;
    int padY = 3;
    int firstVisible = 0; // first tab of the scrolled row
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
};

// A snapshot: it goes stale once the tabs, font, padding, scroll position or client size change,
// so take a new one after calling out to other windows.
struct TabLayout {
    // One entry per item, under the same index. Tabs scrolled off to the left have negative
    // coordinates.
    std::vector<RECT> rects; // client coordinates, scrolled
    int rowHeight = 0;
    int total = 0;
    // While this is false, back and forward stay empty, so test it before using them.
    bool arrows = false;
    RECT back{};
    RECT forward{};
};

TabLayout ComputeLayout(const TabControl& tc) {
    TabLayout layout;
    HDC dc = GetDC(tc.hwnd);
    HGDIOBJ oldFont = dc ? SelectObject(dc, ControlFont(tc.font)) : nullptr;
    // Without a device context the layout still gets a usable row height, and each tab is measured
    // as if its text had no width.
    int textHeight = dc ? TextHeight(dc) : 13;
    int iconWidth = 0;
    int iconHeight = 0;
    if (tc.images) {
        ImageList_GetIconSize(tc.images, &iconWidth, &iconHeight);
    }
    layout.rowHeight = tc.itemHeight > 0 ? tc.itemHeight : textHeight + 2 * tc.padY;
    bool fixed = GetWindowLongPtrW(tc.hwnd, GWL_STYLE) & TCS_FIXEDWIDTH;
    std::vector<int> widths;
    for (const TabItem& item : tc.items) {
        // With padX 6, a text 40 wide gives 52; a 16-pixel icon adds 16 + 6, making 74.
        int width = (dc ? TextWidth(dc, item.text) : 0) + 2 * tc.padX;
        if (item.image >= 0 && iconWidth > 0) {
            width += iconWidth + tc.padX;
        }
        // The set width is exact with TCS_FIXEDWIDTH and a minimum otherwise: 80 widens a tab of
        // 52 but leaves one of 96 alone. At 0 neither branch applies and the measured width
        // stands.
        if (fixed && tc.itemWidth > 0) {
            width = tc.itemWidth;
        } else if (width < tc.itemWidth) {
            width = tc.itemWidth;
        }
        widths.push_back(width);
        layout.total += width;
    }
    // The old font must go back in before the context is released.
    if (dc) {
        SelectObject(dc, oldFont);
        ReleaseDC(tc.hwnd, dc);
    }
    // Scrolling goes by whole tabs. With widths 50, 60, 70 and firstVisible 1, the offset is 50
    // and the tabs start at -50, 0 and 60.
    int offset = 0;
    for (int i = 0; i < tc.firstVisible && i < static_cast<int>(widths.size()); ++i) {
        offset += widths[static_cast<size_t>(i)];
    }
    int x = -offset;
    for (int width : widths) {
        layout.rects.push_back({x, 0, x + width, layout.rowHeight});
        x += width;
    }
    RECT client{};
    GetClientRect(tc.hwnd, &client);
    // Compares the unscrolled width of the whole row, so the arrows don't vanish once the user has
    // scrolled to the end.
    layout.arrows = layout.total > client.right;
    if (layout.arrows) {
        // Arrows are square unless the control is narrow; the cap of a quarter keeps both within
        // half the width. A client 200 wide with a row of 20 puts back at 160..180 and forward at
        // 180..200.
        int button = layout.rowHeight < client.right / 4 ? layout.rowHeight : client.right / 4;
        layout.forward = {client.right - button, 0, client.right, layout.rowHeight};
        layout.back = {client.right - 2 * button, 0, client.right - button, layout.rowHeight};
    }
    return layout;
}

// Returns the index of the tab under the point, or -1, which SelectByUser ignores.
int HitTab(const TabControl& tc, const TabLayout& layout, POINT pt) {
    // Tabs run on underneath the arrows, so a point from the back arrow rightwards must not reach
    // the tab hidden there.
    if (layout.arrows && pt.x >= layout.back.left) {
        return -1;
    }
    for (size_t i = 0; i < layout.rects.size(); ++i) {
        if (PtInRect(&layout.rects[i], pt)) {
            return static_cast<int>(i);
        }
    }
    (void)tc;
    return -1;
}

// Scrolls the row so that tab index is wholly left of the arrows.
void ScrollIntoView(TabControl& tc, int index) {
    // WM_SIZE passes the selection as it is, which may be -1.
    if (index < 0 || index >= static_cast<int>(tc.items.size())) {
        return;
    }
    // A tab left of the view becomes the first one shown; no measuring is needed.
    if (index < tc.firstVisible) {
        tc.firstVisible = index;
        return;
    }
    // Moves one tab at a time and measures again. With four tabs of 40, a client of 100 and a row
    // of 20, the back arrow starts at 60; tab 2 ends at 120, then 80, then 40, where the loop
    // stops.
    for (;;) {
        TabLayout layout = ComputeLayout(tc);
        if (!layout.arrows) {
            tc.firstVisible = 0;
            return;
        }
        // The second test ends the loop for a tab wider than the free space: it stops with its
        // left edge in view.
        if (layout.rects[static_cast<size_t>(index)].right <= layout.back.left ||
            tc.firstVisible >= index) {
            return;
        }
        ++tc.firstVisible;
    }
}

// True while the last tab still reaches under the arrows and another tab can come first. Both
// StylusDown and Paint use it, so the arrow is grey exactly when a tap on it does nothing.
bool CanScrollForward(const TabControl& tc, const TabLayout& layout) {
    return layout.arrows && !layout.rects.empty() && layout.rects.back().right > layout.back.left &&
           tc.firstVisible + 1 < static_cast<int>(tc.items.size());
}

void Repaint(TabControl& tc) {
    InvalidateRect(tc.hwnd, nullptr, TRUE);
}

// The path for changes made by the user. An index off either end, or the tab already selected,
// returns before the parent hears anything.
void SelectByUser(TabControl& tc, int index) {
    if (index < 0 || index >= static_cast<int>(tc.items.size()) || index == tc.selected) {
        return;
    }
    NMHDR changing{};
    // The parent's handler runs inside this call and may destroy the control or delete tabs, hence
    // the destroyed flag here and the second range check below.
    if (NotifyParent(tc.hwnd, TCN_SELCHANGING, &changing) != 0 || tc.destroyed) {
        return;
    }
    if (index >= static_cast<int>(tc.items.size())) {
        return;
    }
    tc.selected = index;
    ScrollIntoView(tc, index);
    Repaint(tc);
    // Sent last, so a handler that asks for TCM_GETCURSEL gets the new tab, and nothing here
    // touches the record afterwards.
    NMHDR changed{};
    NotifyParent(tc.hwnd, TCN_SELCHANGE, &changed);
}

void StylusDown(TabControl& tc, POINT pt) {
    if (!(GetWindowLongPtrW(tc.hwnd, GWL_STYLE) & TCS_FOCUSNEVER) && GetFocus() != tc.hwnd) {
        SetFocus(tc.hwnd);
        // Moving the focus runs other windows' handlers, which may destroy this control. The
        // layout is taken only after that, so that it matches the tabs as they are now.
        if (tc.destroyed) {
            return;
        }
    }
    TabLayout layout = ComputeLayout(tc);
    // Arrows are tested before tabs because they lie on top of them. They move only the view; the
    // selection stays, even if it scrolls out of sight.
    if (layout.arrows && PtInRect(&layout.back, pt)) {
        if (tc.firstVisible > 0) {
            --tc.firstVisible;
            Repaint(tc);
        }
        return;
    }
    if (layout.arrows && PtInRect(&layout.forward, pt)) {
        if (CanScrollForward(tc, layout)) {
            ++tc.firstVisible;
            Repaint(tc);
        }
        return;
    }
    SelectByUser(tc, HitTab(tc, layout, pt));
}

// Copies only the fields named in the mask. On insertion the others keep the defaults of TabItem,
// such as image -1 for no icon.
void ApplyItem(TabItem& item, const TCITEMW& in) {
    if (in.mask & TCIF_TEXT) {
        item.text = TextOf(in.pszText);
    }
    if (in.mask & TCIF_IMAGE) {
        item.image = in.iImage;
    }
    if (in.mask & TCIF_PARAM) {
        item.param = in.lParam;
    }
    if (in.mask & TCIF_STATE) {
        // Only bits in dwStateMask change: state 0101 with mask 0011 and new bits 0010 becomes
        // 0110.
        item.state = (item.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
    }
}

LRESULT InsertItem(TabControl& tc, WPARAM where, const TCITEMW* in) {
    if (!in) {
        return -1;
    }
    // A position past the end appends. WPARAM is unsigned, so a negative position counts as past
    // the end too.
    size_t index = where > tc.items.size() ? tc.items.size() : where;
    TabItem item;
    ApplyItem(item, *in);
    tc.items.insert(tc.items.begin() + static_cast<std::ptrdiff_t>(index), item);
    // The first tab in an empty control becomes selected without a notice to the parent.
    if (tc.items.size() == 1) {
        tc.selected = 0;
    } else if (tc.selected >= static_cast<int>(index)) {
        ++tc.selected;
    }
    Repaint(tc);
    return static_cast<LRESULT>(index);
}

LRESULT DeleteItem(TabControl& tc, WPARAM index) {
    if (index >= tc.items.size()) {
        return FALSE;
    }
    tc.items.erase(tc.items.begin() + static_cast<std::ptrdiff_t>(index));
    int removed = static_cast<int>(index);
    // Deleting the selected tab leaves none selected: no neighbour takes over, and the parent gets
    // no notice.
    if (tc.selected == removed) {
        tc.selected = -1;
    } else if (tc.selected > removed) {
        --tc.selected;
    }
    // Keeps the scroll position a valid index, or 0 when the last tab has gone.
    if (tc.firstVisible >= static_cast<int>(tc.items.size())) {
        tc.firstVisible = 0;
    }
    Repaint(tc);
    return TRUE;
}

// Fills only the fields the caller's mask asks for; the text is bounded by the caller's
// cchTextMax.
LRESULT GetItem(const TabControl& tc, WPARAM index, TCITEMW* out) {
    if (!out || index >= tc.items.size()) {
        return FALSE;
    }
    const TabItem& item = tc.items[index];
    if (out->mask & TCIF_TEXT) {
        CopyBounded(out->pszText, out->cchTextMax, item.text);
    }
    if (out->mask & TCIF_IMAGE) {
        out->iImage = item.image;
    }
    if (out->mask & TCIF_PARAM) {
        out->lParam = item.param;
    }
    if (out->mask & TCIF_STATE) {
        out->dwState = item.state & out->dwStateMask;
    }
    return TRUE;
}

void PaintTab(const TabControl& tc, HDC dc, const TabItem& item, RECT r, bool selected, int lift) {
    // Tabs not selected start a little lower, which makes the selected one stand out.
    if (!selected) {
        r.top += lift;
    }
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE));
    HBRUSH line = GetSysColorBrush(COLOR_BTNSHADOW);
    RECT left{r.left, r.top, r.left + 1, r.bottom}, top{r.left, r.top, r.right, r.top + 1},
        right{r.right - 1, r.top, r.right, r.bottom};
    // No bottom edge is drawn: Paint's baseline closes the other tabs, and the selected one stays
    // open to the display area.
    for (const RECT* edge : {&left, &top, &right})
        FillRect(dc, edge, line);
    RECT content{r.left + tc.padX, r.top, r.right - tc.padX, r.bottom};
    if (item.image >= 0 && tc.images) {
        int iconWidth = 0;
        int iconHeight = 0;
        ImageList_GetIconSize(tc.images, &iconWidth, &iconHeight);
        ImageList_Draw(tc.images, item.image, dc, content.left,
                       content.top + (content.bottom - content.top - iconHeight) / 2,
                       ILD_TRANSPARENT);
        content.left += iconWidth + tc.padX;
    }
    DrawCellText(dc, item.text, content, DT_CENTER);
}

void Paint(TabControl& tc) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tc.hwnd, &ps);
    if (!dc) {
        return;
    }
    TabLayout layout = ComputeLayout(tc);
    RECT client;
    GetClientRect(tc.hwnd, &client);
    RECT strip{0, 0, client.right, layout.rowHeight};
    FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    // The display area has no frame of its own: the pages placed over it
    // bring theirs, so no piece of frame shows beside or below a page. A
    // line under the tabs parts them from it.
    RECT display{0, layout.rowHeight, client.right, client.bottom};
    FillRect(dc, &display, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(tc.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int lift = Scaled(2, ScreenDpi());
    // The order matters from here: other tabs, baseline, selected tab, arrows. The selected tab
    // paints over its part of the baseline and so joins the display area; the arrows come last to
    // cover tabs running beneath them.
    for (size_t i = 0; i < tc.items.size(); ++i) {
        if (static_cast<int>(i) != tc.selected) {
            PaintTab(tc, dc, tc.items[i], layout.rects[i], false, lift);
        }
    }
    RECT baseline{0, layout.rowHeight - 1, client.right, layout.rowHeight};
    FillRect(dc, &baseline, GetSysColorBrush(COLOR_BTNSHADOW));
    if (tc.selected >= 0 && tc.selected < static_cast<int>(tc.items.size())) {
        PaintTab(tc, dc, tc.items[static_cast<size_t>(tc.selected)],
                 layout.rects[static_cast<size_t>(tc.selected)], true, lift);
    }
    if (layout.arrows) {
        COLORREF back = GetSysColor(tc.firstVisible > 0 ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        COLORREF forward =
            GetSysColor(CanScrollForward(tc, layout) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        for (RECT* r : {&layout.back, &layout.forward}) {
            FillRect(dc, r, GetSysColorBrush(COLOR_BTNFACE));
            FrameRect(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        DrawArrow(dc, layout.back, VK_LEFT, back);
        DrawArrow(dc, layout.forward, VK_RIGHT, forward);
    }
    SelectObject(dc, oldFont);
    EndPaint(tc.hwnd, &ps);
}

void Dump(TabControl& tc, DumpFields* fields) {
    TabLayout layout = ComputeLayout(tc);
    std::string list = "[";
    for (size_t i = 0; i < tc.items.size(); ++i) {
        RECT r = layout.rects[i];
        // The dump gives screen coordinates, so both corners are mapped from the client area.
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        MapWindowPoints(tc.hwnd, nullptr, corners, 2);
        list += (i ? ",{\"text\":" : "{\"text\":") + JsonString(tc.items[i].text) + ",\"rect\":[" +
                std::to_string(corners[0].x) + "," + std::to_string(corners[0].y) + "," +
                std::to_string(corners[1].x) + "," + std::to_string(corners[1].y) + "]}";
    }
    fields->add("tabs", list + "]");
    fields->add("selection", std::to_string(tc.selected));
}

LRESULT HandleMessage(TabControl& tc, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        int dpi = ScreenDpi();
        tc.padX = Scaled(6, dpi);
        tc.padY = Scaled(3, dpi);
        return 0;
    }
    case TCM_INSERTITEMW: return InsertItem(tc, wParam, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_DELETEITEM: return DeleteItem(tc, wParam);
    case TCM_DELETEALLITEMS:
        tc.items.clear();
        tc.selected = -1;
        tc.firstVisible = 0;
        Repaint(tc);
        return TRUE;
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(tc.items.size());
    case TCM_GETITEMW: return GetItem(tc, wParam, reinterpret_cast<TCITEMW*>(lParam));
    case TCM_SETITEMW: {
        auto* in = reinterpret_cast<const TCITEMW*>(lParam);
        if (!in || wParam >= tc.items.size()) {
            return FALSE;
        }
        ApplyItem(tc.items[wParam], *in);
        Repaint(tc);
        return TRUE;
    }
    case TCM_SETITEMSIZE: {
        // The previous size is returned packed as it came in, width in the low word and height in
        // the high one. Setting 0 returns that dimension to measuring.
        LRESULT old = MAKELONG(tc.itemWidth, tc.itemHeight);
        tc.itemWidth = LOWORD(lParam);
        tc.itemHeight = HIWORD(lParam);
        Repaint(tc);
        return old;
    }
    case TCM_SETPADDING:
        tc.padX = LOWORD(lParam);
        tc.padY = HIWORD(lParam);
        Repaint(tc);
        return 0;
    case TCM_GETCURSEL: return tc.selected;
    case TCM_SETCURSEL: {
        // The cast keeps the sign, so -1 fails the range check: the answer is -1 and the selection
        // stays.
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index < 0 || index >= static_cast<int>(tc.items.size())) {
            return -1;
        }
        int previous = tc.selected;
        tc.selected = index;
        ScrollIntoView(tc, index);
        Repaint(tc);
        return previous;
    }
    // Focus and selection are one here, so setting the focus selects the tab with both notices.
    case TCM_GETCURFOCUS: return tc.selected;
    case TCM_SETCURFOCUS:
        SelectByUser(tc, static_cast<int>(static_cast<intptr_t>(wParam)));
        return 0;
    case TCM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || wParam >= tc.items.size()) {
            return FALSE;
        }
        *out = ComputeLayout(tc).rects[wParam];
        return TRUE;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r) {
            int rowHeight = ComputeLayout(tc).rowHeight;
            int edge = Scaled(2, ScreenDpi());
            // Zero turns a window rectangle into the display area inside it; non-zero goes the
            // other way. With a row of 20 and an edge of 2, (0, 0, 200, 100) becomes (2, 22, 198,
            // 98).
            int sign = wParam ? -1 : 1;
            r->top += sign * (rowHeight + edge);
            r->left += sign * edge;
            r->right -= sign * edge;
            r->bottom -= sign * edge;
        }
        return 0;
    }
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = tc.images;
        tc.images = reinterpret_cast<HIMAGELIST>(lParam);
        Repaint(tc);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(tc.images);
    case WM_SETFONT:
        tc.font = reinterpret_cast<HFONT>(wParam);
        Repaint(tc);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(tc.font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: StylusDown(tc, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    // Stepping past either end gives an index SelectByUser rejects, so the keys don't wrap round.
    case WM_KEYDOWN:
        if (wParam == VK_LEFT) {
            SelectByUser(tc, tc.selected - 1);
        } else if (wParam == VK_RIGHT) {
            SelectByUser(tc, tc.selected + 1);
        }
        return 0;
    // Makes a dialog leave the arrow keys to this control instead of moving the focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SIZE:
        // A narrower control may push the selected tab under the arrows, so it is brought back
        // into view.
        ScrollIntoView(tc, tc.selected);
        Repaint(tc);
        return 0;
    case WM_PAINT: Paint(tc); return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_KV_DUMP:
        if (lParam) {
            Dump(tc, reinterpret_cast<DumpFields*>(lParam));
        }
        return 1;
    default: return NotHandled(tc.hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DispatchToRecord<TabControl>(hwnd, msg, wParam, lParam, HandleMessage);
}

} // namespace kv::controls
