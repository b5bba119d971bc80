// The path steps of the choosers: going up, joining, subfolders on a device,
// and the path drop-down on a combo box of the window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pickers/chooser_paths.h"
#include "tests/support/temp_device.h"
#include "win32.h"
#include "win32/internal/host_loop.h"

namespace {

using kv::test::U16;
using kv::test::U8;

// Tests of the helpers that read and change ChooserState.CurrentFolder, the one folder held by the
// whole process. A folder path starts with a separator and has none at its end, and the root is
// the empty string. That state outlives a test, so each test that uses the folder seeds it with
// SetFolder, calls a helper and reads the outcome back with Folder. The combo tests do the reverse
// of each other: FillPathCombo splits a path into items, and PathFromCombo joins items into the
// current folder again.
void SetFolder(const std::string& path) {
    lstrcpynW(ChooserState.CurrentFolder, U16(path).c_str(), ChooserTextSize);
}
std::string Folder() {
    return U8(ChooserState.CurrentFolder);
}

// GoUp cuts at the last separator, so "\Windows\" loses only its trailing one and becomes
// "\Windows". Text without a separator, such as "x", and the root itself end as the root.
TEST(ChooserPaths, GoUpRemovesTheLastComponent) {
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"\\Windows\\Start Menu", "\\Windows"}, {"\\Windows", ""},       {"", ""},  {"\\", ""},
        {"\\Windows\\", "\\Windows"},           {"\\A\\B\\C", "\\A\\B"}, {"x", ""},
    };
    for (const auto& c : cases) {
        SetFolder(c.from);
        GoUp();
        EXPECT_EQ(Folder(), c.to) << c.from;
    }
}

TEST(ChooserPaths, JoinRefusesWhatDoesNotFit) {
    WCHAR out[ChooserTextSize];
    // The root is empty, yet the result still gets its leading separator.
    ASSERT_EQ(JoinPath(u"", u"a.txt", out), 1);
    EXPECT_EQ(U8(out), "\\a.txt");
    ASSERT_EQ(JoinPath(u"\\Temp", u"a.bmp", out), 1);
    EXPECT_EQ(U8(out), "\\Temp\\a.bmp");

    // The folder is 201 characters, so fits gets 254 - 201 = 53 of them, and 201 + 1 + 53 makes
    // 255, the longest path accepted. One more character must be refused.
    std::u16string folder = u"\\" + std::u16string(200, u'f');
    std::u16string fits(254 - folder.size(), u'n'); // 255 with the separator
    ASSERT_EQ(JoinPath(folder.c_str(), fits.c_str(), out), 1);
    EXPECT_EQ(lstrlenW(out), 255);
    std::u16string tooLong = fits + u"n";
    // The marker shows that a refused join leaves the output buffer as it was, not holding a cut
    // path.
    out[0] = u'x';
    out[1] = 0;
    EXPECT_EQ(JoinPath(folder.c_str(), tooLong.c_str(), out), 0);
    EXPECT_EQ(U8(out), "x");
}

// A plain name may span several levels, but each component must be real: an empty one, "." and
// ".." are refused wherever they stand, and so are wildcards. Three dots are an ordinary name.
TEST(ChooserPaths, OnlyPlainNamesAreAppended) {
    const struct {
        const char16_t* name;
        int plain;
    } cases[] = {
        {u"Windows", 1}, {u"Start Menu\\Programs", 1},
        {u"a.b", 1},     {u"...", 1},
        {u"", 0},        {u"*", 0},
        {u"a?", 0},      {u".", 0},
        {u"..", 0},      {u"a\\..", 0},
        {u"\\a", 0},     {u"a\\", 0},
        {u"a\\\\b", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainName(c.name), c.plain) << U8(c.name);
}

TEST(ChooserPaths, SubfoldersOfTheCurrentFolder) {
    kv::test::TempDevice device;
    device.MakeFolder("\\Windows\\Start Menu");
    device.WriteFile("\\Windows\\Korvane.dat", "x");
    device.WriteFile("\\top.txt", "x");

    SetFolder("");
    EXPECT_EQ(IsSubfolder(u"Windows"), 1);
    // Names match without regard to case, as on the device.
    EXPECT_EQ(IsSubfolder(u"windows"), 1);
    EXPECT_EQ(IsSubfolder(u"top.txt"), 0);
    EXPECT_EQ(IsSubfolder(u"Missing"), 0);
    EXPECT_EQ(IsSubfolder(u"*"), 0);
    EXPECT_EQ(IsSubfolder(u""), 0);

    // A refused entry returns 0 and must not touch the current folder.
    EXPECT_EQ(EnterSubfolder(u"top.txt"), 0);
    EXPECT_EQ(Folder(), "");
    EXPECT_EQ(EnterSubfolder(u"Windows"), 1);
    EXPECT_EQ(Folder(), "\\Windows");
    // The lookup is relative to the current folder, now \Windows, where this name exists but is a
    // file.
    EXPECT_EQ(IsSubfolder(u"Korvane.dat"), 0);
    EXPECT_EQ(EnterSubfolder(u"Start Menu"), 1);
    EXPECT_EQ(Folder(), "\\Windows\\Start Menu");
    EXPECT_EQ(EnterSubfolder(u".."), 0);
    EXPECT_EQ(Folder(), "\\Windows\\Start Menu");
}

TEST(ChooserPaths, EnteringAFolderWhosePathWouldNotFitIsRefused) {
    kv::test::TempDevice device;
    // Two levels make 1 + 120 + 1 + 120 = 242 characters; the third would add 21 and reach 263.
    // The folder does exist on the device, so only its length can be the reason for the refusal.
    std::string a(120, 'a'), b(120, 'b'), c(20, 'c');
    device.MakeFolder("\\" + a + "\\" + b + "\\" + c);
    SetFolder("");
    ASSERT_EQ(EnterSubfolder(U16(a).c_str()), 1);
    ASSERT_EQ(EnterSubfolder(U16(b).c_str()), 1);
    std::string deep = Folder();
    EXPECT_EQ(IsSubfolder(U16(c).c_str()), 0);
    EXPECT_EQ(EnterSubfolder(U16(c).c_str()), 0);
    EXPECT_EQ(Folder(), deep);
}

class PathComboTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static because the fixture is built anew for each test, while the screen is set once for
        // the process.
        static bool screen = false;
        if (!screen) {
            kv::win::SetScreen(240, 320, 96);
            screen = true;
        }
        combo = CreateWindowExW(0, WC_COMBOBOXW, nullptr, WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100,
                                200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(combo, nullptr);
    }
    void TearDown() override { DestroyWindow(combo); }

    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            // CB_GETLBTEXT takes no buffer size, so Items is only for texts below 256 characters.
            WCHAR text[256];
            SendMessageW(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
            items.push_back(U8(text));
        }
        return items;
    }
    int Selection() const { return (int)SendMessageW(combo, CB_GETCURSEL, 0, 0); }

    HWND combo = nullptr;
};

// Every separator starts a new item, so a doubled one yields an empty item, and the last component
// ends up selected.
TEST_F(PathComboTest, FillShowsTheRootAndEachComponent) {
    const struct {
        const char16_t* path;
        std::vector<std::string> items;
    } cases[] = {
        {u"", {"\\"}},
        {u"\\Windows", {"\\", "Windows"}},
        {u"\\Windows\\Start Menu", {"\\", "Windows", "Start Menu"}},
        {u"\\a\\\\b", {"\\", "a", "", "b"}},
    };
    for (const auto& c : cases) {
        FillPathCombo(combo, c.path);
        EXPECT_EQ(Items(), c.items) << U8(c.path);
        EXPECT_EQ(Selection(), (int)c.items.size() - 1) << U8(c.path);
    }
}

// The folder is joined from item 1 up to the chosen index; index 0 and -1, which means no
// selection, both give the root.
TEST_F(PathComboTest, PathFromComboJumpsToTheAncestor) {
    const struct {
        int index;
        const char* folder;
    } cases[] = {
        {0, ""},
        {-1, ""},
        {1, "\\Windows"},
        {2, "\\Windows\\Start Menu"},
        {3, "\\Windows\\Start Menu\\Programs"},
    };
    for (const auto& c : cases) {
        FillPathCombo(combo, u"\\Windows\\Start Menu\\Programs");
        // The previous round moved the current folder, so it is set back to the deepest one.
        SetFolder("\\Windows\\Start Menu\\Programs");
        EXPECT_EQ(PathFromCombo(combo, c.index), 1) << c.index;
        EXPECT_EQ(Folder(), c.folder) << c.index;
    }
}

TEST_F(PathComboTest, AnUnreadableItemLeavesTheFolder) {
    FillPathCombo(combo, u"\\Windows");
    SetFolder("\\Windows");
    EXPECT_EQ(PathFromCombo(combo, 5), 0);
    EXPECT_EQ(Folder(), "\\Windows");

    // Items that together would not fit a path.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // Item 1 alone gives 201 characters and fits, items 1 and 2 together give 402, and item 3 is
    // too long by itself.
    std::u16string piece(200, u'p');
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)u"\\");
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)piece.c_str());
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)piece.c_str());
    std::u16string longer(300, u'q');
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)longer.c_str());
    EXPECT_EQ(PathFromCombo(combo, 1), 1);
    // The successful call above changed the folder; the two refusals need a known one to leave
    // alone.
    SetFolder("\\Windows");
    EXPECT_EQ(PathFromCombo(combo, 2), 0);
    EXPECT_EQ(PathFromCombo(combo, 3), 0);
    EXPECT_EQ(Folder(), "\\Windows");
}

} // namespace
