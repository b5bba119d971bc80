// Stylus and keys on the list view: a tap selects the row alone and focuses
// it (with Ctrl held it toggles the row instead), the scroll bars follow the
// stylus, and the keys move the focus after LVN_KEYDOWN has been sent.
#include "platform/controls/listview.h"

namespace kv::controls {

namespace {

// A negative GetKeyState result means the key is down, so Ctrl counts whether the message flags or
// the keyboard state report it.
bool ControlHeld(WPARAM keys) {
    return (keys & MK_CONTROL) || GetKeyState(VK_CONTROL) < 0;
}

// Takes the states of mask off every row but keep, one notice per row;
// stops when the rows change.
bool ClearOthers(ListView& lv, int keep, UINT mask) {
    // Each change below sends LVN_ITEMCHANGED, and the parent may add, remove or reorder rows or
    // destroy the window while handling it. The generation taken here shows that afterwards.
    unsigned generation = lv.generation;
    for (int i = 0; i < ItemCount(lv); ++i) {
        if (i != keep && (lv.items[static_cast<size_t>(i)].state & mask)) {
            SetItemState(lv, i, 0, mask);
        }
        // False tells the caller that its own row index may now name another row, so it must not
        // go on using it.
        if (lv.destroyed || generation != lv.generation) {
            return false;
        }
    }
    return true;
}

// Selects and focuses index alone.
void SelectOnly(ListView& lv, int index) {
    // The other rows are cleared first, so their notices go out before the one for index. If the
    // rows changed meanwhile, index is left alone.
    if (ClearOthers(lv, index, LVIS_SELECTED | LVIS_FOCUSED)) {
        SetItemState(lv, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// Adds index to the selection or takes it out, and focuses it.
void ToggleSelection(ListView& lv, int index) {
    bool selected = lv.items[static_cast<size_t>(index)].state & LVIS_SELECTED;
    // Only selecting under LVS_SINGLESEL needs the others cleared here. Otherwise the other
    // selected rows stay, and SetItemState moves the focus by itself.
    if (!selected && (ListStyle(lv) & LVS_SINGLESEL) &&
        !ClearOthers(lv, index, LVIS_SELECTED | LVIS_FOCUSED)) {
        return;
    }
    // The mask names both bits, so a selected row ends with the focus alone and an unselected one
    // with both.
    SetItemState(lv, index, selected ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED,
                 LVIS_SELECTED | LVIS_FOCUSED);
}

void SendClick(ListView& lv, UINT code, int item, int subItem) {
    NMITEMACTIVATE notice{};
    notice.iItem = item;
    notice.iSubItem = subItem;
    notice.ptAction = lv.pressPoint;
    notice.uKeyFlags = lv.pressKeys;
    // A tap below the last row arrives with item -1 and is still reported, with state and param
    // left at zero.
    if (item >= 0 && item < ItemCount(lv)) {
        notice.uNewState = lv.items[static_cast<size_t>(item)].state;
        notice.uOldState = notice.uNewState;
        notice.lParam = lv.items[static_cast<size_t>(item)].param;
    }
    NotifyParent(lv.hwnd, code, &notice.hdr);
}

} // namespace

LRESULT StylusDown(ListView& lv, WPARAM keys, POINT pt) {
    // SetFocus delivers its messages before it returns, and their handlers may destroy the window.
    // The layout is computed only afterwards, from whatever they left.
    if (GetFocus() != lv.hwnd) {
        SetFocus(lv.hwnd);
        if (lv.destroyed) {
            return 0;
        }
    }
    ListLayout layout = ComputeLayout(lv);
    if (layout.hasVertical && PtInRect(&layout.vertical.rect, pt)) {
        lv.press = kPressVertical;
        SetCapture(lv.hwnd);
        // The vertical bar counts rows, so an arrow press moves by 1. The horizontal bar counts
        // pixels, so there it moves by one row height.
        ScrollTo(lv, ScrollPress(lv.drag, layout.vertical, pt, 1), lv.scrollX);
        return 0;
    }
    if (layout.hasHorizontal && PtInRect(&layout.horizontal.rect, pt)) {
        lv.press = kPressHorizontal;
        SetCapture(lv.hwnd);
        ScrollTo(lv, lv.top, ScrollPress(lv.drag, layout.horizontal, pt, layout.rowHeight));
        return 0;
    }
    if (!PtInRect(&layout.rows, pt)) {
        return 0;
    }
    // The press is recorded before any selection notice goes out, because StylusUp reports from
    // these fields.
    lv.press = kPressRows;
    lv.pressItem = RowAt(lv, layout, pt);
    lv.pressSubItem = lv.pressItem >= 0 ? ColumnAt(lv, pt) : -1;
    lv.pressPoint = pt;
    bool control = ControlHeld(keys);
    lv.pressKeys = control ? LVKF_CONTROL : 0;
    SetCapture(lv.hwnd);
    unsigned generation = lv.generation;
    if (lv.pressItem < 0) {
        // A plain tap on empty space drops the selection but leaves the focus, since the mask
        // holds LVIS_SELECTED alone.
        if (!control) {
            ClearOthers(lv, -1, LVIS_SELECTED);
        }
    } else if (control) {
        ToggleSelection(lv, lv.pressItem);
    } else {
        SelectOnly(lv, lv.pressItem);
    }
    if (!lv.destroyed && generation != lv.generation) {
        lv.pressItem = -1; // the row tapped is gone
    }
    return 0;
}

LRESULT StylusMove(ListView& lv, POINT pt) {
    // The layout is taken afresh for each move, so a bar that has vanished since the press no
    // longer scrolls.
    ListLayout layout = ComputeLayout(lv);
    if (lv.press == kPressVertical && layout.hasVertical) {
        ScrollTo(lv, ScrollMove(lv.drag, layout.vertical, pt), lv.scrollX);
    } else if (lv.press == kPressHorizontal && layout.hasHorizontal) {
        ScrollTo(lv, lv.top, ScrollMove(lv.drag, layout.horizontal, pt));
    }
    return 0;
}

LRESULT StylusUp(ListView& lv, POINT) {
    ListPress press = lv.press;
    // Cleared before ReleaseCapture and the notices, which can run other handlers that would
    // otherwise still see a press in progress.
    lv.press = kPressNone;
    if (GetCapture() == lv.hwnd) {
        ReleaseCapture();
    }
    if (press != kPressRows || lv.destroyed) {
        return 0;
    }
    unsigned generation = lv.generation;
    int item = lv.pressItem;
    SendClick(lv, NM_CLICK, item, lv.pressSubItem);
    bool oneClick = lv.exStyle & LVS_EX_ONECLICKACTIVATE;
    // The parent may have changed the rows during NM_CLICK, so activation follows only when item
    // still names the row that was tapped.
    if (oneClick && item >= 0 && !lv.destroyed && generation == lv.generation &&
        item < ItemCount(lv)) {
        SendClick(lv, LVN_ITEMACTIVATE, item, lv.pressSubItem);
    }
    return 0;
}

LRESULT KeyDown(ListView& lv, WPARAM vk) {
    NMLVKEYDOWN notice{};
    notice.wVKey = static_cast<WORD>(vk);
    notice.flags = 0;
    NotifyParent(lv.hwnd, LVN_KEYDOWN, &notice.hdr);
    if (lv.destroyed) {
        return 0;
    }
    // Read after LVN_KEYDOWN, since the parent may have changed the rows or the focus while
    // handling it.
    int count = ItemCount(lv);
    if (count == 0) {
        return 0;
    }
    int focus = NextItem(lv, -1, LVNI_FOCUSED);
    ListLayout layout = ComputeLayout(lv);
    // A page key moves one row less than fits: with 10 whole rows visible the focus moves 9. It
    // moves at least 1.
    int page = layout.perPage > 1 ? layout.perPage - 1 : 1;
    int target = -1;
    switch (vk) {
    case VK_UP: target = focus < 0 ? 0 : focus - 1; break;
    case VK_DOWN: target = focus < 0 ? 0 : focus + 1; break;
    case VK_PRIOR: target = focus < 0 ? 0 : focus - page; break;
    case VK_NEXT: target = focus < 0 ? 0 : focus + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_LEFT: ScrollTo(lv, lv.top, lv.scrollX - layout.rowHeight); return 0;
    case VK_RIGHT: ScrollTo(lv, lv.top, lv.scrollX + layout.rowHeight); return 0;
    case VK_SPACE:
        if (focus >= 0) {
            if (GetKeyState(VK_CONTROL) < 0) {
                ToggleSelection(lv, focus);
            } else {
                SelectOnly(lv, focus);
            }
        }
        return 0;
    default: return 0;
    }
    // Page down from row 95 of 100 by 9 gives 104 and lands on 99; up from row 0 gives -1 and
    // stays on 0.
    target = target < 0 ? 0 : (target >= count ? count - 1 : target);
    if (GetKeyState(VK_CONTROL) < 0) {
        // With Ctrl only the focus moves and the selection stays, so that Ctrl with space can then
        // toggle the focused row.
        SetItemState(lv, target, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        SelectOnly(lv, target);
    }
    if (!lv.destroyed) {
        EnsureVisible(lv, target, false);
    }
    return 0;
}

} // namespace kv::controls
