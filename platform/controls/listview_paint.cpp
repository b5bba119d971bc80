// Drawing of the list view: only the rows and columns that the update
// region shows are drawn, so only their callback cells are asked for. A
// cell's text is laid out in its whole cell, wherever the scroll puts it;
// the scroll bars, drawn last, cover what runs under them.
#include "platform/controls/listview.h"

namespace kv::controls {

namespace {

UINT Alignment(int format) {
    switch (format & (LVCFMT_RIGHT | LVCFMT_CENTER)) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

bool Overlaps(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

struct RowPaint {
    HDC dc;
    RECT paint;    // update region's bounds
    RECT rows;     // the rows' area
    int iconWidth; // 0 without a small image list
    int iconHeight;
    int pad;
};

// Draws column 0 of a row: the small icon and the label. A callback label
// and a callback image are asked for in one request.
void PaintLabel(ListView& lv, const RowPaint& rp, int index, RECT cell) {
    const ListItem& item = lv.items[static_cast<size_t>(index)];
    bool wantImage = item.image == I_IMAGECALLBACK && rp.iconWidth > 0;
    UINT mask = (item.label.Callback() ? LVIF_TEXT : 0u) | (wantImage ? LVIF_IMAGE : 0u);
    std::u16string text = item.label.Text();
    int image = item.image;
    if (mask) {
        AskDisplayInfo(lv, index, 0, mask, &text, &image);
    }
    int x = cell.left + rp.pad;
    if (rp.iconWidth > 0) {
        if (image >= 0) {
            int y = cell.top + (cell.bottom - cell.top - rp.iconHeight) / 2;
            ImageList_Draw(lv.images[LVSIL_SMALL], image, rp.dc, x, y, ILD_TRANSPARENT);
        }
        x += rp.iconWidth + rp.pad;
    }
    RECT textRect = cell;
    textRect.left = x;
    textRect.right -= rp.pad;
    DrawCellText(rp.dc, text, textRect, Alignment(lv.columns.empty() ? 0 : lv.columns[0].format));
}

void PaintRow(ListView& lv, const RowPaint& rp, int index, RECT row, bool showSelection,
              bool hasFocus) {
    UINT state = lv.items[static_cast<size_t>(index)].state;
    bool selected = (state & LVIS_SELECTED) && showSelection;
    RECT band = row;
    band.left = -lv.scrollX;
    band.right = band.left + TotalWidth(lv);
    IntersectRect(&band, &band, &rp.rows);
    if (selected && !IsRectEmpty(&band)) {
        FillRect(rp.dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(rp.dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    int x = -lv.scrollX;
    unsigned generation = lv.generation;
    for (size_t c = 0; c < lv.columns.size(); ++c) {
        RECT cell{x, row.top, x + lv.columns[c].width, row.bottom};
        x = cell.right;
        if (cell.right <= rp.rows.left || cell.left >= rp.rows.right || !Overlaps(cell, rp.paint)) {
            continue;
        }
        if (c == 0) {
            PaintLabel(lv, rp, index, cell);
        } else {
            RECT textRect{cell.left + rp.pad, cell.top, cell.right - rp.pad, cell.bottom};
            std::u16string text = CellText(lv, index, static_cast<int>(c));
            DrawCellText(rp.dc, text, textRect, Alignment(lv.columns[c].format));
        }
        if (lv.destroyed || generation != lv.generation) {
            return; // the parent changed the rows while answering
        }
    }
    if ((state & LVIS_FOCUSED) && hasFocus && !IsRectEmpty(&band)) {
        DrawFocusRect(rp.dc, &band);
    }
}

} // namespace

void PaintList(ListView& lv) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(lv.hwnd, &ps);
    if (!dc) {
        return;
    }
    if (!lv.redraw) {
        EndPaint(lv.hwnd, &ps);
        return;
    }
    ListLayout layout = ComputeLayout(lv);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(lv.font));
    SetBkMode(dc, TRANSPARENT);
    HBRUSH ownBrush = lv.background == CLR_DEFAULT || lv.background == CLR_NONE
                          ? nullptr
                          : CreateSolidBrush(lv.background);
    HBRUSH background = ownBrush ? ownBrush : GetSysColorBrush(COLOR_WINDOW);
    RECT fill;
    if (IntersectRect(&fill, &layout.rows, &ps.rcPaint)) {
        FillRect(dc, &fill, background);
    }
    RowPaint rp{dc, ps.rcPaint, layout.rows, 0, 0, Scaled(2, ScreenDpi())};
    if (lv.images[LVSIL_SMALL]) {
        ImageList_GetIconSize(lv.images[LVSIL_SMALL], &rp.iconWidth, &rp.iconHeight);
    }
    bool hasFocus = GetFocus() == lv.hwnd;
    bool showSelection = hasFocus || (ListStyle(lv) & LVS_SHOWSELALWAYS);
    unsigned generation = lv.generation;
    for (int index = lv.top; index < ItemCount(lv); ++index) {
        RECT row{layout.rows.left, layout.rows.top + (index - lv.top) * layout.rowHeight,
                 layout.rows.right, 0};
        if (row.top >= layout.rows.bottom) {
            break;
        }
        row.bottom = row.top + layout.rowHeight;
        if (!Overlaps(row, ps.rcPaint)) {
            continue;
        }
        PaintRow(lv, rp, index, row, showSelection, hasFocus);
        if (lv.destroyed || generation != lv.generation) {
            break;
        }
    }
    if (!lv.destroyed) {
        // Only where asked: a repainted row leaves the bars as they are.
        if (layout.hasVertical && Overlaps(layout.vertical.rect, ps.rcPaint)) {
            DrawScrollBar(dc, layout.vertical);
        }
        if (layout.hasHorizontal && Overlaps(layout.horizontal.rect, ps.rcPaint)) {
            DrawScrollBar(dc, layout.horizontal);
        }
        RECT corner{layout.rows.right, layout.rows.bottom, layout.vertical.rect.right,
                    layout.horizontal.rect.bottom};
        if (layout.hasVertical && layout.hasHorizontal && Overlaps(corner, ps.rcPaint)) {
            FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
        }
    }
    SelectObject(dc, oldFont);
    if (ownBrush) {
        DeleteObject(ownBrush);
    }
    EndPaint(lv.hwnd, &ps);
}

} // namespace kv::controls
