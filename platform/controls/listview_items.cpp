// List view rows: cell texts and images (asked of the parent for callback
// cells), item states with their LVN_ITEMCHANGED notices, and the walk of
// LVM_GETNEXTITEM.
#include "platform/controls/listview.h"

#include <algorithm>
#include <utility>

namespace kv::controls {

namespace {

// In characters, terminator included, so an answer written into the buffer holds at most 1023. A
// parent that points pszText at its own string is not bound by it.
const int kAnswerCapacity = 1024;

bool ValidIndex(const ListView& lv, int index) {
    return index >= 0 && index < ItemCount(lv);
}

// Column n is slot n - 1. With two other cells, subItem 2 gives slot 1 and subItem 3 gives null,
// meaning no cell has been set there.
const ListCell* CellOf(const ListItem& item, int subItem) {
    if (subItem == 0) {
        return &item.label;
    }
    size_t slot = static_cast<size_t>(subItem - 1);
    return slot < item.others.size() ? &item.others[slot] : nullptr;
}

// A flag that is not given sets no condition, so flags of 0 match any row.
bool Matches(UINT state, UINT flags) {
    if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) {
        return false;
    }
    if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) {
        return false;
    }
    return true;
}

void InvalidateRow(ListView& lv, int index) {
    RECT r;
    // With redrawing off nothing is invalidated here; WM_SETREDRAW invalidates the whole client
    // area when it is turned on again.
    if (lv.redraw && ItemRectOf(lv, index, LVIR_BOUNDS, &r)) {
        RECT client;
        GetClientRect(lv.hwnd, &client);
        // Widened to the full client width, so the strip does not depend on the column widths or
        // the horizontal scroll.
        r.left = client.left;
        r.right = client.right;
        InvalidateRect(lv.hwnd, &r, FALSE);
    }
}

} // namespace

ListCell& OtherCell(const ListView& lv, ListItem& item, int subItem) {
    // subItem must be 1 or more, since 0 would wrap to a huge slot. The returned reference holds
    // until the row's cells grow again.
    size_t slot = static_cast<size_t>(subItem - 1);
    if (item.others.size() <= slot) {
        // Room for every column at once, so that a row filled column by
        // column grows its cells once; past the columns, twice the room.
        size_t columns = lv.columns.size() > 1 ? lv.columns.size() - 1 : 0;
        // With 5 columns, a first write to subItem 2 needs 2 cells but reserves 4. A later write
        // to subItem 5 needs 5, more than the 4 there, and reserves max(5, 8) = 8.
        size_t room = std::max(slot + 1, columns);
        if (room > item.others.capacity())
            item.others.reserve(std::max(room, 2 * item.others.capacity()));
        item.others.resize(slot + 1);
    }
    return item.others[slot];
}

// The index must be valid on entry, as the row is read without a check. The row is not read after
// the notice, so the parent may change the list while answering.
DisplayAnswer AskParent(ListView& lv, int index, int subItem, UINT mask, int unansweredImage) {
    WCHAR answer[kAnswerCapacity];
    answer[0] = 0;
    NMLVDISPINFOW info{};
    info.item.mask = mask;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.state = lv.items[static_cast<size_t>(index)].state;
    info.item.lParam = lv.items[static_cast<size_t>(index)].param;
    info.item.pszText = answer;
    info.item.cchTextMax = kAnswerCapacity;
    info.item.iImage = unansweredImage;
    NotifyParent(lv.hwnd, LVN_GETDISPINFOW, &info.hdr);
    // Ends the buffer even if the parent filled it without a terminator.
    answer[kAnswerCapacity - 1] = 0;
    DisplayAnswer got;
    // The parent may have pointed pszText at its own string, so the text is read through the
    // pointer and copied at once. The callback marker is not a readable string and counts as no
    // answer.
    if ((mask & LVIF_TEXT) && info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKW) {
        got.text = info.item.pszText;
    }
    got.image = info.item.iImage;
    got.keep = (info.item.mask & LVIF_DI_SETITEM) != 0;
    return got;
}

void AskDisplayInfo(ListView& lv, int index, int subItem, UINT mask, std::u16string* text,
                    int* image) {
    if (!ValidIndex(lv, index)) {
        return;
    }
    unsigned generation = lv.generation;
    DisplayAnswer got = AskParent(lv, index, subItem, mask, 0);
    if (image && (mask & LVIF_IMAGE)) {
        *image = got.image;
    }
    // The answer is stored only if the same rows are still there after the parent's handler has
    // run; otherwise index could name another row.
    bool keep = got.keep && !lv.destroyed && generation == lv.generation && ValidIndex(lv, index);
    if (keep) {
        ListItem& item = lv.items[static_cast<size_t>(index)];
        if (mask & LVIF_TEXT) {
            if (subItem == 0) {
                item.label = ListCell(got.text);
            } else {
                OtherCell(lv, item, subItem) = ListCell(got.text);
            }
        }
        if ((mask & LVIF_IMAGE) && subItem == 0) {
            item.image = got.image;
        }
    }
    // Done last because it moves the text out of got, which the cell stored above still had to
    // copy. The caller gets the answer whether or not it was kept.
    if (text && (mask & LVIF_TEXT)) {
        *text = std::move(got.text);
    }
}

// The pointer leads into the row itself, so it must be used before anything changes the list or
// asks the parent.
const ListCell* StoredCell(const ListView& lv, int index, int subItem) {
    if (!ValidIndex(lv, index) || subItem < 0) {
        return nullptr;
    }
    const ListCell* cell = CellOf(lv.items[static_cast<size_t>(index)], subItem);
    return cell && !cell->Callback() ? cell : nullptr;
}

std::u16string CellText(ListView& lv, int index, int subItem) {
    if (!ValidIndex(lv, index) || subItem < 0) {
        return {};
    }
    if (const ListCell* cell = StoredCell(lv, index, subItem)) {
        return cell->Text();
    }
    std::u16string text;
    AskDisplayInfo(lv, index, subItem, LVIF_TEXT, &text, nullptr);
    return text;
}

int ItemImage(ListView& lv, int index) {
    if (!ValidIndex(lv, index)) {
        return -1;
    }
    int image = lv.items[static_cast<size_t>(index)].image;
    if (image != I_IMAGECALLBACK) {
        return image;
    }
    image = -1;
    // If the parent leaves the image alone the result is 0, the value AskDisplayInfo puts into the
    // question.
    AskDisplayInfo(lv, index, 0, LVIF_IMAGE, nullptr, &image);
    return image;
}

int NextItem(const ListView& lv, int start, UINT flags) {
    int count = ItemCount(lv);
    if (flags & LVNI_ABOVE) {
        // Walks upward and leaves out start itself; a negative start begins at the last row. With
        // rows 1 and 3 selected, LVNI_ABOVE and LVNI_SELECTED from 3 find 1.
        for (int i = (start < 0 ? count : start) - 1; i >= 0; --i) {
            if (Matches(lv.items[static_cast<size_t>(i)].state, flags)) {
                return i;
            }
        }
        return -1;
    }
    for (int i = start < 0 ? 0 : start + 1; i < count; ++i) {
        if (Matches(lv.items[static_cast<size_t>(i)].state, flags)) {
            return i;
        }
    }
    return -1;
}

// Takes focus or single selection from the other rows first, then changes this one, so the parent
// hears of the loss before the gain. The inner calls only clear bits, so they do not start this
// exchange again.
void SetItemState(ListView& lv, int index, UINT state, UINT mask) {
    if (!ValidIndex(lv, index)) {
        return;
    }
    unsigned generation = lv.generation;
    UINT old = lv.items[static_cast<size_t>(index)].state;
    // Bits outside mask stay. A selected row (2) given state 1 under mask 3 becomes 1, focused and
    // no longer selected.
    UINT wanted = (old & ~mask) | (state & mask);
    if (wanted == old) {
        return;
    }
    // One focused row; one selected row under LVS_SINGLESEL.
    if ((wanted & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
        int focused = NextItem(lv, -1, LVNI_FOCUSED);
        if (focused >= 0 && focused != index) {
            SetItemState(lv, focused, 0, LVIS_FOCUSED);
        }
    }
    if ((ListStyle(lv) & LVS_SINGLESEL) && (wanted & LVIS_SELECTED) && !(old & LVIS_SELECTED)) {
        for (int other = NextItem(lv, -1, LVNI_SELECTED);
             other >= 0 && !lv.destroyed && generation == lv.generation;
             other = NextItem(lv, other, LVNI_SELECTED)) {
            if (other != index) {
                SetItemState(lv, other, 0, LVIS_SELECTED);
            }
        }
    }
    // The notices sent for the other rows ran the parent's handler, so the list and the index are
    // checked again before the row is touched.
    if (lv.destroyed || generation != lv.generation || !ValidIndex(lv, index)) {
        return;
    }
    ListItem& item = lv.items[static_cast<size_t>(index)];
    // Read again because that handler may have changed this very row; the notice then reports the
    // real change, or none is sent.
    old = item.state;
    item.state = (old & ~mask) | (state & mask);
    if (item.state == old) {
        return;
    }
    InvalidateRow(lv, index);
    NMLISTVIEW notice{};
    notice.iItem = index;
    notice.iSubItem = 0;
    notice.uNewState = item.state;
    notice.uOldState = old;
    notice.uChanged = LVIF_STATE;
    notice.lParam = item.param;
    // Sent after the state is stored, so a parent that queries the row sees the new value, and
    // last, so nothing here relies on the list afterwards.
    NotifyParent(lv.hwnd, LVN_ITEMCHANGED, &notice.hdr);
}

} // namespace kv::controls
