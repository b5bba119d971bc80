// The cells and the order of the chooser's entries, without any window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pickers/entry_cells.h"
#include "tests/support/temp_device.h"

namespace {

// Checks the text of the size and date cells and the comparison that sorts the rows, on entries
// built in memory. Entry fills a DirEntry, SizeText formats one, and Sorted runs CompareEntries
// over a set of them. The comparison receives the addresses of two entries and a sort parameter
// whose size is the column, counted from 1, and whose sign is the direction.
DirEntry Entry(int kind, const char16_t* name, ULONGLONG size = 0, DWORD time = 0,
               const char16_t* type = u"") {
    DirEntry e = {};
    e.Kind = kind;
    e.SysIconIndex = -1;
    lstrcpynW(e.EntryName, name, ChooserTextSize);
    lstrcpynW(e.TypeName, type, ChooserTextSize);
    e.FileSize = size;
    e.LastWriteTime.dwLowDateTime = time;
    return e;
}

std::string SizeText(const DirEntry& e) {
    WCHAR text[64];
    EntrySizeText(e, text, 64);
    return kv::test::U8(text);
}

TEST(EntryCells, SizeInKilobytes) {
    const struct {
        ULONGLONG bytes;
        const char* shown;
    } cases[] = {{0, "0 KB"},
                 {1, "1 KB"},
                 {1024, "1 KB"},
                 {1025, "1 KB"},
                 {2047, "1 KB"},
                 {2048, "2 KB"},
                 {1048576, "1024 KB"},
                 {0xFFFFFFFF, "4194303 KB"},
                 {0x100000000 + 2048, "4194306 KB"},
                 {0x20000000000000, "8796093022208 KB"},
                 {0xFFFFFFFFFFFFFFFF, "18014398509481983 KB"}};
    // Kilobytes are rounded down, so 2047 bytes show 1 KB, but a file with any content shows at
    // least 1 KB. The values above 0xFFFFFFFF need the full 64 bits: 4 GiB + 2048 bytes is 4194304
    // + 2 KB.
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(Entry(ENTRY_FILE, u"f", c.bytes)), c.shown) << c.bytes;
    // A folder shows no size even when its entry carries one.
    EXPECT_EQ(SizeText(Entry(ENTRY_FOLDER, u"d", 4096)), "");
}

TEST(EntryCells, SizeTextStaysInItsBuffer) {
    WCHAR text[4] = {u'x', u'x', u'x', u'x'};
    // The buffer has four characters but only three are announced: the text is cut to two and a
    // terminator, and the fourth must survive.
    EntrySizeText(Entry(ENTRY_FILE, u"f", 0xFFFFFFFF), text, 3);
    EXPECT_EQ(text[2], 0);
    EXPECT_EQ(text[3], u'x');
}

TEST(EntryCells, DateIsTheStoredTimeWithoutLocalConversion) {
    // The third field is the day of the week, so this is March 5, 14:07:09. The cell must show the
    // same hour in any time zone.
    SYSTEMTIME when = {2024, 3, 0, 5, 14, 7, 9, 0};
    DirEntry e = Entry(ENTRY_FILE, u"f");
    ASSERT_TRUE(SystemTimeToFileTime(&when, &e.LastWriteTime));
    WCHAR text[256];
    EntryDateText(e, text, 256);
    EXPECT_EQ(kv::test::U8(text), "3/5/2024 2:07:09 PM");
}

// Sorts the way the list does: a later row moves in front of an earlier one
// only when the comparison of (earlier, later) is positive.
std::vector<std::string> Sorted(std::vector<DirEntry> entries, LPARAM sortParam) {
    // CompareEntries takes addresses, so pointers are sorted; entries must not grow while they are
    // in use.
    std::vector<DirEntry*> rows;
    for (auto& e : entries)
        rows.push_back(&e);
    for (size_t i = 1; i < rows.size(); i++) {
        for (size_t j = i;
             j > 0 && CompareEntries((LPARAM)rows[j - 1], (LPARAM)rows[j], sortParam) > 0; j--)
            std::swap(rows[j - 1], rows[j]);
    }
    std::vector<std::string> names;
    for (auto* e : rows)
        names.push_back(kv::test::U8(e->EntryName));
    return names;
}

TEST(EntryCells, SortOrdersByEveryColumnWithFoldersFirstAscending) {
    std::vector<DirEntry> entries = {
        Entry(ENTRY_FILE, u"b.txt", 10, 300, u"Text Document"),
        Entry(ENTRY_FOLDER, u"Zeta", 0, 100, u"Folder"),
        Entry(ENTRY_FILE, u"A.exe", 5000, 200, u"Application"),
        Entry(ENTRY_FOLDER, u"alpha", 0, 400, u"Folder"),
        Entry(ENTRY_FILE, u"c.bmp", 1, 100, u"Bitmap Image"),
    };
    // A negative parameter reverses the kinds too, putting folders last. Both folders tie on type
    // and size, so for 2, 3 and -3 they keep their input order, Zeta before alpha.
    const struct {
        LPARAM param;
        std::vector<std::string> order;
    } cases[] = {
        {1, {"alpha", "Zeta", "A.exe", "b.txt", "c.bmp"}},
        {-1, {"c.bmp", "b.txt", "A.exe", "Zeta", "alpha"}},
        {2, {"Zeta", "alpha", "A.exe", "c.bmp", "b.txt"}},
        {3, {"Zeta", "alpha", "c.bmp", "b.txt", "A.exe"}},
        {-3, {"A.exe", "b.txt", "c.bmp", "Zeta", "alpha"}},
        {4, {"Zeta", "alpha", "c.bmp", "A.exe", "b.txt"}},
        {-4, {"b.txt", "A.exe", "c.bmp", "alpha", "Zeta"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(entries, c.param), c.order) << "param " << c.param;
}

// A tie gives -1 whichever entry comes first, never 0. Sorted moves rows only on a positive
// result, so ties stay put; std::sort needs a consistent order and could not use this comparison.
TEST(EntryCells, EqualKeysPutTheFirstArgumentFirstInBothDirections) {
    DirEntry a = Entry(ENTRY_FILE, u"same", 7, 1, u"T");
    DirEntry b = Entry(ENTRY_FILE, u"SAME", 7, 1, u"t");
    for (LPARAM param : {1, -1, 2, -2, 3, -3, 4, -4}) {
        EXPECT_EQ(CompareEntries((LPARAM)&a, (LPARAM)&b, param), -1) << param;
        EXPECT_EQ(CompareEntries((LPARAM)&b, (LPARAM)&a, param), -1) << param;
    }
}

// The names would put the file first; the kind wins, and the sign flips that result as well.
TEST(EntryCells, KindDecidesBeforeTheColumn) {
    DirEntry folder = Entry(ENTRY_FOLDER, u"z", 0);
    DirEntry file = Entry(ENTRY_FILE, u"a", 0);
    EXPECT_EQ(CompareEntries((LPARAM)&folder, (LPARAM)&file, 1), -1);
    EXPECT_EQ(CompareEntries((LPARAM)&file, (LPARAM)&folder, 1), 1);
    EXPECT_EQ(CompareEntries((LPARAM)&folder, (LPARAM)&file, -1), 1);
    EXPECT_EQ(CompareEntries((LPARAM)&file, (LPARAM)&folder, -1), -1);
}

} // namespace
