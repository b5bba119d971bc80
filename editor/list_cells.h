// Small helpers over the list control's messages, used by the editor's
// operations: rows, cells, selection.
#pragma once

#include "win32.h"

// Capacity of every text read from a cell or an edit box, terminator included.
const int CellTextLimit = 255;

int RowCount(HWND list);
// First row after `after` (-1: from the start) with all of the given states.
int NextRow(HWND list, int after, UINT states);
// Reads a cell with the 255-unit limit into out (256 units).
void GetCellText(HWND list, int row, int column, LPWSTR out);
// FALSE when the cell cannot hold the text (it then keeps its old one).
BOOL SetCellText(HWND list, int row, int column, LPCWSTR text);
// Appends a row at the end with its column-0 text and image number.
int AppendRow(HWND list, LPCWSTR name, int image);
int InsertRow(HWND list, int position, LPCWSTR name, int image);
// Inserts a row at position with the texts of its first columns cells
// (column 0 first) and the image number. The row, or -1 when the list cannot
// hold it whole: a row that could be inserted but not filled is taken out
// again, so no row is ever left with a cell missing.
int InsertFilledRow(HWND list, int position, const LPCWSTR* cells, int columns, int image);
int GetRowImage(HWND list, int row);
void SetRowImage(HWND list, int row, int image);
void SetRowState(HWND list, int row, UINT state, UINT mask);
