/*
 * Wraps list-view messages so that callers deal in rows, columns and image numbers instead of
 * LVITEMW structures. The functions keep no state; the control holds it all. Rows are built in two
 * steps, since an insertion carries only the text of column 0 and the image, and the remaining
 * cells are set on the row number it returns.
 */
#include "editor/list_cells.h"

int RowCount(HWND list) {
    return (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
}

int NextRow(HWND list, int after, UINT states) {
    return (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)after, MAKELPARAM(states, 0));
}

void GetCellText(HWND list, int row, int column, LPWSTR out) {
    // Leaves an empty text in out when the control writes nothing, for example for a row that does
    // not exist.
    out[0] = 0;
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = out;
    item.cchTextMax = CellTextLimit;
    SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
}

BOOL SetCellText(HWND list, int row, int column, LPCWSTR text) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = (LPWSTR)text;
    return (BOOL)SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
}

int InsertRow(HWND list, int position, LPCWSTR name, int image) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = position;
    item.pszText = (LPWSTR)name;
    item.iImage = image;
    return (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
}

int InsertFilledRow(HWND list, int position, const LPCWSTR* cells, int columns, int image) {
    int row = InsertRow(list, position, cells[0], image);
    if (row < 0)
        return -1;
    // Uses the row the control returned, not position, because the two can differ: a position past
    // the end appends.
    for (int c = 1; c < columns; c++) {
        if (!SetCellText(list, row, c, cells[c])) {
            SendMessageW(list, LVM_DELETEITEM, (WPARAM)row, 0);
            return -1;
        }
    }
    return row;
}

int AppendRow(HWND list, LPCWSTR name, int image) {
    return InsertRow(list, RowCount(list), name, image);
}

int GetRowImage(HWND list, int row) {
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, (LPARAM)&item);
    // The item starts zeroed, so a failed query reads as image 0.
    return item.iImage;
}

void SetRowImage(HWND list, int row, int image) {
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = image;
    SendMessageW(list, LVM_SETITEMW, 0, (LPARAM)&item);
}

// Only the bits in mask change. Row -1 applies the change to all rows, which SelectAllRows relies
// on.
void SetRowState(HWND list, int row, UINT state, UINT mask) {
    LVITEMW item = {};
    item.state = state;
    item.stateMask = mask;
    SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
}
