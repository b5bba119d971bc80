// SHGetFileInfo: the system image lists, type names, and icon indexes of
// folders, files by type, programs with their own icons and shortcuts.
#include "tests/platform/shell/icons/shell_icons_fixture.h"
#include <algorithm>
#include <numeric>
#include <set>

#include <unistd.h>

#include "win32/commctrl.h"
#include "win32/device.h"
#include "win32/internal/file_caches.h"

namespace kv::test {
namespace {

// Asks SHGetFileInfo about files written to a temporary device and checks the type names, icon
// indexes and pictures that come back. Ask() makes the call and leaves its return value in
// result_, so a test must look at result_ before the next Ask() or IndexOf() overwrites it.
// IndexOf() builds on Ask() for the small icon's index, and CentreOfImage() turns such an index
// back into a colour. Fixture programs have icons of one solid colour, so the centre pixel tells
// which picture was listed. The later tests replace or delete files between calls to see when a
// file is read again.
class FileInfo : public ShellIconsTest {
  protected:
    SHFILEINFOW Ask(const char16_t* path, UINT flags) {
        SHFILEINFOW info{};
        // A marker that no image list index can equal: a call that leaves iIcon unwritten then
        // shows up as -7 rather than as a plausible index 0.
        info.iIcon = -7;
        result_ = SHGetFileInfo(path, 0, &info, sizeof info, flags);
        return info;
    }
    int IndexOf(const char16_t* path) {
        SHFILEINFOW info = Ask(path, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns int. A failed lookup is reported here and the
        // test goes on.
        EXPECT_NE(result_, 0u) << U8(path);
        return info.iIcon;
    }
    static uint32_t CentreOfImage(HIMAGELIST list, int index) {
        // ImageList_GetIcon makes a new icon that the caller has to destroy. Where it gives none,
        // Centre() answers 0, which differs from every opaque colour the tests compare with.
        HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
        uint32_t centre = Centre(icon);
        if (icon)
            DestroyIcon(icon);
        return centre;
    }
    HIMAGELIST SmallList() {
        SHFILEINFOW info{};
        // With SHGFI_SYSICONINDEX the return value is the image list's handle, hence the cast;
        // info is only there because the call needs a buffer. This does not go through Ask(), so
        // result_ keeps its value.
        return HIMAGELIST(SHGetFileInfo(u"", 0, &info, sizeof info,
                                        SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SMALLICON));
    }

    DWORD_PTR result_ = 0;
};

TEST_F(FileInfo, EmptyPathGivesTheSystemLists) {
    HIMAGELIST small = SmallList();
    SHFILEINFOW info{};
    HIMAGELIST large =
        HIMAGELIST(SHGetFileInfo(u"", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_ICON));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    EXPECT_EQ(SmallList(), small) << "one list for the process";
    int w = 0, h = 0;
    ASSERT_TRUE(ImageList_GetIconSize(small, &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    ASSERT_TRUE(ImageList_GetIconSize(large, &w, &h));
    EXPECT_EQ(w, 32);
    // Both lists must stay equally long, since one index stands for the same file in either of
    // them.
    EXPECT_EQ(ImageList_GetImageCount(small), ImageList_GetImageCount(large));
    // The empty path is accepted only when the system list is asked for; a type name alone gives
    // 0.
    EXPECT_EQ(SHGetFileInfo(u"", 0, &info, sizeof info, SHGFI_TYPENAME), 0u);

    // On the 192-dpi screen the lists hold 32 and 64 pixel pictures.
    kv::win::SetScreen(480, 640, 192);
    // The list is asked for again after the change of screen instead of reusing the handle in
    // small. 192 dpi is twice 96, so 16 becomes 32 here and 32 becomes 64 below.
    ASSERT_TRUE(ImageList_GetIconSize(SmallList(), &w, &h));
    EXPECT_EQ(w, 32);
    SHFILEINFOW folder = Ask(u"\\", SHGFI_SYSICONINDEX | SHGFI_ICON);
    EXPECT_EQ(Width(folder.hIcon), 64);
    DestroyIcon(folder.hIcon);
}

TEST_F(FileInfo, TypeNames) {
    // Made before the loop that fills in missing files: the first case then exists already and
    // stays a folder instead of being written as a file.
    device_.MakeFolder("\\Windows\\Start Menu");
    // The name follows from the extension, whatever its case: "a.BMP" is a bitmap. An unknown
    // extension is put in capitals before "File", and only the part after the last dot counts, so
    // "v1.2.Dat" gives "DAT File". Without a dot just "File" is left.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"\\Windows\\Start Menu", u"Folder"},
        {"\\Windows\\pword.exe", u"Application"},
        {"\\Windows\\Start Menu\\Word.lnk", u"Shortcut"},
        {"\\Windows\\a.BMP", u"Bitmap Image"},
        {"\\Windows\\readme.txt", u"Text Document"},
        {"\\Windows\\lib.dll", u"Application Extension"},
        {"\\Windows\\ctl.cpl", u"Control Panel Item"},
        {"\\Windows\\pic.ico", u"Icon"},
        {"\\Windows\\ding.wav", u"Wave Sound"},
        {"\\Windows\\page.htm", u"HTML Document"},
        {"\\Windows\\data.xyz", u"XYZ File"},
        {"\\Windows\\v1.2.Dat", u"DAT File"},
        {"\\Windows\\Makefile", u"File"},
    };
    for (const auto& [path, type] : cases)
        if (!device_.Exists(path))
            device_.WriteFile(path, "x");
    for (const auto& [path, type] : cases) {
        SCOPED_TRACE(path);
        SHFILEINFOW info = Ask(U16(path).c_str(), SHGFI_TYPENAME);
        // Without SHGFI_SYSICONINDEX there is no list handle to return, so success is a plain 1.
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(std::u16string(info.szTypeName), type);
    }
    SHFILEINFOW root = Ask(u"\\", SHGFI_TYPENAME);
    EXPECT_EQ(std::u16string(root.szTypeName), u"Folder");
    // The two names with wildcards would match readme.txt and a.BMP, both written above, if they
    // were taken as search patterns. They have to be taken as literal names, which do not exist.
    for (const char16_t* missing :
         {u"\\Windows\\missing.txt", u"\\Windows\\*.txt", u"\\Windows\\a.BM?"}) {
        Ask(missing, SHGFI_TYPENAME | SHGFI_SYSICONINDEX);
        EXPECT_EQ(result_, 0u) << U8(missing);
    }
}

TEST_F(FileInfo, HostNamesNoDeviceCanHaveAreNotFound) {
    device_.MakeFolder("\\T");
    // The Linux host accepts these names, but Windows reserves the colon, quote, angle bracket and
    // bar, and the byte 0xFF is not valid UTF-8.
    for (const char* name : {"a:b.txt", "quo\"te.exe", "lt<.bmp", "pi|pe", "bad\xff.txt"})
        device_.WriteFile(std::string("\\T\\") + name, "x");
    // The same five names as a program would ask for them. U+FFFD is the replacement character, so
    // the last path is what a lossy decoding of the 0xFF byte would yield; even that must not lead
    // to the file.
    for (const char16_t* path : {u"\\T\\a:b.txt", u"\\T\\quo\"te.exe", u"\\T\\lt<.bmp",
                                 u"\\T\\pi|pe", u"\\T\\bad\xFFFD.txt"}) {
        Ask(path, SHGFI_TYPENAME | SHGFI_SYSICONINDEX);
        EXPECT_EQ(result_, 0u) << U8(path);
    }
}

TEST_F(FileInfo, IconIndexesByType) {
    device_.MakeFolder("\\Windows\\Fonts");
    // One byte "x" is no program, so plain.exe and lib.dll have no icon of their own and fall back
    // to the picture of their type.
    for (const char* name : {"a.txt", "b.txt", "c.bmp", "d.xyz", "e", "plain.exe", "lib.dll"})
        device_.WriteFile(std::string("\\Windows\\") + name, "x");
    int folder = IndexOf(u"\\Windows\\Fonts");
    int text = IndexOf(u"\\Windows\\a.txt");
    EXPECT_EQ(IndexOf(u"\\Windows"), folder);
    EXPECT_EQ(IndexOf(u"\\"), folder);
    EXPECT_EQ(IndexOf(u"\\Windows\\b.txt"), text) << "one picture per type";
    EXPECT_EQ(IndexOf(u"\\Windows\\d.xyz"), IndexOf(u"\\Windows\\e")) << "unknown types share one";
    // A set drops equal indexes, so it holds six only if no two of these kinds share a picture.
    std::set<int> distinct = {folder,
                              text,
                              IndexOf(u"\\Windows\\c.bmp"),
                              IndexOf(u"\\Windows\\d.xyz"),
                              IndexOf(u"\\Windows\\plain.exe"),
                              IndexOf(u"\\Windows\\lib.dll")};
    EXPECT_EQ(distinct.size(), 6u) << "folder, text, bitmap, file, program, library differ";
    // Every built-in picture is a real one: not empty, and not all alike.
    HIMAGELIST list = SmallList();
    std::set<uint32_t> centres;
    for (int i : distinct) {
        HICON icon = ImageList_GetIcon(list, i, ILD_NORMAL);
        ASSERT_NE(icon, nullptr);
        Pixmap p = kv::gdi::PixmapOfIcon(icon);
        DestroyIcon(icon);
        // The top byte of a pixel is its alpha. For a 16 x 16 picture, 256 pixels, more than 85
        // and fewer than 256 must be fully opaque.
        size_t opaque = std::count_if(p.pixels.begin(), p.pixels.end(),
                                      [](uint32_t px) { return (px >> 24) == 0xFF; });
        EXPECT_GT(opaque, p.pixels.size() / 3) << "picture " << i;
        EXPECT_LT(opaque, p.pixels.size()) << "picture " << i << " has a transparent outline";
        // The sum of the pixels, wrapping at 32 bits, serves as a fingerprint of the picture. Two
        // indexes with the same picture give the same sum and leave the set one short.
        centres.insert(std::accumulate(p.pixels.begin(), p.pixels.end(), 0u));
    }
    EXPECT_EQ(centres.size(), distinct.size());
}

TEST_F(FileInfo, ProgramsShowTheirOwnFirstIcon) {
    // The first group in this program's directory is the named one, in green. Red or blue would
    // mean that group 100 was taken instead.
    Put("\\Windows\\three.exe", ThreeGroupProgram());
    Put("\\Windows\\other.exe", PeFile({{5, {{SolidPixmap(16, 16, kRed), 24}}, u""}}));
    Put("\\Windows\\pic.ico", IcoFile({{SolidPixmap(16, 16, kYellow), 8}}));
    HIMAGELIST small = SmallList();
    // Counted before any of the three files is asked about, so that the growth by one can be put
    // down to three.exe alone.
    int before = ImageList_GetImageCount(small);
    int three = IndexOf(u"\\Windows\\three.exe");
    EXPECT_EQ(ImageList_GetImageCount(small), before + 1) << "the list grows by the new icon";
    // The spelling differs in case but means the same file: it has to find the entry made before,
    // and the count below shows that no second one was added.
    EXPECT_EQ(IndexOf(u"\\WINDOWS\\Three.exe"), three) << "asked again: the same index";
    EXPECT_EQ(ImageList_GetImageCount(small), before + 1);
    int other = IndexOf(u"\\Windows\\other.exe");
    int ico = IndexOf(u"\\Windows\\pic.ico");
    EXPECT_NE(other, three);
    EXPECT_EQ(CentreOfImage(small, three), kGreen);
    EXPECT_EQ(CentreOfImage(small, other), kRed);
    EXPECT_EQ(CentreOfImage(small, ico), kYellow);

    // The large list has the same indexes, with the large pictures.
    SHFILEINFOW info{};
    // Without SHGFI_SMALLICON the large list is returned.
    HIMAGELIST large = HIMAGELIST(SHGetFileInfo(u"", 0, &info, sizeof info, SHGFI_SYSICONINDEX));
    SHFILEINFOW big = Ask(u"\\Windows\\three.exe", SHGFI_SYSICONINDEX | SHGFI_ICON);
    EXPECT_EQ(result_, DWORD_PTR(large));
    EXPECT_EQ(big.iIcon, three);
    // The green group has only a 16 x 16 image, so the 32 pixel picture must be enlarged from it
    // and stay green.
    EXPECT_EQ(Width(big.hIcon), 32);
    EXPECT_EQ(Centre(big.hIcon), kGreen);
    DestroyIcon(big.hIcon);

    // The large picture is the group's own image for the large size, made
    // when first taken out.
    Put("\\Windows\\sizes.exe",
        PeFile({{7, {{SolidPixmap(16, 16, kRed), 24}, {SolidPixmap(32, 32, kBlue), 24}}, u""}}));
    int sizes = IndexOf(u"\\Windows\\sizes.exe");
    EXPECT_EQ(CentreOfImage(small, sizes), kRed);
    // Blue proves that the large picture comes from the 32 x 32 image; the small picture enlarged
    // would be red.
    EXPECT_EQ(CentreOfImage(large, sizes), kBlue);
    // IndexOf() asked for small icons only, yet the large list has grown along with the small one.
    EXPECT_EQ(ImageList_GetImageCount(small), ImageList_GetImageCount(large));
}

// A program's own icon is found again by the file's size, time and inode:
// a program replaced by one of the same size gets its new icon.
TEST_F(FileInfo, ReplacedProgramOfTheSameSizeShowsItsNewIcon) {
    HIMAGELIST small = SmallList();
    for (Replace how : kReplacements) {
        SCOPED_TRACE(Name(how));
        // Declared outside the lambda, because the index handed out before the replacement is
        // looked at again after it.
        int first = -1;
        // Both programs hold one 16 x 16 image of 24 bits and differ only in its colour.
        // WriteUseReplace() asserts that their sizes are equal, so the size cannot give the
        // replacement away.
        WriteUseReplace("\\Windows\\p.exe", PeFile({{1, {{SolidPixmap(16, 16, kRed), 24}}, u""}}),
                        PeFile({{1, {{SolidPixmap(16, 16, kBlue), 24}}, u""}}), how, [&] {
                            first = IndexOf(u"\\Windows\\p.exe");
                            EXPECT_EQ(CentreOfImage(small, first), kRed);
                            EXPECT_EQ(IndexOf(u"\\Windows\\p.exe"), first) << "asked again";
                        });
        int second = IndexOf(u"\\Windows\\p.exe");
        EXPECT_EQ(CentreOfImage(small, second), kBlue);
        EXPECT_EQ(IndexOf(u"\\Windows\\p.exe"), second) << "asked again";
        // A new icon must get an entry of its own: overwriting the old entry would change the
        // picture for a caller that still holds the first index.
        EXPECT_EQ(CentreOfImage(small, first), kRed) << "an index given out keeps its picture";
    }
}

// A program read while its time was recent and rewritten within the
// clock's tick (same inode, size and time) is not trusted later on either:
// first asked again once that time has settled, it shows its new icon, both
// extracted and in the system list.
TEST_F(FileInfo, ProgramRewrittenWithinTheTickShowsItsNewIconOnceSettled) {
    HIMAGELIST small = SmallList();
    const Bytes red = PeFile({{1, {{SolidPixmap(16, 16, kRed), 24}}, u""}});
    const Bytes blue = PeFile({{1, {{SolidPixmap(16, 16, kBlue), 24}}, u""}});
    // Asks for the small icon only, the fourth argument. Extraction is tried on a.exe and the
    // system list on p.exe, so that neither way profits from a reading made by the other.
    auto extract = [] {
        HICON icon = nullptr;
        ExtractIconExW(u"\\Windows\\a.exe", 0, nullptr, &icon, 1);
        uint32_t centre = Centre(icon);
        if (icon)
            DestroyIcon(icon);
        return centre;
    };
    const char* programs[] = {"\\Windows\\a.exe", "\\Windows\\p.exe"};
    for (const char* program : programs) {
        Put(program, red);
        // Gives the file the start of the test as its time, which is still recent when the first
        // reading follows.
        SetTime(program, 0, true);
    }
    EXPECT_EQ(extract(), kRed);
    EXPECT_EQ(CentreOfImage(small, IndexOf(u"\\Windows\\p.exe")), kRed);
    for (const char* program : programs) {
        // Opening with in as well as out keeps the file from being truncated, so inode and length
        // stay as they were. The temporary stream closes at the end of this statement; were it
        // still open, a later flush would move the time that SetTime() puts back.
        std::ofstream(device_.Host(program), std::ios::binary | std::ios::in)
            .write(reinterpret_cast<const char*>(blue.data()), std::streamsize(blue.size()));
        SetTime(program, 0, true);
    }
    // Both files carry start_ as their time, so they are at least three seconds old afterwards.
    // Nothing asks about them during the wait: the next call has to notice by itself that its
    // earlier reading was made too early.
    while (time(nullptr) < start_ + 3)
        usleep(100000);
    EXPECT_EQ(extract(), kBlue) << "extracted";
    EXPECT_EQ(CentreOfImage(small, IndexOf(u"\\Windows\\p.exe")), kBlue) << "in the system list";
    // Kept settled, so that a pass only looks at them: rewritten, they are
    // read again all the same.
    for (const char* program : programs)
        Put(program, red);
    // Begun only after both files are rewritten, since a pass keeps what it saw first. It lasts to
    // the end of the test.
    kv::device::FileStatePass pass;
    EXPECT_EQ(extract(), kRed) << "extracted in a pass";
    EXPECT_EQ(CentreOfImage(small, IndexOf(u"\\Windows\\p.exe")), kRed) << "listed in a pass";
}

// Within a file-state pass each file is looked up and read once: a file
// deleted, or rewritten within the clock's tick, after its first use in the
// pass is seen as it was until the pass ends; the next calls look again.
TEST_F(FileInfo, APassLooksEachFileUpOnceAndTheNextCallsLookAgain) {
    HIMAGELIST small = SmallList();
    const Bytes red = PeFile({{1, {{SolidPixmap(16, 16, kRed), 24}}, u""}});
    const Bytes blue = PeFile({{1, {{SolidPixmap(16, 16, kBlue), 24}}, u""}});
    auto extracted = [](const char16_t* path) {
        HICON icon = nullptr;
        ExtractIconExW(path, 0, nullptr, &icon, 1);
        uint32_t centre = Centre(icon);
        if (icon)
            DestroyIcon(icon);
        return centre;
    };
    auto exists = [](const char16_t* path) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(path, &found);
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
        return search != INVALID_HANDLE_VALUE;
    };
    Put("\\Windows\\gone.exe", red);
    Put("\\Windows\\now.exe", red);
    SetTime("\\Windows\\now.exe", 0, true); // recent: read again outside a pass
    {
        kv::device::FileStatePass pass;
        int gone = -1;
        {
            kv::device::FileStatePass inner; // passes nest: its end ends nothing
            // Looked up inside the inner pass but checked after it has ended: the answer has to be
            // kept by the outer one.
            gone = IndexOf(u"\\Windows\\gone.exe");
            EXPECT_EQ(extracted(u"\\Windows\\now.exe"), kRed);
        }
        // Deleted and rewritten directly on the host, not by a Win32 call.
        ASSERT_EQ(unlink(device_.Host("\\Windows\\gone.exe").c_str()), 0);
        WriteHostFile(device_.Host("\\Windows\\now.exe"), blue);
        // The same time as before, and red and blue are equally long, so neither time nor size
        // tells of the change.
        SetTime("\\Windows\\now.exe", 0, true);
        EXPECT_TRUE(exists(u"\\Windows\\gone.exe"));
        EXPECT_EQ(IndexOf(u"\\Windows\\gone.exe"), gone);
        EXPECT_EQ(CentreOfImage(small, gone), kRed);
        // The first extraction from this file, made when it is already deleted: it must be served
        // from what the listing read earlier in the pass.
        EXPECT_EQ(extracted(u"\\Windows\\gone.exe"), kRed);
        EXPECT_EQ(extracted(u"\\Windows\\now.exe"), kRed) << "read once in the pass";
    }
    EXPECT_FALSE(exists(u"\\Windows\\gone.exe"));
    // Ask() instead of IndexOf(), which would report the expected failure as an error.
    Ask(u"\\Windows\\gone.exe", SHGFI_SYSICONINDEX);
    EXPECT_EQ(result_, 0u);
    EXPECT_EQ(extracted(u"\\Windows\\gone.exe"), 0u);
    EXPECT_EQ(extracted(u"\\Windows\\now.exe"), kBlue);
}

TEST_F(FileInfo, ShortcutsShowTheirTargetsIcon) {
    Put("\\Windows\\three.exe", ThreeGroupProgram());
    device_.MakeFolder("\\Windows\\Fonts");
    Put("\\Windows\\Start Menu\\Three.lnk", ShortcutFile(u"\\Windows\\three.exe", u"-x"));
    Put("\\Windows\\Start Menu\\Fonts.lnk", ShortcutFile(u"\\Windows\\Fonts", u"", false));
    // A target without a folder.
    Put("\\Windows\\Start Menu\\Bare.lnk", ShortcutFile(u"three.exe", u"", false));
    Put("\\Windows\\Start Menu\\Gone.lnk", ShortcutFile(u"\\Windows\\gone.exe"));
    Put("\\Windows\\Start Menu\\Broken.lnk", Bytes{'x', 'y'});
    // A shortcut to a shortcut is followed one step only. Its target is itself a shortcut, so it
    // gets the shortcut picture and not the program's icon.
    Put("\\Windows\\Start Menu\\Again.lnk", ShortcutFile(u"\\Windows\\Start Menu\\Three.lnk"));
    int three = IndexOf(u"\\Windows\\three.exe");
    EXPECT_EQ(IndexOf(u"\\Windows\\Start Menu\\Three.lnk"), three);
    EXPECT_EQ(IndexOf(u"\\Windows\\Start Menu\\Bare.lnk"), three) << "found in \\Windows";
    EXPECT_EQ(IndexOf(u"\\Windows\\Start Menu\\Fonts.lnk"), IndexOf(u"\\Windows\\Fonts"));
    // With its target missing the shortcut falls back to the general shortcut picture, which is
    // the yardstick for the two cases below.
    int gone = IndexOf(u"\\Windows\\Start Menu\\Gone.lnk");
    EXPECT_NE(gone, three);
    EXPECT_EQ(IndexOf(u"\\Windows\\Start Menu\\Broken.lnk"), gone) << "the shortcut picture";
    EXPECT_EQ(IndexOf(u"\\Windows\\Start Menu\\Again.lnk"), gone) << "not followed twice";
    // Only the icon comes from the target; the type name is still that of the shortcut itself.
    SHFILEINFOW info = Ask(u"\\Windows\\Start Menu\\Three.lnk", SHGFI_TYPENAME);
    EXPECT_EQ(std::u16string(info.szTypeName), u"Shortcut");
}

TEST_F(FileInfo, AttributesInsteadOfTheFile) {
    SHFILEINFOW info{};
    // Nothing exists under \nowhere. With SHGFI_USEFILEATTRIBUTES the answer is made from the name
    // and the attributes passed in, so the missing file is no failure.
    DWORD_PTR list = SHGetFileInfo(u"\\nowhere\\x.exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                                   SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON |
                                       SHGFI_TYPENAME | SHGFI_DISPLAYNAME);
    EXPECT_EQ(HIMAGELIST(list), SmallList());
    EXPECT_EQ(std::u16string(info.szTypeName), u"Application");
    EXPECT_EQ(std::u16string(info.szDisplayName), u"x.exe");
    SHFILEINFOW folder{};
    SHGetFileInfo(u"\\nowhere", FILE_ATTRIBUTE_DIRECTORY, &folder, sizeof folder,
                  SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_TYPENAME);
    EXPECT_EQ(std::u16string(folder.szTypeName), u"Folder");
    device_.MakeFolder("\\Windows");
    // The index was asked for with the large list and is compared with one from the small list,
    // which works because the two share their indexes.
    EXPECT_EQ(folder.iIcon, IndexOf(u"\\Windows"));
    EXPECT_EQ(SHGetFileInfo(u"\\Windows", 0, nullptr, 0, SHGFI_TYPENAME), 0u);
    // Four bytes are too few for the structure, so the call has to refuse, just as it does without
    // a buffer.
    EXPECT_EQ(SHGetFileInfo(u"\\Windows", 0, &info, 4, SHGFI_TYPENAME), 0u);
}

} // namespace
} // namespace kv::test
