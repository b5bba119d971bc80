// List view geometry and scrolling: rows under the header, the two scroll
// bars when the rows or columns do not fit, the header child kept in line
// with the horizontal scroll.
#include "platform/controls/listview.h"

namespace kv::controls {

// Works out where the header, rows and scroll bars of a list go, and turns points and row indexes
// into each other. ComputeLayout derives the geometry anew from the client size, style, items,
// columns and scroll position, so no cached layout can go stale. The scroll state is lv.top,
// counted in rows, and lv.scrollX, counted in pixels. EnsureVisible picks a new top and hands it
// to ScrollTo, which stores it, has ClampScroll bring it into range and move the header, and calls
// Repaint if the position really changed.
DWORD ListStyle(const ListView& lv) {
    return static_cast<DWORD>(GetWindowLongPtrW(lv.hwnd, GWL_STYLE));
}

int ItemCount(const ListView& lv) {
    return static_cast<int>(lv.items.size());
}

int TotalWidth(const ListView& lv) {
    int width = 0;
    for (const ListColumn& column : lv.columns) {
        width += column.width;
    }
    return width;
}

ListLayout ComputeLayout(const ListView& lv) {
    ListLayout layout;
    int dpi = ScreenDpi();
    DWORD style = ListStyle(lv);
    layout.rowHeight = Scaled(16, dpi);
    layout.headerHeight = (style & LVS_NOCOLUMNHEADER) ? 0 : Scaled(18, dpi);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    if (bar <= 0) {
        bar = Scaled(13, dpi);
    }
    RECT client{};
    GetClientRect(lv.hwnd, &client);
    int width = client.right;
    int height = client.bottom - layout.headerHeight;
    int contentHeight = ItemCount(lv) * layout.rowHeight;
    int contentWidth = TotalWidth(lv);
    if (!(style & LVS_NOSCROLL)) {
        // Each bar takes room from the other, so the vertical test is repeated once the horizontal
        // bar is known. With 100 pixels of height, 96 of rows and a 13 pixel bar, the rows fit at
        // first, but a horizontal bar leaves 87 and brings in the vertical one too. No third test
        // is needed, as hasHorizontal is already true by then.
        layout.hasVertical = contentHeight > height;
        layout.hasHorizontal = contentWidth > width - (layout.hasVertical ? bar : 0);
        if (layout.hasHorizontal && !layout.hasVertical) {
            layout.hasVertical = contentHeight > height - bar;
        }
    }
    layout.rows = {0, layout.headerHeight, width - (layout.hasVertical ? bar : 0),
                   client.bottom - (layout.hasHorizontal ? bar : 0)};
    if (layout.rows.right < 0) {
        layout.rows.right = 0;
    }
    if (layout.rows.bottom < layout.rows.top) {
        layout.rows.bottom = layout.rows.top;
    }
    layout.perPage = (layout.rows.bottom - layout.rows.top) / layout.rowHeight;
    // perPage counts whole rows and may be 0 in a very low window; the bar still gets a page of at
    // least one row.
    int page = layout.perPage > 0 ? layout.perPage : 1;
    layout.vertical.vertical = true;
    layout.vertical.rect = {layout.rows.right, layout.headerHeight, client.right,
                            layout.rows.bottom};
    layout.vertical.total = ItemCount(lv);
    layout.vertical.page = page;
    layout.vertical.pos = lv.top;
    layout.horizontal.vertical = false;
    layout.horizontal.rect = {0, layout.rows.bottom, layout.rows.right, client.bottom};
    layout.horizontal.total = contentWidth;
    layout.horizontal.page = layout.rows.right - layout.rows.left;
    layout.horizontal.pos = lv.scrollX;
    return layout;
}

void ClampScroll(ListView& lv) {
    ListLayout layout = ComputeLayout(lv);
    // May be negative: 3 rows with 10 to a page give -7. The upper bound is therefore applied
    // first and the check against 0 last, which leaves top at 0. The same order serves scrollX
    // below.
    int maxTop = ItemCount(lv) - (layout.perPage > 0 ? layout.perPage : 1);
    if (lv.top > maxTop) {
        lv.top = maxTop;
    }
    if (lv.top < 0) {
        lv.top = 0;
    }
    int maxX = TotalWidth(lv) - (layout.rows.right - layout.rows.left);
    if (lv.scrollX > maxX) {
        lv.scrollX = maxX;
    }
    if (lv.scrollX < 0) {
        lv.scrollX = 0;
    }
    if (!lv.header) {
        return;
    }
    RECT client{};
    GetClientRect(lv.hwnd, &client);
    int headerWidth = TotalWidth(lv);
    // Keeps the header reaching the client's right edge, also above the vertical bar. With columns
    // of 300, a client of 240 and a 13 pixel bar, scrollX can reach 73; the columns then end at
    // 227, so the header is widened to 313 and spans -73 to 240.
    if (headerWidth < client.right + lv.scrollX) {
        headerWidth = client.right + lv.scrollX;
    }
    RECT place{-lv.scrollX, 0, headerWidth - lv.scrollX, layout.headerHeight};
    // headerPlace remembers the last placement, so a purely vertical scroll doesn't move the
    // header window.
    if (!EqualRect(&place, &lv.headerPlace)) {
        lv.headerPlace = place;
        SetWindowPos(lv.header, nullptr, place.left, 0, headerWidth, layout.headerHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// While redraw is off the request is dropped, not remembered. The background isn't erased because
// PaintList fills the rows' area itself.
void Repaint(ListView& lv) {
    if (!lv.redraw) {
        return;
    }
    // A list already to be painted whole (rows filled one by one) has
    // nothing to add.
    RECT pending, client;
    if (GetUpdateRect(lv.hwnd, &pending, FALSE) && GetClientRect(lv.hwnd, &client) &&
        pending.left <= client.left && pending.top <= client.top && pending.right >= client.right &&
        pending.bottom >= client.bottom) {
        return;
    }
    InvalidateRect(lv.hwnd, nullptr, FALSE);
}

void ScrollTo(ListView& lv, int top, int x) {
    int oldTop = lv.top;
    int oldX = lv.scrollX;
    lv.top = top;
    lv.scrollX = x;
    ClampScroll(lv);
    // Compared after clamping, so scrolling past either end repaints nothing.
    if (lv.top != oldTop || lv.scrollX != oldX) {
        Repaint(lv);
    }
}

bool EnsureVisible(ListView& lv, int index, bool partialOk) {
    if (index < 0 || index >= ItemCount(lv)) {
        return false;
    }
    ListLayout layout = ComputeLayout(lv);
    int page = layout.perPage > 0 ? layout.perPage : 1;
    int top = lv.top;
    if (index < top) {
        top = index;
    } else if (index >= top + page) {
        // The row just below the last whole one shows in part if the height leaves a remainder.
        // With 100 pixels and rows of 16, six fit and 4 pixels remain: from top 0, row 6 is partly
        // shown. It stays there if partialOk, otherwise top becomes 6 - 6 + 1 = 1.
        bool partlyShown = index == top + layout.perPage &&
                           (layout.rows.bottom - layout.rows.top) % layout.rowHeight != 0;
        if (!(partialOk && partlyShown)) {
            top = index - page + 1;
        }
    }
    ScrollTo(lv, top, lv.scrollX);
    return true;
}

// Gives -1 for the header, the bars and the space below the last row; a partly shown bottom row
// still counts.
int RowAt(const ListView& lv, const ListLayout& layout, POINT pt) {
    if (!PtInRect(&layout.rows, pt)) {
        return -1;
    }
    int row = lv.top + (pt.y - layout.rows.top) / layout.rowHeight;
    return row < ItemCount(lv) ? row : -1;
}

// Tests x alone. Columns are half-open, so a shared edge belongs to the right one: with scrollX 30
// and widths 50 and 80, x = 20 gives column 1.
int ColumnAt(const ListView& lv, POINT pt) {
    int x = -lv.scrollX;
    for (size_t c = 0; c < lv.columns.size(); ++c) {
        int right = x + lv.columns[c].width;
        if (pt.x >= x && pt.x < right) {
            return static_cast<int>(c);
        }
        x = right;
    }
    return -1;
}

// The rectangle isn't clipped, so a row scrolled out of view gets coordinates outside the rows'
// area. For a bad index, out is left untouched.
bool ItemRectOf(const ListView& lv, int index, int part, RECT* out) {
    if (index < 0 || index >= ItemCount(lv)) {
        return false;
    }
    ListLayout layout = ComputeLayout(lv);
    RECT r;
    r.top = layout.rows.top + (index - lv.top) * layout.rowHeight;
    r.bottom = r.top + layout.rowHeight;
    r.left = -lv.scrollX;
    r.right = r.left + TotalWidth(lv);
    int labelRight = r.left + (lv.columns.empty() ? 0 : lv.columns[0].width);
    int iconWidth = 0;
    int iconHeight = 0;
    if (lv.images[LVSIL_SMALL]) {
        ImageList_GetIconSize(lv.images[LVSIL_SMALL], &iconWidth, &iconHeight);
    }
    int iconRight = r.left + (iconWidth > 0 ? iconWidth + Scaled(2, ScreenDpi()) : 0);
    switch (part) {
    case LVIR_ICON: r.right = iconRight; break;
    case LVIR_LABEL:
        r.left = iconRight;
        r.right = labelRight;
        break;
    default: break;
    }
    *out = r;
    return true;
}

} // namespace kv::controls
