// List view (SysListView32) in report view: the window procedure and its
// messages. Rows, layout, drawing, input and sorting are in listview_*.cpp.
// Left out: the icon, small-icon and list views (LVS_ICON, LVS_SMALLICON,
// LVS_LIST), label editing (LVS_EDITLABELS, LVM_EDITLABEL), virtual lists
// (LVS_OWNERDATA), check boxes, grid lines, drag and drop (LVN_BEGINDRAG),
// groups, tooltips, LVM_HITTEST, LVM_SUBITEMHITTEST, LVM_FINDITEM,
// LVM_GETSTRINGWIDTH, LVM_ARRANGE, and the notices NM_DBLCLK, NM_RCLICK,
// LVN_INSERTITEM, LVN_DELETEITEM and LVN_BEGINLABELEDIT.
#include "platform/controls/listview.h"
#include "win32/internal/memory_reserve.h"

#include "win32/internal/dump.h"
#include "win32/internal/shell_queries.h"

#include <algorithm>
#include <utility>

namespace kv::controls {

namespace {

// LPSTR_TEXTCALLBACKW is a marker value, not a string, so it is compared before the pointer is
// read. It gives a default ListCell, the kind whose text is asked of the parent, while a null
// pointer gives an empty text that the list holds itself.
ListCell CellFrom(LPCWSTR text) {
    if (text == LPSTR_TEXTCALLBACKW) {
        return ListCell();
    }
    return ListCell(text ? std::u16string_view(text) : std::u16string_view());
}

// Heap bytes of the cell CellFrom(text) makes; the headroom is asked for
// what each step may take.
size_t CellBytes(LPCWSTR text) {
    // The marker and null carry no characters to measure, so both must be turned away before
    // HeapBytes reads the text.
    if (text == LPSTR_TEXTCALLBACKW || text == nullptr) {
        return 0;
    }
    return ListCell::HeapBytes(text);
}

// The index is unsigned, so a negative row number cast to WPARAM becomes huge and fails this one
// test.
bool ValidIndex(const ListView& lv, WPARAM index) {
    return index < lv.items.size();
}

// False, the cell unchanged, when the memory for the text cannot be had.
bool SetCell(ListView& lv, int index, int subItem, LPCWSTR text) {
    ListItem& item = lv.items[static_cast<size_t>(index)];
    // Extra room is counted when the row's others vector is too short for subItem and OtherCell
    // will have to grow it. With 4 columns, subItem 2 and no other cells yet, that is (4 + 2 * 2)
    // = 8 cells; column 0 lives in label and adds nothing.
    size_t cells = subItem > 0 && item.others.size() < static_cast<size_t>(subItem)
                       ? (lv.columns.size() + 2 * static_cast<size_t>(subItem)) * sizeof(ListCell)
                       : 0;
    bool stored = kv::crt::Grown(CellBytes(text) + cells, [&] {
        ListCell cell = CellFrom(text);
        if (subItem == 0) {
            item.label = std::move(cell);
        } else {
            OtherCell(lv, item, subItem) = std::move(cell);
        }
    });
    Repaint(lv);
    return stored;
}

// Translates just the fields named in in.mask, so an HDM_SETITEMW built from it leaves the
// header's other settings alone. The text pointer is borrowed from the caller and has to stay
// valid until the header message has been sent.
void HeaderItemFrom(const LVCOLUMNW& in, HDITEMW& out) {
    out = {};
    if (in.mask & LVCF_TEXT) {
        out.mask |= HDI_TEXT;
        out.pszText = in.pszText;
    }
    if (in.mask & LVCF_WIDTH) {
        out.mask |= HDI_WIDTH;
        out.cxy = in.cx;
    }
    if (in.mask & LVCF_FMT) {
        out.mask |= HDI_FORMAT;
        // The alignment bits have the same values in LVCFMT_ and HDF_, so they pass through as
        // they are. HDF_STRING is added because the header draws the caption text only with it.
        out.fmt = (in.fmt & (LVCFMT_RIGHT | LVCFMT_CENTER)) | HDF_STRING;
    }
}

// Fields outside in.mask keep their value, which lets InsertColumn start from defaults and
// SetColumn change one property at a time.
void ApplyColumn(ListColumn& column, const LVCOLUMNW& in) {
    if (in.mask & LVCF_TEXT) {
        column.text = TextOf(in.pszText);
    }
    if (in.mask & LVCF_WIDTH) {
        // A negative width is stored as 0, so that sums of column widths never shrink because of a
        // column.
        column.width = in.cx > 0 ? in.cx : 0;
    }
    if (in.mask & LVCF_FMT) {
        column.format = in.fmt;
    }
    if (in.mask & LVCF_SUBITEM) {
        column.subItem = in.iSubItem;
    }
}

// Returns the place the column really took, or -1 for a null description. The record is changed
// first and the header child second, since both must hold the same columns in the same order.
LRESULT InsertColumn(ListView& lv, WPARAM where, const LVCOLUMNW* in) {
    if (!in) {
        return -1;
    }
    // A place past the end appends: with 3 columns, 9 becomes 3. Since where is unsigned, -1 also
    // lands at the end.
    size_t index = where > lv.columns.size() ? lv.columns.size() : where;
    ListColumn column;
    // The default is set before ApplyColumn runs, so an LVCF_SUBITEM value from the caller
    // replaces it.
    column.subItem = static_cast<int>(index);
    ApplyColumn(column, *in);
    lv.columns.insert(lv.columns.begin() + static_cast<std::ptrdiff_t>(index), column);
    if (lv.header) {
        HDITEMW item;
        HeaderItemFrom(*in, item);
        // Width and format are sent even when the caller left them out, and are taken from the
        // finished column. A width of -5, stored as 0, therefore reaches the header as 0 too.
        item.mask |= HDI_WIDTH | HDI_FORMAT;
        item.cxy = column.width;
        item.fmt = (column.format & (LVCFMT_RIGHT | LVCFMT_CENTER)) | HDF_STRING;
        SendMessageW(lv.header, HDM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
    }
    ClampScroll(lv);
    Repaint(lv);
    return static_cast<LRESULT>(index);
}

// Sends the header the same masked fields that the record takes. The scroll is clamped afterwards
// because a narrower column can leave scrollX beyond the new total width.
LRESULT SetColumn(ListView& lv, WPARAM index, const LVCOLUMNW* in) {
    if (!in || index >= lv.columns.size()) {
        return FALSE;
    }
    ApplyColumn(lv.columns[index], *in);
    if (lv.header) {
        HDITEMW item;
        HeaderItemFrom(*in, item);
        SendMessageW(lv.header, HDM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
    }
    ClampScroll(lv);
    Repaint(lv);
    return TRUE;
}

// The caller's mask is the request: a field it does not name is left untouched, and text is cut to
// cchTextMax.
LRESULT GetColumn(const ListView& lv, WPARAM index, LVCOLUMNW* out) {
    if (!out || index >= lv.columns.size()) {
        return FALSE;
    }
    const ListColumn& column = lv.columns[index];
    if (out->mask & LVCF_TEXT) {
        CopyBounded(out->pszText, out->cchTextMax, column.text);
    }
    if (out->mask & LVCF_WIDTH) {
        out->cx = column.width;
    }
    if (out->mask & LVCF_FMT) {
        out->fmt = column.format;
    }
    if (out->mask & LVCF_SUBITEM) {
        out->iSubItem = column.subItem;
    }
    return TRUE;
}

LRESULT SetColumnWidth(ListView& lv, WPARAM index, int width) {
    // Negative widths are refused here, which includes LVSCW_AUTOSIZE (-1) and
    // LVSCW_AUTOSIZE_USEHEADER (-2). They would otherwise be stored as 0 by ApplyColumn.
    if (index >= lv.columns.size() || width < 0) {
        return FALSE;
    }
    LVCOLUMNW in{};
    in.mask = LVCF_WIDTH;
    in.cx = width;
    return SetColumn(lv, index, &in);
}

LRESULT DeleteColumn(ListView& lv, WPARAM index) {
    // Column 0 cannot be deleted: its cells are the rows' labels, which have no slot in others
    // that could be erased.
    if (index >= lv.columns.size() || index == 0) {
        return FALSE;
    }
    lv.columns.erase(lv.columns.begin() + static_cast<std::ptrdiff_t>(index));
    for (ListItem& item : lv.items) {
        // Column n sits in slot n - 1, so deleting column 2 erases slot 1 and the later cells move
        // down one. A row with fewer cells has nothing stored for this column and is left as it
        // is.
        if (index - 1 < item.others.size()) {
            item.others.erase(item.others.begin() + static_cast<std::ptrdiff_t>(index - 1));
        }
    }
    if (lv.header) {
        SendMessageW(lv.header, HDM_DELETEITEM, index, 0);
    }
    ClampScroll(lv);
    Repaint(lv);
    return TRUE;
}

// Builds the text and makes room before it touches the other rows, so a failure returns -1 with
// the rows unchanged. On success it returns the index where the row went, which may differ from
// the one asked for.
LRESULT InsertItem(ListView& lv, const LVITEMW* in) {
    if (!in || in->iSubItem != 0) {
        return -1;
    }
    // A negative index or one past the end appends: in a list of 3 rows, -1 and 7 both become 3.
    size_t index = in->iItem < 0 || static_cast<size_t>(in->iItem) > lv.items.size()
                       ? lv.items.size()
                       : static_cast<size_t>(in->iItem);
    // Without LVIF_TEXT the label stays an empty text held by the list, not a callback cell.
    ListCell label{std::u16string_view()};
    // A row whose text cannot be stored is not inserted.
    if ((in->mask & LVIF_TEXT) &&
        !kv::crt::Grown(CellBytes(in->pszText), [&] { label = CellFrom(in->pszText); })) {
        return -1;
    }
    // A full vector moves its rows into one about twice as large.
    size_t rows =
        lv.items.size() < lv.items.capacity() ? 0 : (2 * lv.items.size() + 1) * sizeof(ListItem);
    if (!kv::crt::Grown(rows, [&] {
            lv.items.emplace(lv.items.begin() + static_cast<std::ptrdiff_t>(index));
        })) {
        return -1;
    }
    ListItem& item = lv.items[index];
    item.label = std::move(label);
    if (in->mask & LVIF_IMAGE) {
        item.image = in->iImage;
    }
    if (in->mask & LVIF_PARAM) {
        item.param = in->lParam;
    }
    // Only bits present in both state and stateMask count. They are written directly rather than
    // through SetItemState, so an insert sends no LVN_ITEMCHANGED, neither for this row nor for
    // those that lose a bit below.
    UINT state = (in->mask & LVIF_STATE) ? (in->state & in->stateMask) : 0;
    item.state = state;
    // The new row takes the focus or the single selection from the others.
    UINT taken = state & LVIS_FOCUSED;
    if ((state & LVIS_SELECTED) && (ListStyle(lv) & LVS_SINGLESEL)) {
        taken |= LVIS_SELECTED;
    }
    // The new row is skipped because it already carries the bits being taken. When it asks for
    // neither focus nor single selection, taken is 0 and the loop does not run.
    for (size_t i = 0; taken != 0 && i < lv.items.size(); ++i) {
        if (i != index) {
            lv.items[i].state &= ~taken;
        }
    }
    ++lv.generation; // more rows never put the scroll position out of range
    Repaint(lv);
    return static_cast<LRESULT>(index);
}

LRESULT DeleteItem(ListView& lv, WPARAM index) {
    if (!ValidIndex(lv, index)) {
        return FALSE;
    }
    lv.items.erase(lv.items.begin() + static_cast<std::ptrdiff_t>(index));
    // Loops that call out to the parent compare this counter to learn that their row indexes no
    // longer hold.
    ++lv.generation;
    // The remembered press row is an index, and after the erase it could name a different row.
    lv.pressItem = -1;
    ClampScroll(lv);
    Repaint(lv);
    return TRUE;
}

LRESULT DeleteAllItems(ListView& lv) {
    lv.items.clear();
    ++lv.generation;
    lv.pressItem = -1;
    lv.top = 0;
    ClampScroll(lv);
    Repaint(lv);
    return TRUE;
}

LRESULT GetItemText(ListView& lv, WPARAM index, LVITEMW* io) {
    if (!io) {
        return 0;
    }
    // A bad row still empties the caller's buffer, so the caller does not read old contents as the
    // answer.
    if (!ValidIndex(lv, index)) {
        CopyBounded(io->pszText, io->cchTextMax, std::u16string());
        return 0;
    }
    // Text the list holds is copied straight from the cell without a temporary string. Callback
    // cells and columns past the row's cells fall through to CellText, which asks the parent.
    if (const ListCell* cell = StoredCell(lv, static_cast<int>(index), io->iSubItem)) {
        return CopyBounded(io->pszText, io->cchTextMax, cell->View());
    }
    std::u16string text = CellText(lv, static_cast<int>(index), io->iSubItem);
    return CopyBounded(io->pszText, io->cchTextMax, text);
}

// The mask of the item is not consulted: the message itself means text. Subitem 0 sets the label,
// higher ones a cell in others.
LRESULT SetItemText(ListView& lv, WPARAM index, const LVITEMW* in) {
    if (!in || !ValidIndex(lv, index) || in->iSubItem < 0) {
        return FALSE;
    }
    return SetCell(lv, static_cast<int>(index), in->iSubItem, in->pszText) ? TRUE : FALSE;
}

// Collects what the row holds, then asks the parent once for whatever is left to a callback. The
// row is not read again after that question, because the parent's handler may insert or delete
// rows.
LRESULT GetItem(ListView& lv, LVITEMW* io) {
    if (!io || io->iItem < 0 || !ValidIndex(lv, static_cast<WPARAM>(io->iItem)) ||
        io->iSubItem < 0) {
        return FALSE;
    }
    const ListItem& item = lv.items[static_cast<size_t>(io->iItem)];
    if (io->mask & LVIF_PARAM) {
        io->lParam = item.param;
    }
    if (io->mask & LVIF_STATE) {
        // Bits outside stateMask come back as 0, whatever the row has.
        io->state = item.state & io->stateMask;
    }
    if (io->mask & LVIF_INDENT) {
        io->iIndent = 0;
    }
    bool wantText = io->mask & LVIF_TEXT;
    // Just column 0 has an image, so for other subitems iImage is left as the caller had it.
    bool wantImage = (io->mask & LVIF_IMAGE) && io->iSubItem == 0;
    std::u16string text;
    int image = item.image;
    bool textCallback = false;
    if (wantText) {
        // For subitem 0 this wraps to a huge value, which does no harm because the label is chosen
        // before slot is looked at.
        size_t slot = static_cast<size_t>(io->iSubItem - 1);
        const ListCell* cell = io->iSubItem == 0           ? &item.label
                               : slot < item.others.size() ? &item.others[slot]
                                                           : nullptr;
        text = cell ? cell->Text() : std::u16string();
        // A column the row has no cell for counts as a callback, so its text is asked of the
        // parent too.
        textCallback = !cell || cell->Callback();
    }
    bool imageCallback = wantImage && image == I_IMAGECALLBACK;
    // Text and image go into a single question. If both are callbacks the parent gets one notice
    // with both mask bits, not two.
    UINT ask = (textCallback ? LVIF_TEXT : 0u) | (imageCallback ? LVIF_IMAGE : 0u);
    if (ask) {
        AskDisplayInfo(lv, io->iItem, io->iSubItem, ask, &text, &image);
    }
    if (wantText) {
        CopyBounded(io->pszText, io->cchTextMax, text);
    }
    if (wantImage) {
        io->iImage = image;
    }
    return TRUE;
}

LRESULT SetItem(ListView& lv, const LVITEMW* in) {
    if (!in || in->iItem < 0 || !ValidIndex(lv, static_cast<WPARAM>(in->iItem)) ||
        in->iSubItem < 0) {
        return FALSE;
    }
    // Text comes first because it is the step that can fail for lack of memory; on failure the
    // image, param and state are still as they were.
    if ((in->mask & LVIF_TEXT) && !SetCell(lv, in->iItem, in->iSubItem, in->pszText)) {
        return FALSE;
    }
    ListItem& item = lv.items[static_cast<size_t>(in->iItem)];
    if ((in->mask & LVIF_IMAGE) && in->iSubItem == 0) {
        item.image = in->iImage;
        Repaint(lv);
    }
    if (in->mask & LVIF_PARAM) {
        item.param = in->lParam;
    }
    if (in->mask & LVIF_STATE) {
        // State goes last: SetItemState notifies the parent, whose handler may move or delete
        // rows, and the item reference must not be used after that.
        SetItemState(lv, in->iItem, in->state, in->stateMask);
    }
    return TRUE;
}

LRESULT SetStateOf(ListView& lv, WPARAM which, const LVITEMW* in) {
    if (!in) {
        return FALSE;
    }
    // The row arrives as a WPARAM, so -1 is recovered through intptr_t. A negative index means
    // every row.
    int index = static_cast<int>(static_cast<intptr_t>(which));
    if (index >= 0) {
        if (!ValidIndex(lv, which)) {
            return FALSE;
        }
        SetItemState(lv, index, in->state, in->stateMask);
        return TRUE;
    }
    // Every row: focus can be taken from all of them but given to none.
    UINT mask = in->stateMask;
    // Asking for focus and selection on every row narrows the mask to selection alone. Clearing
    // focus has the bit in stateMask but not in state, so it passes unchanged.
    if (in->state & LVIS_FOCUSED) {
        mask &= ~static_cast<UINT>(LVIS_FOCUSED);
    }
    unsigned generation = lv.generation;
    // Each change can run the parent's handler, so the count is read anew each time and the walk
    // stops once the list is destroyed or its rows have been added, removed or reordered.
    for (int i = 0; i < ItemCount(lv) && !lv.destroyed && generation == lv.generation; ++i) {
        SetItemState(lv, i, in->state, mask);
    }
    return TRUE;
}

LRESULT SelectedCount(const ListView& lv) {
    LRESULT count = 0;
    for (const ListItem& item : lv.items) {
        if (item.state & LVIS_SELECTED) {
            ++count;
        }
    }
    return count;
}

LRESULT SetImageList(ListView& lv, WPARAM which, HIMAGELIST list) {
    // The slots run from LVSIL_NORMAL (0) to LVSIL_STATE (2), matching the three entries of
    // images.
    if (which > LVSIL_STATE) {
        return 0;
    }
    // The replaced list is handed back and not destroyed, so it is the caller's to keep or free.
    HIMAGELIST old = lv.images[which];
    lv.images[which] = list;
    Repaint(lv);
    return reinterpret_cast<LRESULT>(old);
}

void DestroyOwnImageLists(ListView& lv) {
    // With LVS_SHAREIMAGELISTS the image lists belong to the application and may serve other
    // controls, so they must outlive this window.
    if (ListStyle(lv) & LVS_SHAREIMAGELISTS) {
        return;
    }
    for (HIMAGELIST& list : lv.images) {
        if (list) {
            ImageList_Destroy(list);
            list = nullptr;
        }
    }
}

void CreateHeader(ListView& lv) {
    DWORD style = ListStyle(lv);
    // The header is created even under LVS_NOCOLUMNHEADER, just not shown, so column messages have
    // a child to go to in either case.
    DWORD headerStyle = WS_CHILD | (style & LVS_NOCOLUMNHEADER ? 0 : WS_VISIBLE);
    // Without HDS_BUTTONS the captions do not act as buttons, so LVS_NOSORTHEADER gives a header
    // that cannot be clicked for sorting.
    if (!(style & LVS_NOSORTHEADER)) {
        headerStyle |= HDS_BUTTONS;
    }
    lv.header = CreateWindowExW(0, WC_HEADERW, nullptr, headerStyle, 0, 0, 0, 0, lv.hwnd, nullptr,
                                nullptr, nullptr);
    // The child is created with no size; ClampScroll is what puts it in its place.
    ClampScroll(lv);
}

// Header notices go on to the list's parent as they are; a tap on a caption
// is also told as LVN_COLUMNCLICK.
LRESULT ForwardHeaderNotice(ListView& lv, WPARAM wParam, NMHDR* hdr) {
    HWND parent = GetParent(lv.hwnd);
    // The parent's answer is kept and returned to the header, because for some notices it decides
    // whether the header goes ahead.
    LRESULT result =
        parent ? SendMessageW(parent, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(hdr)) : 0;
    // The parent may have destroyed the list while handling the first notice, so the flag is
    // tested before a second one is sent.
    if (hdr->code == HDN_ITEMCLICKW && !lv.destroyed) {
        NMLISTVIEW notice{};
        notice.iItem = -1;
        notice.iSubItem = reinterpret_cast<NMHEADERW*>(hdr)->iItem;
        NotifyParent(lv.hwnd, LVN_COLUMNCLICK, &notice.hdr);
    }
    return result;
}

// The rows a paint shows at the present scroll position, a partly shown
// last one included: [first, end). None while the list is hidden or its
// redrawing is off.
struct RowSpan {
    int first = 0;
    int end = 0;
    bool Holds(int index) const { return index >= first && index < end; }
};

RowSpan DrawnRows(const ListView& lv) {
    if (!lv.redraw || !IsWindowVisible(lv.hwnd)) {
        return {};
    }
    ListLayout layout = ComputeLayout(lv);
    int height = layout.rows.bottom - layout.rows.top;
    if (height <= 0 || layout.rows.right <= layout.rows.left || layout.rowHeight <= 0) {
        return {};
    }
    // Rounds up so that a partly shown last row counts: a height of 100 with rows of 16 gives (100
    // + 15) / 16 = 7.
    int shown = (height + layout.rowHeight - 1) / layout.rowHeight;
    int end = std::min(ItemCount(lv), lv.top + shown);
    // With top 5 and 8 rows, 7 shown rows give end = min(8, 12) = 8 and the span [5, 8). The max
    // keeps the span from having a negative length when top lies past the last row.
    return {lv.top, std::max(lv.top, end)};
}

// A row the list does not draw: its cells and image as the list holds them,
// callback ones asked of the parent with the shell's file questions held
// off. A value whose answer needed the shell is "null"; the list keeps no
// answer (LVIF_DI_SETITEM is not followed), so reading changes nothing.
struct UndrawnAnswer {
    bool known = false;
    std::u16string text;
    int image = -1;
};

UndrawnAnswer AskUndrawn(ListView& lv, int index, int subItem, UINT mask) {
    // Has to be alive while the parent answers, and its count of unanswered questions is read
    // before it goes out of scope. One unanswered question makes the whole answer unknown.
    kv::win::FileQueriesHeldOff heldOff;
    DisplayAnswer answer = AskParent(lv, index, subItem, mask, -1);
    UndrawnAnswer got;
    got.known = heldOff.Unanswered() == 0;
    got.text = std::move(answer.text);
    got.image = answer.image;
    return got;
}

std::string UndrawnCell(ListView& lv, int index, int subItem) {
    const ListItem& item = lv.items[static_cast<size_t>(index)];
    size_t slot = static_cast<size_t>(subItem - 1);
    const ListCell* cell = subItem == 0                ? &item.label
                           : slot < item.others.size() ? &item.others[slot]
                                                       : nullptr;
    // Stored text needs no question. A callback cell, or a column past the row's cells, is asked
    // of the parent.
    if (cell && !cell->Callback()) {
        return JsonString(cell->Text());
    }
    UndrawnAnswer got = AskUndrawn(lv, index, subItem, LVIF_TEXT);
    return got.known ? JsonString(got.text) : "null";
}

std::string UndrawnImage(ListView& lv, int index) {
    int image = lv.items[static_cast<size_t>(index)].image;
    if (image != I_IMAGECALLBACK) {
        return std::to_string(image);
    }
    UndrawnAnswer got = AskUndrawn(lv, index, 0, LVIF_IMAGE);
    return got.known ? std::to_string(got.image) : "null";
}

// Every row, the drawn ones as a paint asks for them, the others as above.
void DumpList(ListView& lv, DumpFields* fields) {
    std::string columns = "[";
    for (size_t c = 0; c < lv.columns.size(); ++c) {
        columns += (c ? ",{\"text\":" : "{\"text\":") + JsonString(lv.columns[c].text) +
                   ",\"width\":" + std::to_string(lv.columns[c].width) +
                   ",\"format\":" + std::to_string(lv.columns[c].format) + "}";
    }
    columns += "]";
    RowSpan drawn = DrawnRows(lv);
    std::string rows = "[";
    std::string selection = "[";
    int focus = -1;
    unsigned generation = lv.generation;
    // Tested before any index is used again, since one answer from the parent can delete rows or
    // destroy the window.
    auto changed = [&] { return generation != lv.generation || lv.destroyed; };
    std::string cells, image;
    for (int i = 0; i < ItemCount(lv) && !changed(); ++i) {
        bool isDrawn = drawn.Holds(i);
        cells.assign("[");
        // A list with no columns still reports column 0, so the labels of its rows appear.
        size_t columnCount = lv.columns.empty() ? 1 : lv.columns.size();
        for (size_t c = 0; c < columnCount && !changed(); ++c) {
            int subItem = static_cast<int>(c);
            if (c) {
                cells += ',';
            }
            cells += isDrawn ? JsonString(CellText(lv, i, subItem)) : UndrawnCell(lv, i, subItem);
        }
        if (changed()) {
            break;
        }
        image = isDrawn ? std::to_string(ItemImage(lv, i)) : UndrawnImage(lv, i);
        if (changed()) {
            break;
        }
        UINT state = lv.items[static_cast<size_t>(i)].state;
        // A row is appended only after all its cells and its image are in hand, so a change
        // halfway leaves out the whole row and the JSON stays well formed.
        rows += i ? ",{\"cells\":" : "{\"cells\":";
        rows += cells;
        rows += "],\"image\":";
        rows += image;
        rows += state & LVIS_SELECTED ? ",\"selected\":true" : ",\"selected\":false";
        rows += state & LVIS_FOCUSED ? ",\"focused\":true" : ",\"focused\":false";
        rows += isDrawn ? ",\"drawn\":true}" : ",\"drawn\":false}";
        if (state & LVIS_SELECTED) {
            // The string starts as "[" with size 1, so a greater size means an index is already
            // there and a comma is due.
            selection += (selection.size() > 1 ? "," : "") + std::to_string(i);
        }
        if (state & LVIS_FOCUSED) {
            focus = i;
        }
    }
    rows += ']';
    fields->add("columns", columns);
    fields->add("rows", rows);
    fields->add("drawnRows", "{\"first\":" + std::to_string(drawn.first) +
                                 ",\"count\":" + std::to_string(drawn.end - drawn.first) + "}");
    fields->add("undrawnRows",
                JsonString(u"rows not drawn hold what the list keeps and what its owner answers "
                           u"without asking the shell; null where only the shell could tell"));
    fields->add("selection", selection + "]");
    fields->add("focus", std::to_string(focus));
    fields->add("top", std::to_string(lv.top));
    fields->add("smallImages", std::to_string(ImageList_GetImageCount(lv.images[LVSIL_SMALL])));
}

LRESULT HandleMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: CreateHeader(lv); return 0;
    case WM_DESTROY: DestroyOwnImageLists(lv); return 0;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        ClampScroll(lv);
        Repaint(lv);
        // DefWindowProcW must see WM_WINDOWPOSCHANGED, because it is what sends WM_SIZE and
        // WM_MOVE from it.
        return msg == WM_SIZE ? 0 : DefWindowProcW(lv.hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        lv.font = reinterpret_cast<HFONT>(wParam);
        if (lv.header) {
            SendMessageW(lv.header, WM_SETFONT, wParam, lParam);
        }
        Repaint(lv);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lv.font);
    case WM_SETREDRAW:
        lv.redraw = wParam != 0;
        // Row changes made while redrawing was off were not painted one by one, so turning it on
        // clamps the scroll and invalidates the whole client area.
        if (lv.redraw) {
            ClampScroll(lv);
            InvalidateRect(lv.hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_PAINT: PaintList(lv); return 0;
    // Claims the background as erased, so the system does not fill it before WM_PAINT and cause
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Repaint(lv); return 0;
    // Keeps a dialog from taking the arrow keys and characters for its own navigation before the
    // list gets them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click in place of a button down, so it
    // is treated as an ordinary press.
    case WM_LBUTTONDBLCLK:
        return StylusDown(lv, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_MOUSEMOVE: return StylusMove(lv, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_LBUTTONUP: return StylusUp(lv, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. When it is another window, the button release
        // may not come here, so the press is ended now.
        if (reinterpret_cast<HWND>(lParam) != lv.hwnd) {
            lv.press = kPressNone;
        }
        return 0;
    case WM_KEYDOWN: return KeyDown(lv, wParam);
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // The second test matters when there is no header: a notice with a null hwndFrom would
        // otherwise match the null handle.
        if (hdr && hdr->hwndFrom == lv.header && lv.header) {
            return ForwardHeaderNotice(lv, wParam, hdr);
        }
        return 0;
    }
    case WM_KV_DUMP:
        if (lParam) {
            DumpList(lv, reinterpret_cast<DumpFields*>(lParam));
        }
        return 1;

    case LVM_INSERTCOLUMNW:
        return InsertColumn(lv, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_SETCOLUMNW: return SetColumn(lv, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNW: return GetColumn(lv, wParam, reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN: return DeleteColumn(lv, wParam);
    case LVM_GETCOLUMNWIDTH: return wParam < lv.columns.size() ? lv.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(lv, wParam, GET_X_LPARAM(lParam));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(lv.header);

    case LVM_INSERTITEMW: return InsertItem(lv, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM: return DeleteItem(lv, wParam);
    case LVM_DELETEALLITEMS: return DeleteAllItems(lv);
    case LVM_SETITEMCOUNT:
        // Reserves room for wParam rows without adding any, so LVM_GETITEMCOUNT is unchanged.
        return kv::crt::Grown(wParam * sizeof(ListItem), [&] { lv.items.reserve(wParam); }) ? TRUE
                                                                                            : FALSE;
    case LVM_GETITEMCOUNT: return ItemCount(lv);
    case LVM_GETITEMTEXTW: return GetItemText(lv, wParam, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: return SetItemText(lv, wParam, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW: return GetItem(lv, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW: return SetItem(lv, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMSTATE: return SetStateOf(lv, wParam, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMSTATE:
        return ValidIndex(lv, wParam) ? (lv.items[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT: return SelectedCount(lv);
    case LVM_GETNEXTITEM:
        return NextItem(lv, static_cast<int>(static_cast<intptr_t>(wParam)), LOWORD(lParam));
    case LVM_SORTITEMS:
        SortItems(lv, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
        return TRUE;
    case LVM_ENSUREVISIBLE:
        return EnsureVisible(lv, static_cast<int>(static_cast<intptr_t>(wParam)), lParam != 0);
    case LVM_SCROLL: {
        ListLayout layout = ComputeLayout(lv);
        // The vertical distance is in pixels and becomes whole rows, rounded toward zero: with
        // rows of 16, 40 scrolls 2 rows and -10 scrolls none.
        int rows = static_cast<int>(lParam) / layout.rowHeight;
        ScrollTo(lv, lv.top + rows, lv.scrollX + static_cast<int>(static_cast<intptr_t>(wParam)));
        return TRUE;
    }
    case LVM_REDRAWITEMS: Repaint(lv); return TRUE;
    case LVM_GETTOPINDEX: return lv.top;
    case LVM_GETCOUNTPERPAGE: return ComputeLayout(lv).perPage;
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // On entry r->left holds the LVIR_ code of the part wanted. It is passed by value, so
        // ItemRectOf may overwrite the rectangle.
        return r && ItemRectOf(lv, static_cast<int>(static_cast<intptr_t>(wParam)), r->left, r);
    }
    case LVM_SETIMAGELIST: return SetImageList(lv, wParam, reinterpret_cast<HIMAGELIST>(lParam));
    case LVM_GETIMAGELIST:
        return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(lv.images[wParam]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = lv.exStyle;
        // A zero mask means every bit is replaced. With old 0x21, mask 0x20 and new value 0, just
        // that bit is cleared and 0x01 remains.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        lv.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        Repaint(lv);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return lv.exStyle;
    case LVM_SETBKCOLOR:
        lv.background = static_cast<COLORREF>(lParam);
        Repaint(lv);
        return TRUE;
    default: return NotHandled(lv.hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DispatchToRecord<ListView>(hwnd, msg, wParam, lParam, HandleMessage);
}

} // namespace kv::controls
