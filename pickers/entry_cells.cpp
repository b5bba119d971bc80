/*
 * Formats the size and date cells of a record and compares two records for the list's sort. The
 * comparison reads TypeName as it stands, so type names have to be fetched before a sort by type.
 */
#include "pickers/entry_cells.h"

void EntrySizeText(const DirEntry& entry, LPWSTR out, int capacity) {
    if (capacity <= 0)
        return;
    out[0] = 0;
    if (entry.Kind == ENTRY_FOLDER)
        return;
    ULONGLONG size = entry.FileSize;
    // 0 bytes give 0, 500 give 1, 2047 give 1 and 2048 give 2.
    ULONGLONG kilobytes = size > 1024 ? size / 1024 : (size != 0 ? 1 : 0);
    swprintf16(out, (size_t)capacity, u"%I64u KB", kilobytes);
}

void EntryDateText(const DirEntry& entry, LPWSTR out, int capacity) {
    if (capacity <= 0)
        return;
    out[0] = 0;
    SYSTEMTIME time;
    if (!FileTimeToSystemTime(&entry.LastWriteTime, &time))
        return;
    WCHAR date[256] = {0};
    WCHAR clock[256] = {0};
    GetDateFormatW(0, 0, &time, nullptr, date, 255);
    GetTimeFormatW(0, 0, &time, nullptr, clock, 255);
    swprintf16(out, (size_t)capacity, u"%s %s", date, clock);
}

namespace {

int CompareSizes(ULONGLONG a, ULONGLONG b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareByColumn(const DirEntry& a, const DirEntry& b, int column) {
    switch (column) {
    case 0: return lstrcmpiW(a.EntryName, b.EntryName);
    case 1: return lstrcmpiW(a.TypeName, b.TypeName);
    case 2: return CompareSizes(a.FileSize, b.FileSize);
    case 3: return CompareFileTime(&a.LastWriteTime, &b.LastWriteTime);
    }
    return 0;
}

} // namespace

int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM sortParam) {
    const DirEntry& a = *(const DirEntry*)first;
    const DirEntry& b = *(const DirEntry*)second;
    bool descending = sortParam < 0;
    // 3 decodes to column 2 ascending, -3 to column 2 descending.
    int column = (int)(descending ? -sortParam : sortParam) - 1;
    int order = a.Kind != b.Kind ? a.Kind - b.Kind : CompareByColumn(a, b, column);
    if (order == 0)
        return -1;
    bool firstBefore = order < 0;
    // Descending mirrors the answer: with order 1, firstBefore is false, which differs from
    // descending, so the first record goes ahead with -1.
    return firstBefore != descending ? -1 : 1;
}
