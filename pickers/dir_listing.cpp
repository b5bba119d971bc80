/*
 * Fills a chooser's list view from the folder in ChooserState.CurrentFolder and answers the list's
 * notifications. A listing searches the folder twice, first to count the entries and then to fill
 * one allocated block of records, and inserts one item per record whose data value points into
 * that block. Cell texts and icons are supplied later, when the list asks through
 * LVN_GETDISPINFOW, and the shell's answers are kept in the record. The block, its count and the
 * sort state live in the shared ChooserState.
 */
#include "pickers/dir_listing.h"

#include "pickers/chooser_paths.h"
#include "pickers/entry_cells.h"
#include "resources/resource_ids.h"

namespace {

struct EntryColumn {
    LPCWSTR title;
    int width;
    int format;
};
// The row order fixes the column numbers: SetUpEntryList uses the index as iSubItem, and
// TypeColumn and the switch in AnswerCellRequest count on Name 0, Type 1, Size 2, Date 3.
const EntryColumn EntryColumns[] = {
    {u"Name", 150, LVCFMT_LEFT},
    {u"Type", 100, LVCFMT_LEFT},
    {u"Size", 70, LVCFMT_RIGHT},
    {u"Date", 150, LVCFMT_LEFT},
};

const int TypeColumn = 1;

// Both searches use this one test, so the count and the fill agree on which entries take a record.
bool Listed(const WIN32_FIND_DATAW& found, bool foldersOnly) {
    if (lstrlenW(found.cFileName) > ChooserTextSize - 1)
        return false; // a name the records cannot hold
    return !foldersOnly || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

int CountEntries(LPCWSTR pattern, bool foldersOnly) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    do {
        if (Listed(found, foldersOnly))
            count++;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// Fills at most capacity records in the order of the search; returns how
// many, -1 when the search fails.
int FillEntries(LPCWSTR pattern, bool foldersOnly, int capacity) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return -1;
    int filled = 0;
    do {
        // In a do-while, continue goes to the loop condition, so a skipped entry still moves the
        // search on.
        if (!Listed(found, foldersOnly))
            continue;
        // The first record is written before capacity is tested, so capacity must be at least 1.
        // Files added since the count cannot overrun the block: with room for 10, an eleventh is
        // not stored.
        DirEntry& entry = ChooserState.Entries[filled++];
        entry.Kind =
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? ENTRY_FOLDER : ENTRY_FILE;
        // -1 marks an icon that has not been fetched yet; AnswerCellRequest fills it in.
        entry.SysIconIndex = -1;
        lstrcpynW(entry.EntryName, found.cFileName, ChooserTextSize);
        // Joins the two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
        entry.FileSize = (ULONGLONG)found.nFileSizeHigh << 32 | found.nFileSizeLow;
        entry.LastWriteTime = found.ftLastWriteTime;
    } while (filled < capacity && FindNextFileW(search, &found));
    FindClose(search);
    return filled;
}

void InsertEntryItems(HWND list) {
    SendMessageW(list, LVM_SETITEMCOUNT, (WPARAM)ChooserState.EntryCount, 0);
    for (int i = 0; i < ChooserState.EntryCount; i++) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = i;
        // Text and image are callbacks, so a long folder is listed without asking the shell about
        // each file.
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.iImage = I_IMAGECALLBACK;
        // The pointer travels with the item when the list is sorted; the item's index then no
        // longer matches the record's index.
        item.lParam = (LPARAM)&ChooserState.Entries[i];
        SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
    }
}

int ListEntries(HWND list, bool foldersOnly) {
    // The items hold pointers into the old block, so they go before the listing is released.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    ReleaseListing();
    // Room for the longest folder (ChooserTextSize - 1 units), the two units of "\*" and the
    // terminator. An empty CurrentFolder gives "\*", the root.
    WCHAR pattern[ChooserTextSize + 2];
    swprintf16(pattern, ChooserTextSize + 2, u"%s\\*", ChooserState.CurrentFolder);
    int count = CountEntries(pattern, foldersOnly);
    if (count < 0)
        return 0;
    if (count > 0) {
        // LPTR zeroes the block, so an empty TypeName means that the type has not been fetched.
        DirEntry* block = (DirEntry*)LocalAlloc(LPTR, (size_t)count * sizeof(DirEntry));
        if (!block)
            return 0;
        ChooserState.Entries = block;
        ChooserState.EntryCount = count;
        int filled = FillEntries(pattern, foldersOnly, count);
        if (filled < 0)
            return 0;
        // Entries gone since the count are not shown as empty records.
        ChooserState.EntryCount = filled;
    }
    InsertEntryItems(list);
    return 1;
}

// Copies into the buffer the list supplied, cut to cchTextMax units with the terminator. A null or
// callback pointer is no buffer and gets nothing.
void AnswerText(LVITEMW& item, LPCWSTR text) {
    if (item.pszText && item.pszText != LPSTR_TEXTCALLBACKW && item.cchTextMax > 0)
        lstrcpynW(item.pszText, text, item.cchTextMax);
}

void SortList(HWND list, LPARAM sortParam) {
    SendMessageW(list, LVM_SORTITEMS, (WPARAM)sortParam, (LPARAM)CompareEntries);
}

void SortByHeaderTap(HWND list, int column) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (column == TypeColumn) {
        // Fetch every type name before the comparisons need them.
        int count = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
        // Asking for a callback text makes the list send LVN_GETDISPINFOW, and AnswerCellRequest
        // then stores the type name in the record. The copy received here is not used.
        for (int i = 0; i < count; i++) {
            WCHAR text[255];
            LVITEMW item = {};
            item.iSubItem = TypeColumn;
            item.pszText = text;
            item.cchTextMax = 255;
            SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)&item);
        }
    }
    if (column == ChooserState.SortColumn) {
        ChooserState.SortDirection = ChooserState.SortDirection < 0 ? 1 : -1;
    } else {
        ChooserState.SortColumn = column;
        ChooserState.SortDirection = 1;
    }
    // The column is shifted by one because column 0 could not carry a sign. A first tap on Size
    // sends (2 + 1) * 1 = 3, a second tap -3.
    SortList(list, (ChooserState.SortColumn + 1) * ChooserState.SortDirection);
    SetCursor(nullptr);
}

} // namespace

void SetUpEntryList(HWND list) {
    for (int c = 0; c < (int)(sizeof(EntryColumns) / sizeof(EntryColumns[0])); c++) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = EntryColumns[c].format;
        column.cx = EntryColumns[c].width;
        column.pszText = (LPWSTR)EntryColumns[c].title;
        column.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)c, (LPARAM)&column);
    }
    SHFILEINFOW info = {};
    HIMAGELIST icons = (HIMAGELIST)SHGetFileInfo(u"", 0, &info, sizeof(info),
                                                 SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_ICON);
    // SHGFI_ICON hands over an icon that the caller must destroy; the image list belongs to the
    // system and is only borrowed.
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)icons);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, (WPARAM)-1, LVS_EX_ONECLICKACTIVATE);
}

int ListFolder(HWND list) {
    return ListEntries(list, false);
}

int ListSubfolders(HWND list) {
    return ListEntries(list, true);
}

void RefreshChooser(HWND dialog, HWND list, HWND combo, BOOL foldersOnly) {
    (void)dialog;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Redrawing stays off until the items are sorted, so the list is not drawn item by item; it
    // must be switched on again below.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    if (foldersOnly)
        ListSubfolders(list);
    else
        ListFolder(list);
    // 1 stands for column 0 ascending, by the same formula as in SortByHeaderTap.
    SortList(list, 1);
    FillPathCombo(combo, ChooserState.CurrentFolder);
    SetCursor(nullptr);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void AnswerCellRequest(NMLVDISPINFOW* request) {
    LVITEMW& item = request->item;
    DirEntry* entry = (DirEntry*)item.lParam;
    if (!entry)
        return;
    bool wantsImage = (item.mask & LVIF_IMAGE) != 0;
    bool wantsText = (item.mask & LVIF_TEXT) != 0;
    // Icon and type name share one shell query, made only for what the record lacks. A failed
    // query leaves the record as it was, so the next request tries again.
    UINT flags = 0;
    if (wantsImage && entry->SysIconIndex == -1)
        flags |= SHGFI_SYSICONINDEX;
    if (wantsText && item.iSubItem == TypeColumn && entry->TypeName[0] == 0)
        flags |= SHGFI_TYPENAME;
    SHFILEINFOW info; // filled only when the shell is asked: most requests need no query
    bool asked = false;
    if (flags != 0) {
        info = {};
        info.iIcon = -1;
        WCHAR path[ChooserTextSize];
        asked = JoinPath(ChooserState.CurrentFolder, entry->EntryName, path) &&
                SHGetFileInfo(path, 0, &info, sizeof(info), flags) != 0;
    }
    if (wantsImage) {
        if (entry->SysIconIndex == -1 && asked)
            entry->SysIconIndex = info.iIcon;
        item.iImage = entry->SysIconIndex;
    }
    if (!wantsText)
        return;
    WCHAR text[ChooserTextSize];
    switch (item.iSubItem) {
    case 0: AnswerText(item, entry->EntryName); break;
    case 1:
        if (entry->TypeName[0] == 0 && asked)
            lstrcpynW(entry->TypeName, info.szTypeName, ChooserTextSize);
        AnswerText(item, entry->TypeName);
        break;
    case 2:
        // A folder shows no size, so its cell gets no answer.
        if (entry->Kind == ENTRY_FILE) {
            EntrySizeText(*entry, text, ChooserTextSize);
            AnswerText(item, text);
        }
        break;
    case 3:
        EntryDateText(*entry, text, ChooserTextSize);
        AnswerText(item, text);
        break;
    }
}

LRESULT OnChooserNotify(HWND dialog, NMHDR* notice) {
    HWND list = GetDlgItem(dialog, IDC_CHOOSER_LIST);
    HWND header = list ? (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0) : nullptr;
    switch (notice->code) {
    case LVN_GETDISPINFOW: AnswerCellRequest((NMLVDISPINFOW*)notice); return 1;
    case LVN_ITEMCHANGED: SendMessageW(dialog, WM_CHOOSER_SELCHANGE, 0, 0); return 0;
    case LVN_KEYDOWN: return SendMessageW(dialog, WM_CHOOSER_KEYDOWN, 0, (LPARAM)notice);
    }
    // Notices from the header end here, so a tap on a column title sorts and does not reach the
    // activation test below.
    if (header && notice->hwndFrom == header) {
        if (notice->code == HDN_ITEMCLICKW)
            SortByHeaderTap(list, ((NMHEADERW*)notice)->iItem);
        return 0;
    }
    if (notice->code == NM_CLICK && list && notice->hwndFrom == list)
        return SendMessageW(dialog, WM_CHOOSER_ACTIVATE, 0, 0);
    return 0;
}
