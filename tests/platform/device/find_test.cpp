// Folder search: patterns, exact paths, entry data, failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/support/temp_device.h"
#include "win32/device.h"
#include "win32/internal/file_caches.h"

using kv::test::TempDevice;
using kv::test::U16;
using kv::test::U8;

namespace {

// Returns the names in the order the search reports them, so comparisons check the order too. The
// error is written only if the search can't start; otherwise the caller's value stays as it was.
std::vector<std::string> Names(const std::string& pattern, DWORD* error = nullptr) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(U16(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        if (error != nullptr)
            *error = GetLastError();
        return names;
    }
    // FindFirstFileW has already filled in the first match, so the name is taken before asking for
    // the next; a plain while loop would lose it.
    do
        names.push_back(U8(data.cFileName));
    while (FindNextFileW(h, &data));
    // FindNextFileW returns FALSE at the end and on failure alike, and only the last error tells
    // them apart. It is read before FindClose, which could change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
}

using List = std::vector<std::string>;

} // namespace

TEST(FindFiles, PatternsMatchNamesIgnoringCase) {
    TempDevice device;
    for (const char* name :
         {"Notes.lnk", "calc.LNK", "My.App.lnk", "README", ".hidden", "a.b.c", "x", "ab"})
        device.WriteFile(std::string("\\Menu\\") + name, "");
    device.MakeFolder("\\Menu\\Games");
    // The full listing in folded order: the dot sorts below the letters, so .hidden comes first
    // and a.b.c comes before ab.
    const List all = {".hidden",    "a.b.c",     "ab",     "calc.LNK", "Games",
                      "My.App.lnk", "Notes.lnk", "README", "x"};
    struct Case {
        const char* pattern;
        List names;
    } cases[] = {
        {"\\Menu\\*.*", all},
        {"\\menu\\*", all},
        {"\\Menu\\*.lnk", {"calc.LNK", "My.App.lnk", "Notes.lnk"}},
        {"\\Menu\\*.LNK", {"calc.LNK", "My.App.lnk", "Notes.lnk"}},
        {"\\Menu\\?", {"x"}},
        {"\\Menu\\??", {"ab"}},
        {"\\Menu\\a*", {"a.b.c", "ab"}},
        {"\\Menu\\*.*.*", {"a.b.c", "My.App.lnk"}},
        {"\\Menu\\*e*", {".hidden", "Games", "Notes.lnk", "README"}},
        {"\\Menu\\notes.lnk", {"Notes.lnk"}},
        {"\\MENU\\GAMES", {"Games"}},
        {"\\Menu", {"Menu"}},
        {"\\Menu\\n?tes.*", {"Notes.lnk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Names(c.pattern), c.names);
    }
}

// Names in the order of their folded code units, a shorter name before the
// longer ones it begins; names that fold alike by their host names. A folder
// of ASCII names and one that also holds other letters.
TEST(FindFiles, ReportNamesInTheOrderOfTheirFoldedUnits) {
    TempDevice device;
    // This list is both the set of files to make and the expected order. Digits compare as
    // characters, not as numbers: file-10.txt precedes FILE-1000 because the dot sorts below 0,
    // and both precede file-9 because 1 sorts below 9. A and a fold alike, so their host names
    // decide.
    const List ascii = {"A",
                        "a",
                        "ab",
                        "abcdefg",
                        "abcdefgh",
                        "ABCDEFGHIJ",
                        "abcdefghijklmnop",
                        "ABCDEFGHIJKLMNOPq",
                        "abcdefghijklmnoq",
                        "abcdefghiK",
                        "b",
                        "ecole",
                        "file-10.txt",
                        "FILE-1000",
                        "file-9",
                        "Zeta"};
    // \u00c9 folds to \u00e9, \u03a9 to \u03c9, \uff26 (full-width F) to \uff46.
    const List others = {"\xc3\x89"
                         "clair",
                         "\xc3\xa9"
                         "clairs",
                         "\xce\xa9mega", "\xef\xbc\xa6ULL", "\xef\xbd\x86ulls"};
    // A and a go into the same folder, so the host file system has to keep names apart that differ
    // only in case.
    for (const std::string& name : ascii) {
        device.WriteFile("\\Ascii\\" + name, "");
        device.WriteFile("\\Mixed\\" + name, "");
    }
    for (const std::string& name : others)
        device.WriteFile("\\Mixed\\" + name, "");
    List mixed = ascii;
    // The other names can simply be appended, since their first folded units, U+00E9, U+03C9 and
    // U+FF46, all lie above ASCII.
    mixed.insert(mixed.end(), others.begin(), others.end());
    EXPECT_EQ(Names("\\Ascii\\*"), ascii);
    EXPECT_EQ(Names("\\Mixed\\*"), mixed);
}

TEST(FindFiles, FailsForMissingOrEmptyFoldersAndNoMatch) {
    TempDevice device;
    device.MakeFolder("\\Empty");
    device.WriteFile("\\Full\\a.txt", "");
    // The error tells how far the path got. ERROR_PATH_NOT_FOUND means the folder to search is
    // missing, is really a file, or lies above the root; ERROR_FILE_NOT_FOUND means the folder is
    // there but nothing in it matches, or the path ends in a backslash and names no entry.
    struct Case {
        const char* pattern;
        DWORD error;
    } cases[] = {
        {"\\Empty\\*.*", ERROR_FILE_NOT_FOUND},
        {"\\Missing\\*.*", ERROR_PATH_NOT_FOUND},
        {"\\Full\\*.bmp", ERROR_FILE_NOT_FOUND},
        {"\\Full\\b.txt", ERROR_FILE_NOT_FOUND},
        {"\\", ERROR_FILE_NOT_FOUND},
        {"\\Full\\", ERROR_FILE_NOT_FOUND},
        {"\\Full\\a.txt\\*", ERROR_PATH_NOT_FOUND},
        {"\\..\\*", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Starting from 0 makes a search that wrongly succeeds show up as a wrong error too, since
        // Names then leaves it alone.
        DWORD error = 0;
        EXPECT_EQ(Names(c.pattern, &error), List{});
        EXPECT_EQ(error, c.error);
    }
    WIN32_FIND_DATAW data;
    EXPECT_FALSE(FindNextFileW(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FindFiles, ReportAttributesSizesAndTimes) {
    TempDevice device;
    device.WriteFile("\\D\\big.bin", std::string(5000, 'x'));
    device.WriteFile("\\D\\hidden.txt", "abc");
    device.SetHidden("\\D\\hidden.txt");
    device.MakeFolder("\\D\\Sub");
    device.SetHidden("\\D\\Sub");
    device.WriteFile("\\D\\ro.txt", "r");
    // Mode 0444 has no write permission for anyone, and that is what must come back as
    // FILE_ATTRIBUTE_READONLY.
    ASSERT_EQ(chmod(device.Host("\\D\\ro.txt").c_str(), 0444), 0);
    // 2026-12-22 13:05:09 UTC
    struct timespec times[2] = {{1797944709, 0}, {1797944709, 500000000}};
    // The second of the two times is the modification time. Its 500000000 nanoseconds are the 500
    // milliseconds expected below.
    ASSERT_EQ(utimensat(AT_FDCWD, device.Host("\\D\\big.bin").c_str(), times, 0), 0);

    // The rows stand in the order of the listing, so the loop can pair each with the current entry
    // without looking it up. FILE_ATTRIBUTE_NORMAL stands alone, for a file with no other
    // attribute, and a folder's size is 0.
    struct Expected {
        const char* name;
        DWORD attributes;
        DWORD size;
    } expected[] = {
        {"big.bin", FILE_ATTRIBUTE_NORMAL, 5000},
        {"hidden.txt", FILE_ATTRIBUTE_HIDDEN, 3},
        {"ro.txt", FILE_ATTRIBUTE_READONLY, 1},
        {"Sub", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 0},
    };
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"\\D\\*.*", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(U8(data.cFileName), e.name);
        EXPECT_EQ(data.dwFileAttributes, e.attributes);
        EXPECT_EQ(data.nFileSizeLow, e.size);
        EXPECT_EQ(data.nFileSizeHigh, 0u);
        if (std::string(e.name) == "big.bin") {
            SYSTEMTIME t;
            ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &t));
            EXPECT_EQ(t.wYear, 2026);
            EXPECT_EQ(t.wMonth, 12);
            EXPECT_EQ(t.wDay, 22);
            EXPECT_EQ(t.wHour, 13);
            EXPECT_EQ(t.wMinute, 5);
            EXPECT_EQ(t.wSecond, 9);
            EXPECT_EQ(t.wMilliseconds, 500);
        }
        // This overwrites data, so it comes after all checks of the current entry.
        bool more = FindNextFileW(h, &data);
        // The loop variable is a reference into the array, so its address tells whether this is
        // the last row. The search must go on after the first three and stop after Sub, which also
        // rules out entries for . and .. in the listing.
        EXPECT_EQ(more, &e != &expected[3]);
    }
    FindClose(h);
}

// The hidden bit read for a file is kept while the file's change time
// stands and is two seconds old: a bit changed since, by another program or
// through the device, is reported at once.
TEST(FindFiles, AttributesFollowTheFile) {
    TempDevice device;
    device.WriteFile("\\D\\a.txt", "x");
    device.SetHidden("\\D\\a.txt");
    std::string host = device.Host("\\D\\a.txt");
    // Returns 0 if nothing is found. Neither expected attribute value is 0, so a failed search
    // can't pass for a match.
    auto attributes = [](const char16_t* pattern) {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pattern, &data);
        if (h == INVALID_HANDLE_VALUE)
            return DWORD(0);
        FindClose(h);
        return data.dwFileAttributes;
    };
    struct stat st;
    // Polls until the clock is two whole seconds past the file's change time. Before that the bit
    // would not be kept, and the repeated reads below would prove nothing about a kept value.
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    while (time(nullptr) - st.st_ctim.tv_sec < 2)
        usleep(50000);
    // The same file is reached by its exact path and through a listing, and both ways must agree
    // at every step.
    const char16_t* patterns[] = {u"\\D\\a.txt", u"\\D\\*"};
    for (const char16_t* pattern : patterns) {
        EXPECT_EQ(attributes(pattern), DWORD(FILE_ATTRIBUTE_HIDDEN));
        EXPECT_EQ(attributes(pattern), DWORD(FILE_ATTRIBUTE_HIDDEN)) << "kept";
    }
    // Removing the extended attribute on the host goes around the device but still moves the
    // file's change time, which is the only sign that the kept bit is out of date.
    ASSERT_EQ(removexattr(host.c_str(), "user.DOSATTRIB"), 0);
    for (const char16_t* pattern : patterns)
        EXPECT_EQ(attributes(pattern), DWORD(FILE_ATTRIBUTE_NORMAL)) << "another program's change";
    ASSERT_TRUE(SetFileAttributesW(u"\\D\\a.txt", FILE_ATTRIBUTE_HIDDEN));
    for (const char16_t* pattern : patterns)
        EXPECT_EQ(attributes(pattern), DWORD(FILE_ATTRIBUTE_HIDDEN)) << "set through the device";
}

TEST(FindFiles, PassOverLinksLeavingTheRoot) {
    TempDevice device;
    device.WriteFile("\\L\\inside.txt", "");
    // The first link leads to an existing folder outside the root, the second to a target that
    // doesn't exist, and the third stays beside its own file. Only the third may be listed.
    ASSERT_EQ(symlink("/etc", device.Host("\\L\\etc").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere", device.Host("\\L\\dangling").c_str()), 0);
    ASSERT_EQ(symlink("inside.txt", device.Host("\\L\\link.txt").c_str()), 0);
    EXPECT_EQ(Names("\\L\\*"), (List{"inside.txt", "link.txt"}));
    // Naming the link directly must not reach it either; the rule is not only for listings.
    EXPECT_EQ(Names("\\L\\etc"), List{});
}

TEST(FindFiles, PassOverHostNamesNoDeviceCanHave) {
    TempDevice device;
    device.WriteFile("\\B\\ok.txt", "");
    device.WriteFile("\\B\\\xef\xbd\xb1.txt", ""); // valid UTF-8, kept
    const char* foreign[] = {"bad\xff.txt", "a:b",   "st*r",    "q?",    "quo\"te", "lt<",
                             "gt>",         "pi|pe", "ctl\x01", "tab\t", "p\\q"};
    // The name is appended after Host has turned the folder into a host path, so the backslash in
    // p\q stays part of a single name.
    for (const char* name : foreign)
        ASSERT_EQ(mkdir((device.Host("\\B\\") + name).c_str(), 0755), 0) << name;
    // Gives the folder a:b something to find, so the searches through it below fail because of its
    // name and not because it is empty.
    device.WriteFile("\\B\\a:b\\inside.txt", "");
    EXPECT_EQ(Names("\\B\\*"), (List{"ok.txt", "\xef\xbd\xb1.txt"}));
    EXPECT_EQ(Names("\\B\\*.*"), (List{"ok.txt", "\xef\xbd\xb1.txt"}));
    // Asked for by name, through a wildcard or as a folder on the way.
    for (const char* pattern :
         {"\\B\\a:b", "\\B\\a:b\\*", "\\B\\a:b\\inside.txt", "\\B\\quo\"te", "\\B\\st*r", "\\B\\q?",
          "\\B\\pi|pe", "\\B\\bad\xef\xbf\xbd.txt", "\\B\\p\\q"}) {
        // The pattern with EF BF BD spells the U+FFFD that the stray byte FF would read as. It
        // must not match the host name bad\xff.txt.
        SCOPED_TRACE(pattern);
        EXPECT_EQ(Names(pattern), List{});
        // A direct attribute query must agree with the search, or a name hidden from listings
        // could still be opened up by asking for it.
        EXPECT_EQ(GetFileAttributesW(U16(pattern).c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// The two passes of a listing read the folder once: a second search of the
// same folder and pattern right after one that ran to its end reports what
// that one saw, once; the next search reads afresh, and a folder changed in
// between (another inode, time or change time), another pattern or a search left before
// its end give a fresh read too.
TEST(FindFiles, ASecondPassReportsWhatTheFirstRead) {
    TempDevice device;
    // Reports each entry as name=size. The names stay the same while a file is rewritten, so the
    // size shows whether an answer was read afresh or remembered. The search runs to its end, as
    // it must for its result to serve a second pass.
    auto sizes = [](const std::string& pattern) {
        std::vector<std::string> found;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(U16(pattern).c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return found;
        do
            found.push_back(U8(data.cFileName) + "=" + std::to_string(data.nFileSizeLow));
        while (FindNextFileW(h, &data));
        FindClose(h);
        return found;
    };
    // UTIME_OMIT leaves the access time alone and only the modification time is set. The call
    // itself still moves the folder's change time.
    auto setFolderTime = [&](time_t when) {
        timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, device.Host("\\D").c_str(), times, 0), 0);
    };
    // Truncating and writing an existing file touches no folder entry, so a remembered listing has
    // no sign that the size is different.
    auto rewrite = [&](const std::string& bytes) { // in place: the folder's time stays
        int fd = open(device.Host("\\D\\a.txt").c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    };
    device.WriteFile("\\D\\a.txt", "1");
    device.WriteFile("\\D\\b.txt", "22");
    setFolderTime(time(nullptr) - 3600);

    EXPECT_EQ(sizes("\\D\\*"), (List{"a.txt=1", "b.txt=2"}));
    rewrite("333");
    EXPECT_EQ(sizes("\\D\\*"), (List{"a.txt=1", "b.txt=2"})) << "the second pass";
    EXPECT_EQ(sizes("\\D\\*"), (List{"a.txt=3", "b.txt=2"})) << "a third search reads afresh";

    rewrite("4444");
    // The third search was a fresh read of \D\* that a second pass could use, so only the
    // different pattern forces the size 4 here.
    EXPECT_EQ(sizes("\\D\\*.*"), (List{"a.txt=4", "b.txt=2"})) << "another pattern";

    rewrite("1");
    // Kept in a variable so that exactly the same time can be put back after the rename. Without
    // the new time, the next search would be the second pass of the one above and report a.txt=4.
    time_t folderTime = time(nullptr) - 1800;
    setFolderTime(folderTime);
    EXPECT_EQ(sizes("\\D\\*.*"), (List{"a.txt=1", "b.txt=2"})) << "the folder's new time";
    ASSERT_EQ(rename(device.Host("\\D\\a.txt").c_str(), device.Host("\\D\\c.txt").c_str()), 0);
    setFolderTime(folderTime);
    EXPECT_EQ(sizes("\\D\\*.*"), (List{"b.txt=2", "c.txt=1"}))
        << "a name changed, the folder's time put back: its change time moved";
    ASSERT_EQ(rename(device.Host("\\D\\c.txt").c_str(), device.Host("\\D\\a.txt").c_str()), 0);

    WIN32_FIND_DATAW data;
    // Had this search counted as a first pass, the one below would report a.txt=1, the size before
    // the rewrite, and not 5.
    HANDLE left = FindFirstFileW(u"\\D\\*", &data); // left before its end
    ASSERT_NE(left, INVALID_HANDLE_VALUE);
    FindClose(left);
    rewrite("55555");
    EXPECT_EQ(sizes("\\D\\*"), (List{"a.txt=5", "b.txt=2"}));
}

// Within a file-state pass a search for an exact path reports what its first
// search found, entry or error, as a search of its own each time (its handle
// at its end, closed once); a file searched for a second time within the
// pass is not looked up again. The next pass looks again.
TEST(FindFiles, ExactSearchesOfAPassReportWhatTheFirstFound) {
    TempDevice device;
    device.WriteFile("\\D\\Big.bin", std::string(5000, 'x'));
    device.SetHidden("\\D\\Big.bin");
    // One search's whole outcome. A failure has an error and otherwise empty fields, so the
    // defaulted comparison covers found and failed searches alike.
    struct Found {
        DWORD error = 0;
        std::string name;
        DWORD attributes = 0, size = 0;
        bool operator==(const Found&) const = default;
    };
    // Besides the entry, this checks how the handle behaves: an exact path has no second match,
    // and a second FindClose must fail. That holds for remembered answers too, so each search
    // needs a handle of its own.
    auto search = [](const char16_t* path) {
        Found f;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(path, &data);
        if (h == INVALID_HANDLE_VALUE) {
            f.error = GetLastError();
            return f;
        }
        f = {0, U8(data.cFileName), data.dwFileAttributes, data.nFileSizeLow};
        EXPECT_FALSE(FindNextFileW(h, &data));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        EXPECT_FALSE(FindClose(h));
        return f;
    };
    // A file asked for in another case, a missing file in an existing folder, and a file whose
    // folder is missing.
    const char16_t* paths[] = {u"\\d\\big.BIN", u"\\D\\gone.bin", u"\\Gone\\a.bin"};
    std::vector<Found> outside;
    // Searching before the pass begins gives the answers to compare with, error codes included.
    for (const char16_t* path : paths)
        outside.push_back(search(path));
    EXPECT_EQ(outside[0], (Found{0, "Big.bin", FILE_ATTRIBUTE_HIDDEN, 5000}));
    EXPECT_NE(outside[1].error, 0u);
    EXPECT_NE(outside[2].error, 0u);
    {
        // The pass lasts as long as this object, so the closing brace ends it and the searches
        // after the block look at the disk again.
        kv::device::FileStatePass pass;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            for (size_t i = 0; i < std::size(paths); ++i)
                EXPECT_EQ(search(paths[i]), outside[i]) << i;
            if (round == 0) { // changed behind the pass's back: seen as it was
                // Big.bin shrinks from 5000 bytes to 1 and gone.bin comes into being, yet round 1
                // must still report 5000 and the earlier error.
                device.WriteFile("\\D\\Big.bin", "y");
                device.WriteFile("\\D\\gone.bin", "z");
            }
        }
        // Still inside the pass: the listing shows gone.bin although an exact search for it keeps
        // failing.
        EXPECT_EQ(Names("\\D\\*"), (List{"Big.bin", "gone.bin"})) << "a listing reads the folder";
    }
    // The size is now 1, while the hidden bit and the spelling Big.bin have outlasted the rewrite.
    EXPECT_EQ(search(u"\\d\\big.BIN"), (Found{0, "Big.bin", FILE_ATTRIBUTE_HIDDEN, 1}));
    EXPECT_EQ(search(u"\\D\\gone.bin"), (Found{0, "gone.bin", FILE_ATTRIBUTE_NORMAL, 1}));
}
