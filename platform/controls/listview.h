// The list view's record and the operations its files share (report view).
#pragma once

#include <string>
#include <vector>

#include "platform/controls/common_controls.h"
#include "platform/controls/list_cell.h"
#include "platform/controls/listview_scrollbar.h"

namespace kv::controls {

struct ListColumn {
    std::u16string text;
    int width = 0;
    int format = LVCFMT_LEFT;
    int subItem = 0;
};

struct ListItem {
    ListCell label{std::u16string_view()}; // column 0
    std::vector<ListCell> others;          // columns 1.., as far as set
    int image = 0;
    UINT state = 0;
    LPARAM param = 0;
};

enum ListPress { kPressNone, kPressRows, kPressVertical, kPressHorizontal };

struct ListView : ControlRecord {
    HWND header = nullptr;
    std::vector<ListColumn> columns;
    std::vector<ListItem> items;
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    DWORD exStyle = 0;
    int top = 0;     // first visible row
    int scrollX = 0; // pixels scrolled to the right
    HFONT font = nullptr;
    bool redraw = true;
    COLORREF background = CLR_DEFAULT;
    unsigned generation = 0; // changes whenever rows are added, removed or reordered
    RECT headerPlace{};      // where the header child was last put
    // The stylus press in progress.
    ListPress press = kPressNone;
    ScrollDrag drag;
    int pressItem = -1;
    int pressSubItem = -1;
    POINT pressPoint{};
    UINT pressKeys = 0;
};

// Geometry of the list at its present size, contents and scroll.
struct ListLayout {
    int rowHeight = 16;
    int headerHeight = 0;
    RECT rows{}; // the area of the rows, below the header and beside the scroll bars
    bool hasVertical = false;
    bool hasHorizontal = false;
    ScrollBar vertical;
    ScrollBar horizontal;
    int perPage = 1; // rows wholly visible
};

DWORD ListStyle(const ListView& lv);
int ItemCount(const ListView& lv);
int TotalWidth(const ListView& lv);
ListLayout ComputeLayout(const ListView& lv);
// Keeps top and scrollX inside their ranges and the header child in place.
void ClampScroll(ListView& lv);
void Repaint(ListView& lv);
// Scrolls to first visible row top / horizontal offset x; repaints when moved.
void ScrollTo(ListView& lv, int top, int x);
bool EnsureVisible(ListView& lv, int index, bool partialOk);
// The row and column under a client point; -1 for none.
int RowAt(const ListView& lv, const ListLayout& layout, POINT pt);
int ColumnAt(const ListView& lv, POINT pt);
bool ItemRectOf(const ListView& lv, int index, int part, RECT* out);

// Cell subItem (1 or more) of a row, made (a callback cell) when it is not
// there yet.
ListCell& OtherCell(const ListView& lv, ListItem& item, int subItem);
// Text of a cell; a callback cell is asked of the parent (LVN_GETDISPINFOW).
std::u16string CellText(ListView& lv, int index, int subItem);
// The cell's own text when it holds one (not a callback cell, nor a column
// past the row's cells); null otherwise.
const ListCell* StoredCell(const ListView& lv, int index, int subItem);
// Image of a row; a callback image is asked of the parent.
int ItemImage(ListView& lv, int index);
// What the parent answered for one cell (LVN_GETDISPINFOW).
struct DisplayAnswer {
    std::u16string text; // empty when it gave none
    int image = 0;       // unansweredImage when it gave none
    bool keep = false;   // it asked for the answer to be kept (LVIF_DI_SETITEM)
};
// Asks the parent for what mask names of one cell of a valid row; keeps nothing.
DisplayAnswer AskParent(ListView& lv, int index, int subItem, UINT mask, int unansweredImage);
// Asks the parent for what mask names of one cell; text and image answers
// land in text/image. Keeps the answers when the parent sets LVIF_DI_SETITEM.
void AskDisplayInfo(ListView& lv, int index, int subItem, UINT mask, std::u16string* text,
                    int* image);

// Changes the state bits of mask on one row to state and sends
// LVN_ITEMCHANGED when they changed. Keeps single selection and one focus.
void SetItemState(ListView& lv, int index, UINT state, UINT mask);
// Finds the next row after start (-1: from the first) with every flag of
// LVNI_* flags; -1 when none.
int NextItem(const ListView& lv, int start, UINT flags);

// Stable merge sort of the rows by compare(paramA, paramB, param): a row
// goes before a later one unless compare answers positive.
void SortItems(ListView& lv, PFNLVCOMPARE compare, LPARAM param);

void PaintList(ListView& lv);
LRESULT StylusDown(ListView& lv, WPARAM keys, POINT pt);
LRESULT StylusMove(ListView& lv, POINT pt);
LRESULT StylusUp(ListView& lv, POINT pt);
LRESULT KeyDown(ListView& lv, WPARAM vk);

} // namespace kv::controls
