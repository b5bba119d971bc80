// What the chooser list shows of an entry, and the order it sorts them in.
#pragma once

#include "pickers/chooser_state.h"

// The Size cell: "" for a folder, else "%ld KB" with anything from 1 to 1024
// bytes counted as 1 KB and the fraction of larger sizes dropped.
void EntrySizeText(const DirEntry& entry, LPWSTR out, int capacity);
// The Date cell: the last-write date and time, as stored (no local time).
void EntryDateText(const DirEntry& entry, LPWSTR out, int capacity);

// The list's sort comparison of two records (the items' data values).
// sortParam is (column + 1), negative for descending. Folders come before
// files ascending and after them descending; equal keys give -1, so the
// first record stays first in either direction.
int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM sortParam);
