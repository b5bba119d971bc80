/*
 * Checks loading and saving of the settings file through the global LauncherConfig, which both
 * directions share. Most tests build the file as a vector of lines, encode it as UTF-16, load it
 * and inspect the model, or save the model and compare the bytes. Damaged, cut and oversized files
 * show how far a load gets before it stops and what it leaves in the model. The closing tests
 * cover the save's side files: a temporary file must not remain after success or failure, and a
 * file that did not load whole is kept as a backup. Order matters, since the outcome of the last
 * load decides what the next save may replace.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/support/settings_file/settings_fixture.h"
#include "win32/device.h"
#include "win32/internal/memory_reserve.h"

namespace {

using Lines = std::vector<std::u16string>;

// The lines of the default configuration's file, without their CR LF.
Lines DefaultFileLines() {
    // These 28 header lines have fixed positions that the tests index directly: 1 is the product,
    // 2 the version, 3 and 25 the markers, 4 LauncherHeight, 5 UneditedSetting, 10 TabWidth, 26
    // the group count and 27 the settings count.
    Lines lines = {u"\uFEFF", u"Korvane", u"1205", u"1855",   u"100",  u"2", u"0",
                   u"1",      u"1",       u"1",    u"35",     u"1",    u"0", u"1",
                   u"0",      u"",        u"",     u"1",      u"1",    u"0", u"1",
                   u"1",      u"0",       u"9",    u"Tahoma", u"1855", u"8", u"19"};
    const char16_t* names[] = {u"Main",  u"Tools", u"Comm",   u"Games",
                               u"Utils", u"Music", u"eBooks", u"Misc"};
    for (const char16_t* name : names) {
        // A block has 21 lines. Offset 2 is HMargin, 19 is ImportPath and 20 the shortcut count,
        // here 0, so no entry lines follow and the next block starts at once.
        Lines block = {
            name,  u"1", u"1",  u"1", u"1", u"1", u"1", u"1", u"16", u"0",
            u"70", u"0", u"14", u"",  u"0", u"",  u"",  u"",  u"",   u"\\Windows\\Start Menu",
            u"0"};
        lines.insert(lines.end(), block.begin(), block.end());
    }
    return lines;
}

// First line of group g's block in a file without shortcuts.
size_t GroupLine(int group) {
    // Group 2 starts at 28 + 42 = 70. Each shortcut in an earlier group would push this down by
    // five lines, so use it on lists where the groups before have none.
    return 28 + 21 * static_cast<size_t>(group);
}

class SettingsFileTest : public SettingsFileFixture {};

TEST_F(SettingsFileTest, DefaultsAreSavedAsThe196LineFile) {
    ASSERT_EQ(SaveSettingsFile(), 1);
    Lines expected = DefaultFileLines();
    ASSERT_EQ(expected.size(), 196u);
    // The whole file is compared byte for byte, so the byte-order mark, the line ends and the
    // order of the lines are checked along with the values.
    EXPECT_EQ(SettingsBytes(), Utf16File(expected));
    EXPECT_FALSE(Exists(WindowsFile("Korvane.dat.tmp")));
    EXPECT_FALSE(Exists(WindowsFile("Korvane.dat.bak")));
}

TEST_F(SettingsFileTest, MissingFileLeavesTheModelAlone) {
    // 77 differs from the default 35, so the test would notice a load that reset the model before
    // finding that there is no file.
    LauncherConfig.TabWidth = 77;
    EXPECT_EQ(LoadSettingsFile(), 0);
    EXPECT_EQ(LauncherConfig.TabWidth, 77);
}

TEST(TrimLineEnd, DropsLineEndsAsTheFormatSays) {
    struct Case {
        std::u16string line, trimmed;
    };
    // A CR in the next-to-last place ends the text there, whatever unit follows it, so "ab\rc"
    // becomes "ab". Otherwise a single final LF goes: "12\n\n" keeps its first LF, and a lone
    // final CR stays.
    const Case cases[] = {
        {u"Main\r\n", u"Main"}, {u"Main\n", u"Main"}, {u"Main", u"Main"},   {u"", u""},
        {u"\n", u""},           {u"\r", u"\r"},       {u"\r\n", u""},       {u"ab\rc", u"ab"},
        {u"a\r", u"a\r"},       {u"x\r\r\n", u"x\r"}, {u"12\n\n", u"12\n"},
    };
    for (const Case& c : cases) {
        std::u16string buffer = c.line;
        // The function shortens the text in place by its terminator, while the string object keeps
        // its old size. Reading back through c_str() stops at the new end.
        TrimLineEnd(buffer.data());
        EXPECT_EQ(std::u16string(buffer.c_str()), c.trimmed)
            << "line of " << c.line.size() << " units";
    }
}

// A configuration with a distinct value in every saved field and shortcuts
// in some groups.
void FillDistinctConfiguration() {
    LauncherConfiguration& c = LauncherConfig;
    c.LauncherHeight = 321;
    c.UneditedSetting = -77;
    c.ReverseArrows = 1;
    c.Language = 5;
    c.MenuBarEnable = 0;
    c.TabFixedWidth = 0;
    c.TabWidth = 44;
    c.TabBorder = 0;
    c.TabBorder3D = 1;
    c.TabExtendedLine = 0;
    c.MenuBarAtBottom = 1;
    c.SettingsIconPath = u"\\Program Files\\ｽｷﾝ設定.exe";
    c.SettingsIconCmdLine = u"/a \"b c\"";
    c.SettingsIconEnable = 0;
    c.ArrowIconEnable = 0;
    c.MenuBarMargin = 3;
    c.TabWrapAround = 0;
    c.TapEmptyNextGroup = 0;
    c.ClearTypeEnable = 1;
    c.FontSize = -12;
    c.FontFace = u"ＭＳ ゴシック";
    for (int g = 0; g < GROUP_COUNT; ++g) {
        GroupSettings& s = c.Groups[g];
        // The group's number goes into its texts, and is added to its numeric margins and sizes,
        // so a value loaded into the wrong group shows up in the comparison. The Japanese text
        // checks units beyond ASCII.
        std::u16string n = std::u16string(u"グループ") + char16_t(u'0' + g);
        s.groupname = n.c_str();
        s.groupcheck = g % 2;
        s.HMargin = 10 + g;
        s.VMargin = 20 + g;
        s.WinLeftMargin = 30 + g;
        s.WinTopMargin = 40 + g;
        s.WinRightMargin = 50 + g;
        s.WinBottomMargin = 60 + g;
        s.IconSize = 70 + g;
        s.IconNameEnable = 1;
        s.IconNameWidth = 80 + g;
        s.IconNameBottom = 1;
        s.IconNameHeight = 90 + g;
        // The joined string ends with this statement, so the round trip relies on the field
        // holding its own copy of the text.
        s.backbmpfile = (u"\\back" + n + u".bmp").c_str();
        s.stretch_backbmp = 1;
        s.settingbmpfile = (u"\\set" + n).c_str();
        s.arrowbmpfile = (u"\\a1" + n).c_str();
        s.arrowbmpfile2 = (u"\\a2" + n).c_str();
        s.arrowbmpfile3 = (u"\\a3" + n).c_str();
        s.ImportPath = (u"\\Import\\" + n).c_str();
        // Group 3 stays empty between filled groups, which tests a count of 0 in the middle of the
        // file. The others get g + 1 shortcuts, from one in group 0 to eight in group 7.
        int count = g == 3 ? 0 : g + 1;
        // The list must have its new size before entries are written below. A failed assertion
        // returns from this helper alone, and the calling test goes on.
        ASSERT_EQ(ReplaceShortcutList(g, count), 1);
        for (int i = 0; i < count; ++i) {
            ShortcutItem& item = c.Items[g][i];
            std::u16string id = n + u"-" + char16_t(u'a' + i);
            item.Name = (u"名前 " + id).c_str();
            item.FilePath = (u"\\Windows\\" + id + u".exe").c_str();
            item.CommandLine = i == 0 ? u"" : (u"-x " + id).c_str();
            item.IconPath = (u"\\Windows\\icons" + id + u".dll").c_str();
            // The first entries get -2, -1 and 0, so negative and zero indexes are saved as well
            // as positive ones.
            item.IconIndex = i - 2;
            item.ListIndex = i;
        }
    }
}

// Compares the fields that the file stores. ListIndex is left out because a load does not bring it
// back. Texts are converted to std::u16string so that their contents are compared.
void ExpectSameConfiguration(const LauncherConfiguration& a, const LauncherConfiguration& b) {
    EXPECT_EQ(a.LauncherHeight, b.LauncherHeight);
    EXPECT_EQ(a.UneditedSetting, b.UneditedSetting);
    EXPECT_EQ(a.ReverseArrows, b.ReverseArrows);
    EXPECT_EQ(a.Language, b.Language);
    EXPECT_EQ(a.MenuBarEnable, b.MenuBarEnable);
    EXPECT_EQ(a.TabFixedWidth, b.TabFixedWidth);
    EXPECT_EQ(a.TabWidth, b.TabWidth);
    EXPECT_EQ(a.TabBorder, b.TabBorder);
    EXPECT_EQ(a.TabBorder3D, b.TabBorder3D);
    EXPECT_EQ(a.TabExtendedLine, b.TabExtendedLine);
    EXPECT_EQ(a.MenuBarAtBottom, b.MenuBarAtBottom);
    EXPECT_EQ(std::u16string(a.SettingsIconPath), std::u16string(b.SettingsIconPath));
    EXPECT_EQ(std::u16string(a.SettingsIconCmdLine), std::u16string(b.SettingsIconCmdLine));
    EXPECT_EQ(a.SettingsIconEnable, b.SettingsIconEnable);
    EXPECT_EQ(a.ArrowIconEnable, b.ArrowIconEnable);
    EXPECT_EQ(a.MenuBarMargin, b.MenuBarMargin);
    EXPECT_EQ(a.TabWrapAround, b.TabWrapAround);
    EXPECT_EQ(a.TapEmptyNextGroup, b.TapEmptyNextGroup);
    EXPECT_EQ(a.ClearTypeEnable, b.ClearTypeEnable);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(std::u16string(a.FontFace), std::u16string(b.FontFace));
    for (int g = 0; g < GROUP_COUNT; ++g) {
        SCOPED_TRACE(testing::Message() << "group " << g);
        const GroupSettings& x = a.Groups[g];
        const GroupSettings& y = b.Groups[g];
        EXPECT_EQ(std::u16string(x.groupname), std::u16string(y.groupname));
        EXPECT_EQ(x.groupcheck, y.groupcheck);
        EXPECT_EQ(x.HMargin, y.HMargin);
        EXPECT_EQ(x.VMargin, y.VMargin);
        EXPECT_EQ(x.WinLeftMargin, y.WinLeftMargin);
        EXPECT_EQ(x.WinTopMargin, y.WinTopMargin);
        EXPECT_EQ(x.WinRightMargin, y.WinRightMargin);
        EXPECT_EQ(x.WinBottomMargin, y.WinBottomMargin);
        EXPECT_EQ(x.IconSize, y.IconSize);
        EXPECT_EQ(x.IconNameEnable, y.IconNameEnable);
        EXPECT_EQ(x.IconNameWidth, y.IconNameWidth);
        EXPECT_EQ(x.IconNameBottom, y.IconNameBottom);
        EXPECT_EQ(x.IconNameHeight, y.IconNameHeight);
        EXPECT_EQ(std::u16string(x.backbmpfile), std::u16string(y.backbmpfile));
        EXPECT_EQ(x.stretch_backbmp, y.stretch_backbmp);
        EXPECT_EQ(std::u16string(x.settingbmpfile), std::u16string(y.settingbmpfile));
        EXPECT_EQ(std::u16string(x.arrowbmpfile), std::u16string(y.arrowbmpfile));
        EXPECT_EQ(std::u16string(x.arrowbmpfile2), std::u16string(y.arrowbmpfile2));
        EXPECT_EQ(std::u16string(x.arrowbmpfile3), std::u16string(y.arrowbmpfile3));
        EXPECT_EQ(std::u16string(x.ImportPath), std::u16string(y.ImportPath));
        // This has to be an assertion that returns: the loop below indexes both lists with a's
        // count and would run past the end of a shorter b.
        ASSERT_EQ(a.ItemCount[g], b.ItemCount[g]);
        for (int i = 0; i < a.ItemCount[g]; ++i) {
            const ShortcutItem& p = a.Items[g][i];
            const ShortcutItem& q = b.Items[g][i];
            EXPECT_EQ(std::u16string(p.Name), std::u16string(q.Name));
            EXPECT_EQ(std::u16string(p.FilePath), std::u16string(q.FilePath));
            EXPECT_EQ(std::u16string(p.CommandLine), std::u16string(q.CommandLine));
            EXPECT_EQ(std::u16string(p.IconPath), std::u16string(q.IconPath));
            EXPECT_EQ(p.IconIndex, q.IconIndex);
        }
    }
}

// A deep copy of the model's settings and lists (lists as vectors).
struct Snapshot {
    // Its Items pointers lead into the vectors below, so the two members belong together. A plain
    // copy of a Snapshot would still point into the vectors of its source.
    LauncherConfiguration config;
    std::vector<ShortcutItem> items[GROUP_COUNT];
};

Snapshot TakeSnapshot() {
    Snapshot s;
    s.config = LauncherConfig;
    for (int g = 0; g < GROUP_COUNT; ++g) {
        // A group without shortcuts gives an empty range, even when its list pointer is null, and
        // so an empty vector.
        s.items[g].assign(LauncherConfig.Items[g],
                          LauncherConfig.Items[g] + LauncherConfig.ItemCount[g]);
        // The assignment above copied the model's own list pointers. Without this step the
        // snapshot would follow lists that a later reset or load replaces.
        s.config.Items[g] = s.items[g].data();
    }
    // Returning the local moves it or builds it in place. Either way the vectors keep their
    // buffers, so the pointers set above stay good.
    return s;
}

// Lines of every length end at every offset of the reader's blocks and
// across their edges; units holding the byte 0A (U+0A0A, U+010A, and
// U+0A00 before U+3000, whose bytes 0A 00 stand at an odd offset) are no
// line ends, and a bare LF ends a line as CR LF does.
TEST_F(SettingsFileTest, LinesOfEveryLengthAndUnitsWithTheByte0ALoadAsWritten) {
    const int kShortcuts = 700; // about 700 KB: many read blocks
    auto text = [](int n, int field) {
        // Lengths run from 1 to 253, the longest text kept whole. Shortcut 0 gets 1 unit for field
        // 0 and 1 + 61 = 62 for field 1, so line starts drift across the block edges.
        size_t length = 1 + static_cast<size_t>(n * 7 + field * 61) % 253;
        const char16_t units[] = {u'\u0A0A', u'\u010A', u'\u0A00', u'a', u'\r', u'\u3000', u'0'};
        std::u16string t(length, u' ');
        // Steps of 3 modulo 7 reach all seven units. With n and field 0 the picks are 0, 3, 6, 2,
        // 5, 1, 4, so U+0A00 is directly followed by U+3000.
        for (size_t i = 0; i < length; ++i)
            t[i] = units[(static_cast<size_t>(n) + i * 3 + static_cast<size_t>(field)) % 7];
        if (t.back() == u'\r')
            t.back() = u'x'; // a CR before the line end would be trimmed with it
        return t;
    };
    Lines lines = DefaultFileLines();
    lines[GroupLine(0) + 20] = u"700"; // kShortcuts
    // The text is joined by hand because its line ends are mixed, which a helper that adds the
    // same end to all lines could not give.
    std::u16string file;
    for (size_t l = 0; l <= GroupLine(0) + 20; ++l)
        file += lines[l] + u"\r\n";
    for (int n = 0; n < kShortcuts; ++n) {
        // The name line of every third shortcut ends in LF alone. The other lines end in CR LF, so
        // both kinds meet in one file.
        for (int field = 0; field < 4; ++field)
            file += text(n, field) + (n % 3 == 0 && field == 0 ? u"\n" : u"\r\n");
        // Odd shortcuts get a minus sign: 12 writes "2" and 13 writes "-3".
        file += (n % 2 ? u"-" : u"") + std::u16string(1, char16_t(u'0' + n % 10)) + u"\r\n";
    }
    // The index refers to the default list, which holds no shortcut lines, so group 1's block is
    // still found at its usual place.
    for (size_t l = GroupLine(1); l < lines.size(); ++l)
        file += lines[l] + u"\r\n";
    WriteSettings(Utf16Bytes(file));
    // A line ended by LF alone is taken as a line, and said: the load is
    // not whole, as the writer would have ended it with CR LF.
    ASSERT_EQ(LoadSettingsFile(), 0);
    EXPECT_EQ(SettingsLoadCut().kind, LINE_BARE_LF);
    EXPECT_EQ(SettingsLoadCut().line, static_cast<int>(GroupLine(0)) + 22);
    ASSERT_EQ(LauncherConfig.ItemCount[0], kShortcuts);
    for (int n = 0; n < kShortcuts; ++n) {
        const ShortcutItem& item = LauncherConfig.Items[0][n];
        SCOPED_TRACE(n);
        EXPECT_EQ(std::u16string(item.Name), text(n, 0));
        EXPECT_EQ(std::u16string(item.FilePath), text(n, 1));
        EXPECT_EQ(std::u16string(item.CommandLine), text(n, 2));
        EXPECT_EQ(std::u16string(item.IconPath), text(n, 3));
        EXPECT_EQ(item.IconIndex, (n % 2 ? -1 : 1) * (n % 10));
    }
    // The last group's name comes out right only if the reader kept its place through the 700
    // shortcuts before it.
    EXPECT_EQ(std::u16string(LauncherConfig.Groups[7].groupname), u"Misc");
}

// A save of several of the writer's blocks writes back the file it loaded,
// byte for byte: lines of every length cross the blocks' edges whole.
TEST_F(SettingsFileTest, ASaveOfSeveralWriteBlocksWritesTheFileItLoaded) {
    const int kShortcuts = 3000; // about 3 MB
    auto digits = [](int n) {
        std::string ascii = std::to_string(n);
        return std::u16string(ascii.begin(), ascii.end());
    };
    Lines lines = DefaultFileLines();
    lines[GroupLine(0) + 20] = digits(kShortcuts);
    std::u16string file;
    for (size_t l = 0; l <= GroupLine(0) + 20; ++l)
        file += lines[l] + u"\r\n";
    for (int n = 0; n < kShortcuts; ++n) {
        for (int field = 0; field < 4; ++field) {
            // The remainder by the limit plus one takes in both ends: empty texts and texts of
            // exactly SAVED_TEXT_LIMIT units, neither of which may change in the round trip.
            size_t length = static_cast<size_t>(n * 7 + field * 61) % (SAVED_TEXT_LIMIT + 1);
            file += std::u16string(length, char16_t(u'a' + (n + field) % 26)) + u"\r\n";
        }
        file += digits(n) + u"\r\n";
    }
    for (size_t l = GroupLine(1); l < lines.size(); ++l)
        file += lines[l] + u"\r\n";
    std::string bytes = Utf16Bytes(file);
    // Guards the test's purpose: the file must be larger than two of the writer's blocks, or no
    // line would be sure to cross from one to the next.
    ASSERT_GT(bytes.size(), 2u * SETTINGS_WRITE_BLOCK_UNITS * sizeof(char16_t));
    WriteSettings(bytes);
    ASSERT_EQ(LoadSettingsFile(), 1);
    ASSERT_EQ(SaveSettingsFile(), 1);
    std::string saved = SettingsBytes();
    // The sizes must agree first, since std::mismatch below is given no end for the second range
    // and would read past a shorter one.
    ASSERT_EQ(saved.size(), bytes.size());
    EXPECT_TRUE(saved == bytes) << "first difference at byte "
                                << std::mismatch(saved.begin(), saved.end(), bytes.begin()).first -
                                       saved.begin();
}

TEST_F(SettingsFileTest, SaveAndLoadGiveTheSameConfiguration) {
    FillDistinctConfiguration();
    // Taken before the reset, so that the loaded model is compared with values that no longer
    // exist in LauncherConfig.
    Snapshot saved = TakeSnapshot();
    ASSERT_EQ(SaveSettingsFile(), 1);
    ResetLauncherConfig();
    ASSERT_EQ(LoadSettingsFile(), 1);
    ExpectSameConfiguration(LauncherConfig, saved.config);
    // The three entries of group 2 held 0, 1 and 2 here before the save. The file has no line for
    // this field, so a load leaves it 0.
    for (int i = 0; i < LauncherConfig.ItemCount[2]; ++i)
        EXPECT_EQ(LauncherConfig.Items[2][i].ListIndex, 0);
    EXPECT_EQ(LauncherConfig.ItemCount[3], 0);
    // A group with a count of 0 has a null list pointer, not an empty block.
    EXPECT_EQ(LauncherConfig.Items[3], nullptr);
    // A second cycle writes the very same bytes.
    std::string first = SettingsBytes();
    ASSERT_EQ(SaveSettingsFile(), 1);
    EXPECT_EQ(SettingsBytes(), first);
}

TEST_F(SettingsFileTest, TextsAreKeptUpTo253CharactersAndCutBeyond) {
    struct Case {
        size_t length;
        size_t kept;
    };
    // The lengths step over the limit of 253 units. A longer text is cut without failing the save
    // or the next load.
    const Case cases[] = {{252, 252}, {253, 253}, {254, 253}, {255, 253}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ResetLauncherConfig();
        std::u16string text(c.length, u'ｱ');
        // A different first unit shows that the text is cut at its end and not at its front.
        text[0] = u'<';
        LauncherConfig.FontFace = text.c_str();
        ASSERT_EQ(ReplaceShortcutList(0, 1), 1);
        LauncherConfig.Items[0][0].CommandLine = text.c_str();
        // The three texts sit in the header, in a shortcut and in the last group, so the limit is
        // checked in each part of the file.
        LauncherConfig.Groups[7].arrowbmpfile3 = text.c_str();
        ASSERT_EQ(SaveSettingsFile(), 1);
        // 253 units of text plus CR and LF make 255. SplitLines leaves the line ends on, so they
        // are counted here.
        for (const std::u16string& line : SplitLines(SettingsBytes()))
            ASSERT_LE(line.size(), 255u);
        ResetLauncherConfig();
        ASSERT_EQ(LoadSettingsFile(), 1);
        std::u16string kept = text.substr(0, c.kept);
        EXPECT_EQ(std::u16string(LauncherConfig.FontFace), kept);
        ASSERT_EQ(LauncherConfig.ItemCount[0], 1);
        EXPECT_EQ(std::u16string(LauncherConfig.Items[0][0].CommandLine), kept);
        EXPECT_EQ(std::u16string(LauncherConfig.Groups[7].arrowbmpfile3), kept);
        // ImportPath is the line right after arrowbmpfile3. Its default shows that the cut part of
        // the long text did not spill into the next line.
        EXPECT_EQ(std::u16string(LauncherConfig.Groups[7].ImportPath), u"\\Windows\\Start Menu");
    }
}

// A file of the given version: header values and ImportPath lines as that
// version holds them, every value distinct from the defaults.
Lines VersionFile(const std::u16string& versionLine, int version) {
    // The version's text and its layout are separate arguments because they can differ: "1300" is
    // written with the layout of 1205.
    Lines lines = {u"\uFEFF", u"Korvane", versionLine, u"1855"};
    Lines first15 = {u"150", u"3", u"1", u"0",         u"0",  u"0", u"50", u"0",
                     u"1",   u"0", u"1", u"\\set.exe", u"-s", u"0", u"0"};
    lines.insert(lines.end(), first15.begin(), first15.end());
    // Later versions add header lines in front of the second marker. A file of version 1200 has 4
    // + 15 + 3 = 22 header lines, one of 1205 has 28, so reading the wrong set would miss the
    // marker.
    if (version >= 1202)
        lines.push_back(u"7"); // MenuBarMargin
    if (version >= 1203)
        lines.push_back(u"0"); // TabWrapAround
    if (version >= 1204)
        lines.push_back(u"0"); // TapEmptyNextGroup
    if (version >= 1205) {
        lines.push_back(u"1");     // ClearTypeEnable
        lines.push_back(u"11");    // FontSize
        lines.push_back(u"Arial"); // FontFace
    }
    lines.insert(lines.end(), {u"1855", u"8", u"19"});
    for (int g = 0; g < GROUP_COUNT; ++g) {
        std::u16string name = u"G" + std::u16string(1, char16_t(u'0' + g));
        Lines block = {name, u"0",       u"2",       u"2",        u"2",       u"2",  u"2",
                       u"2", u"32",      u"1",       u"60",       u"1",       u"12", u"\\b.bmp",
                       u"1", u"\\s.bmp", u"\\a.bmp", u"\\a2.bmp", u"\\a3.bmp"};
        lines.insert(lines.end(), block.begin(), block.end());
        // Version 1200 has no ImportPath, which makes its blocks one line shorter. This addition
        // is made in every group, not once in the header.
        if (version >= 1201)
            lines.push_back(u"\\Imp" + name);
        lines.push_back(u"1");
        // The empty command line and icon path still take a line each, as an entry is five lines
        // whatever it holds.
        lines.insert(lines.end(), {u"S" + name, u"\\f.exe", u"", u"", u"-4"});
    }
    return lines;
}

TEST_F(SettingsFileTest, EachVersionReadsItsOwnLines) {
    struct Case {
        std::u16string versionLine;
        int readAs;
    };
    // The line is read as a number: blanks and a plus sign in front are passed over and a letter
    // after the digits is dropped. A number above 1205, including one too large for 32 bits, is
    // read with the layout of 1205.
    const Case cases[] = {{u"1200", 1200},  {u"1201", 1201},       {u"1202", 1202},
                          {u"1203", 1203},  {u"1204", 1204},       {u"1205", 1205},
                          {u"1300", 1205},  {u"  1205", 1205},     {u"1205x", 1205},
                          {u"+1202", 1202}, {u"99999999999", 1205}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.versionLine.begin(), c.versionLine.end()));
        ResetLauncherConfig();
        WriteSettings(Utf16File(VersionFile(c.versionLine, c.readAs)));
        ASSERT_EQ(LoadSettingsFile(), 1);
        const LauncherConfiguration& m = LauncherConfig;
        EXPECT_EQ(m.LauncherHeight, 150);
        EXPECT_EQ(m.UneditedSetting, 3);
        EXPECT_EQ(m.Language, 0);
        EXPECT_EQ(m.TabWidth, 50);
        EXPECT_EQ(std::u16string(m.SettingsIconPath), u"\\set.exe");
        EXPECT_EQ(m.ArrowIconEnable, 0);
        // A field that the version lacks keeps what the model held, here the default from the
        // reset. Version 1201 leaves the margin at 0, while 1202 reads 7.
        EXPECT_EQ(m.MenuBarMargin, c.readAs >= 1202 ? 7 : 0);
        EXPECT_EQ(m.TabWrapAround, c.readAs >= 1203 ? 0 : 1);
        EXPECT_EQ(m.TapEmptyNextGroup, c.readAs >= 1204 ? 0 : 1);
        EXPECT_EQ(m.ClearTypeEnable, c.readAs >= 1205 ? 1 : 0);
        EXPECT_EQ(m.FontSize, c.readAs >= 1205 ? 11 : 9);
        EXPECT_EQ(std::u16string(m.FontFace), c.readAs >= 1205 ? u"Arial" : u"Tahoma");
        for (int g = 0; g < GROUP_COUNT; ++g) {
            std::u16string name = u"G" + std::u16string(1, char16_t(u'0' + g));
            EXPECT_EQ(std::u16string(m.Groups[g].groupname), name);
            EXPECT_EQ(m.Groups[g].IconSize, 32);
            EXPECT_EQ(std::u16string(m.Groups[g].arrowbmpfile3), u"\\a3.bmp");
            EXPECT_EQ(std::u16string(m.Groups[g].ImportPath),
                      c.readAs >= 1201 ? u"\\Imp" + name : u"\\Windows\\Start Menu");
            // Stops before the entry is read when the list is missing or has another size.
            ASSERT_EQ(m.ItemCount[g], 1);
            EXPECT_EQ(std::u16string(m.Items[g][0].Name), u"S" + name);
            EXPECT_EQ(m.Items[g][0].IconIndex, -4);
        }
    }
}

TEST_F(SettingsFileTest, OldVersionIsSavedAsFullVersion1205) {
    WriteSettings(Utf16File(VersionFile(u"1200", 1200)));
    ASSERT_EQ(LoadSettingsFile(), 1);
    ASSERT_EQ(SaveSettingsFile(), 1);
    Lines lines = SplitLines(SettingsBytes());
    // One shortcut in each of the eight groups gives 28 + 168 + 40 = 236 lines, the full layout
    // although the loaded file had fewer.
    ASSERT_EQ(lines.size(), 28u + 8u * 21u + 8u * 5u);
    EXPECT_EQ(lines[2], u"1205\r\n");
    EXPECT_EQ(lines[19], u"0\r\n");      // MenuBarMargin kept from the defaults
    EXPECT_EQ(lines[24], u"Tahoma\r\n"); // FontFace kept
    EXPECT_EQ(lines[28 + 19], u"\\Windows\\Start Menu\r\n");
}

TEST_F(SettingsFileTest, PellartMarkerLoadsAndIsSavedAsKorvane) {
    Lines lines = DefaultFileLines();
    lines[1] = u"Pellart";
    // A height other than the default 100 proves that the file was applied and not just tolerated.
    lines[4] = u"222";
    WriteSettings(Utf16File(lines));
    ASSERT_EQ(LoadSettingsFile(), 1);
    EXPECT_EQ(LauncherConfig.LauncherHeight, 222);
    ASSERT_EQ(SaveSettingsFile(), 1);
    EXPECT_EQ(SplitLines(SettingsBytes())[1], u"Korvane\r\n");
}

TEST_F(SettingsFileTest, RejectedHeadersLeaveWhatTheyLeave) {
    struct Case {
        const char* what;
        size_t line;
        std::u16string text;
        bool headerApplied; // LauncherHeight 555 of line 5 reached the model
    };
    const Case cases[] = {
        {"unknown product", 1, u"Korvane ", false}, {"lower-case product", 1, u"korvane", false},
        {"version 1199", 2, u"1199", false},        {"no version", 2, u"", false},
        {"first marker", 3, u"1856", false},        {"marker with blank", 3, u"1855 ", false},
        {"second marker", 25, u"1855 ", true},      {"group count with zero", 26, u"08", true},
        {"group count 9", 26, u"9", true},          {"settings count", 27, u"20", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetLauncherConfig();
        // The model holds 9, the file 4 and the defaults 1, so the 9 found after the load shows
        // that neither the file nor a reset reached the group.
        LauncherConfig.Groups[0].HMargin = 9;
        Lines lines = DefaultFileLines();
        lines[4] = u"555";
        lines[GroupLine(0) + 2] = u"4";
        lines[c.line] = c.text;
        WriteSettings(Utf16File(lines));
        EXPECT_EQ(LoadSettingsFile(), 0);
        EXPECT_EQ(LauncherConfig.LauncherHeight, c.headerApplied ? 555 : 100);
        EXPECT_EQ(LauncherConfig.Groups[0].HMargin, 9); // groups untouched
    }
}

TEST_F(SettingsFileTest, BrokenFramingIsRejected) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string lfOnly;
    for (const std::u16string& line : DefaultFileLines())
        lfOnly += Utf16Bytes(line + u"\n");
    Lines noBom = DefaultFileLines();
    // Without the mark's line the product name stands first and all later lines are one place too
    // early.
    noBom.erase(noBom.begin());
    const Case cases[] = {
        {"empty file", ""},
        {"lines ending in LF only", lfOnly},
        {"no byte-order mark line", Utf16File(noBom)},
        {"one odd byte", "K"},
        {"big-endian",
         [] {
             std::string le = Utf16File(DefaultFileLines()), be = le;
             // Swaps the two bytes of each unit, so the byte-order mark FF FE becomes FE FF. The
             // bound i + 1 keeps the swap inside the string.
             for (size_t i = 0; i + 1 < be.size(); i += 2)
                 std::swap(be[i], be[i + 1]);
             return be;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.bytes);
        EXPECT_EQ(LoadSettingsFile(), 0);
    }
}

// A default file in which group 2 holds count lines, with entries entries.
Lines FileWithGroupList(const std::u16string& count, int entries) {
    Lines lines = DefaultFileLines();
    // Done before the entries go in, while GroupLine still fits all groups. HMargin 5 differs from
    // the default 1 and so marks the groups that a load has reached.
    for (int g = 0; g < GROUP_COUNT; ++g)
        lines[GroupLine(g) + 2] = u"5"; // HMargin 5 everywhere
    size_t countLine = GroupLine(2) + 20;
    // The count is free text and need not agree with the number of entries, which lets callers
    // write a count that is negative, too large or simply wrong.
    lines[countLine] = count;
    Lines list;
    for (int i = 0; i < entries; ++i)
        list.insert(list.end(), {u"n", u"f", u"c", u"i", u"1"});
    lines.insert(lines.begin() + static_cast<long>(countLine) + 1, list.begin(), list.end());
    return lines;
}

TEST_F(SettingsFileTest, CountsTheFileCannotHoldStopTheLoadAtThatGroup) {
    struct Case {
        std::u16string count;
        int entries;
    };
    const Case cases[] = {
        {u"-1", 0},      {u"-2147483648", 0}, {u"2147483647", 0}, {u"99999999999999", 0},
        {u"1000000", 3}, {u"536870912", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count.begin(), c.count.end()));
        ResetLauncherConfig();
        // The old shortcut in each group tells apart a list that the load emptied and one that it
        // did not reach.
        for (int g = 0; g < GROUP_COUNT; ++g) {
            ASSERT_EQ(ReplaceShortcutList(g, 1), 1);
            LauncherConfig.Items[g][0].Name = u"before";
        }
        WriteSettings(Utf16File(FileWithGroupList(c.count, c.entries)));
        EXPECT_EQ(LoadSettingsFile(), 0);
        // The groups before the bad count are loaded in full, and their count of 0 has removed the
        // old shortcut.
        for (int g = 0; g < 2; ++g) {
            EXPECT_EQ(LauncherConfig.Groups[g].HMargin, 5);
            EXPECT_EQ(LauncherConfig.ItemCount[g], 0);
        }
        // Group 2 takes its settings but ends with no list: the old shortcut is gone although the
        // new count was refused.
        EXPECT_EQ(LauncherConfig.Groups[2].HMargin, 5);
        EXPECT_EQ(LauncherConfig.ItemCount[2], 0);
        EXPECT_EQ(LauncherConfig.Items[2], nullptr);
        // The later groups are untouched, with the default margin and their old shortcut.
        for (int g = 3; g < GROUP_COUNT; ++g) {
            EXPECT_EQ(LauncherConfig.Groups[g].HMargin, 1);
            ASSERT_EQ(LauncherConfig.ItemCount[g], 1);
            EXPECT_EQ(std::u16string(LauncherConfig.Items[g][0].Name), u"before");
        }
        // A file that cannot hold its count is no want of memory: it is saved over.
        EXPECT_EQ(SettingsLoadShortfall(), NO_LOAD_SHORTFALL);
    }
}

// A group whose block cannot be had stops the load there, as a count the
// file cannot hold does; but the file is whole, so nothing replaces it until
// a load reads it whole.
TEST_F(SettingsFileTest, ALoadThatRanOutOfMemoryIsNeverSavedOver) {
    ResetLauncherConfig();
    for (int g = 0; g < GROUP_COUNT; ++g) {
        ASSERT_EQ(ReplaceShortcutList(g, 1), 1);
        LauncherConfig.Items[g][0].Name = u"before";
    }
    std::string bytes = Utf16File(FileWithGroupList(u"3", 3));
    WriteSettings(bytes);
    kv::crt::RefuseGrowth(true);
    // The result is kept in a variable so that growth is allowed again before any check runs or
    // allocates.
    int loaded = LoadSettingsFile();
    kv::crt::RefuseGrowth(false);
    EXPECT_EQ(loaded, 0);
    // The shortfall names the group by its index. Groups 0 and 1 have a count of 0, so group 2 is
    // the first to need a block.
    EXPECT_EQ(SettingsLoadShortfall(), 2);
    EXPECT_EQ(LauncherConfig.Groups[2].HMargin, 5);
    EXPECT_EQ(LauncherConfig.ItemCount[2], 0);
    EXPECT_EQ(LauncherConfig.Groups[3].HMargin, 1);
    EXPECT_EQ(LauncherConfig.ItemCount[3], 1);

    // Cleared first, so that ENOMEM below can come from nothing older than this save.
    errno = 0;
    EXPECT_EQ(SaveSettingsFile(), 0);
    EXPECT_EQ(errno, ENOMEM);
    // The refusal depends on the last load and not on the memory free now. Saving this half-loaded
    // model would lose the shortcuts that the file still holds.
    EXPECT_EQ(SaveSettingsFile(), 0) << "still refused with room again";
    EXPECT_EQ(SettingsBytes(), bytes);
    EXPECT_FALSE(Exists(WindowsFile("Korvane.dat.bak")));
    EXPECT_FALSE(Exists(WindowsFile("Korvane.dat.tmp")));

    // A load that reads the whole file lifts the refusal, and the save after it writes the same
    // bytes back.
    ASSERT_EQ(LoadSettingsFile(), 1);
    EXPECT_EQ(SettingsLoadShortfall(), NO_LOAD_SHORTFALL);
    EXPECT_EQ(LauncherConfig.ItemCount[2], 3);
    ASSERT_EQ(SaveSettingsFile(), 1);
    EXPECT_EQ(SettingsBytes(), bytes);
}

TEST_F(SettingsFileTest, TheCountIsBoundByTheBytesLeft) {
    // Bytes after group 2's count line, and the entries of five units at least
    // that they could hold.
    std::string bytes = Utf16File(FileWithGroupList(u"0", 0));
    Lines lines = SplitLines(bytes);
    size_t before = 0;
    // Adds up the bytes through the count line itself, at two per unit. The split lines still
    // carry their line ends, so nothing is left out.
    for (size_t i = 0; i <= GroupLine(2) + 20; ++i)
        before += 2 * lines[i].size();
    // An entry needs at least five line ends of one unit, so 10 bytes. Groups 3 to 7 leave 415
    // units or 830 bytes, which gives 83.
    int fit = static_cast<int>((bytes.size() - before) / 10);
    struct Case {
        int count;
        bool blockCreated;
    };
    // A count of 83 passes the bound and gets its block, while 84 is refused before a block is
    // made.
    const Case cases[] = {{fit, true}, {fit + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ResetLauncherConfig();
        std::u16string count;
        for (char ch : std::to_string(c.count))
            count += char16_t(ch);
        WriteSettings(Utf16File(FileWithGroupList(count, 0)));
        EXPECT_EQ(LoadSettingsFile(), 0); // the entries run out either way
        EXPECT_EQ(LauncherConfig.Items[2] != nullptr, c.blockCreated);
        // The bound is a mere minimum per entry. The 105 lines that follow make up 21 whole
        // entries at most, well below 83.
        EXPECT_LT(LauncherConfig.ItemCount[2], fit);
    }
}

TEST_F(SettingsFileTest, CountsThatFitLoad) {
    for (int entries : {0, 1, 3}) {
        SCOPED_TRACE(entries);
        ResetLauncherConfig();
        std::u16string count(1, char16_t(u'0' + entries));
        WriteSettings(Utf16File(FileWithGroupList(count, entries)));
        ASSERT_EQ(LoadSettingsFile(), 1);
        EXPECT_EQ(LauncherConfig.ItemCount[2], entries);
        // The 5 comes from the file, so the reader stood exactly at the next block after taking
        // five lines for each entry.
        EXPECT_EQ(LauncherConfig.Groups[3].HMargin, 5); // the next group followed at once
    }
}

TEST_F(SettingsFileTest, NumbersBeyond32BitsSaturateAndTextsAfterDigitsAreDropped) {
    Lines lines = DefaultFileLines();
    // Numbers out of range stop at the nearest 32-bit limit, "  42px" reads as 42 and text without
    // digits as 0. None of this makes the load fail.
    lines[4] = u"99999999999";
    lines[5] = u"-99999999999";
    lines[10] = u"  42px";
    lines[11] = u"abc";
    WriteSettings(Utf16File(lines));
    ASSERT_EQ(LoadSettingsFile(), 1);
    EXPECT_EQ(LauncherConfig.LauncherHeight, 2147483647);
    // Written as a difference because 2147483648 does not fit an int, so its negative cannot be
    // written directly as one.
    EXPECT_EQ(LauncherConfig.UneditedSetting, -2147483647 - 1);
    EXPECT_EQ(LauncherConfig.TabWidth, 42);
    EXPECT_EQ(LauncherConfig.TabBorder, 0);
}

TEST_F(SettingsFileTest, AFileEndingEarlyIsRejectedWithWhatWasRead) {
    Lines full = FileWithGroupList(u"3", 3);
    full[4] = u"123";
    full[GroupLine(1)] = u"Second";
    std::string bytes = Utf16File(full);
    // End the file before each line, and inside each line but the last.
    size_t lineStart = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        // Two units for CR and LF are added to the text and each unit is two bytes, so "123" takes
        // 10 bytes.
        size_t lineEnd = lineStart + 2 * (full[i].size() + 2);
        // The first cut removes line i entirely. The second leaves its text and CR but not its LF,
        // and is skipped for the last line because that file still loads.
        std::vector<size_t> cuts = {lineStart};
        if (i + 1 < full.size())
            cuts.push_back(lineEnd - 2); // CR kept, LF lost
        for (size_t cut : cuts) {
            SCOPED_TRACE(testing::Message() << "cut at byte " << cut << " (line " << i << ")");
            ResetLauncherConfig();
            WriteSettings(bytes.substr(0, cut));
            EXPECT_EQ(LoadSettingsFile(), 0);
            bool heightRead = cut > lineStart ? i >= 4 : i > 4;
            EXPECT_EQ(LauncherConfig.LauncherHeight, heightRead ? 123 : 100);
            if (i > GroupLine(1)) {
                EXPECT_EQ(std::u16string(LauncherConfig.Groups[1].groupname), u"Second");
            }
            EXPECT_LE(LauncherConfig.ItemCount[2], 3);
            // Whatever number of entries is reported, those entries must have been filled from the
            // file.
            for (int k = 0; k < LauncherConfig.ItemCount[2]; ++k)
                EXPECT_EQ(std::u16string(LauncherConfig.Items[2][k].Name), u"n");
        }
        lineStart = lineEnd;
    }
    ResetLauncherConfig();
    // The final LF may be absent: the last number is complete without it and the load counts as
    // whole.
    WriteSettings(bytes.substr(0, bytes.size() - 2)); // only the last LF missing
    EXPECT_EQ(LoadSettingsFile(), 1);
    EXPECT_EQ(LauncherConfig.ItemCount[2], 3);
}

TEST_F(SettingsFileTest, AListCutShortKeepsTheEntriesReadWhole) {
    Lines lines = FileWithGroupList(u"3", 3);
    // Index 70 + 21 = 91, the line after group 2's count.
    size_t firstEntry = GroupLine(2) + 21;
    lines.resize(firstEntry + 5 + 2); // one whole entry and two lines of the second
    // Pad with a long last line so that the count still fits the remaining bytes.
    lines.back() = std::u16string(100, u'x');
    WriteSettings(Utf16File(lines));
    EXPECT_EQ(LoadSettingsFile(), 0);
    // The count says 3, but just the entry with all its five lines is kept. The half-read second
    // one is not counted.
    EXPECT_EQ(LauncherConfig.ItemCount[2], 1);
}

TEST_F(SettingsFileTest, UneditedSettingSurvivesCycles) {
    Lines lines = DefaultFileLines();
    lines[5] = u"-31337";
    WriteSettings(Utf16File(lines));
    for (int cycle = 0; cycle < 3; ++cycle) {
        // The reset brings back the default, so in each round the value can come from the file
        // alone.
        ResetLauncherConfig();
        ASSERT_EQ(LoadSettingsFile(), 1);
        ASSERT_EQ(SaveSettingsFile(), 1);
    }
    EXPECT_EQ(LauncherConfig.UneditedSetting, -31337);
    EXPECT_EQ(SplitLines(SettingsBytes())[5], u"-31337\r\n");
}

// ---- the save never destroys what it cannot replace ----------------------

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFile) {
    Lines old = DefaultFileLines();
    // 180 marks the old file, so it cannot be mistaken for one written from the defaults.
    old[4] = u"180";
    WriteSettings(Utf16File(old));
    ASSERT_EQ(LoadSettingsFile(), 1);
    // Shortcuts enough for a file of about 100 KB; the child may write 8 KB.
    ASSERT_EQ(ReplaceShortcutList(0, 200), 1);
    for (int i = 0; i < 200; ++i)
        LauncherConfig.Items[0][i].Name = std::u16string(200, u'n').c_str();
    // The size limit is set in a child process because it holds for the whole process and would
    // also strike the tests that follow.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write past the limit fail
        // with an error that the save has to report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the exit handlers and the buffered output copied from the parent. Code 0
        // means that the save returned 0, which is the result wanted here.
        _exit(SaveSettingsFile() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must report the failed write";
    EXPECT_EQ(SettingsBytes(), Utf16File(old));
    EXPECT_FALSE(Exists(WindowsFile("Korvane.dat.tmp")));
    // Without the limit the same save succeeds.
    EXPECT_EQ(SaveSettingsFile(), 1);
    // The 200 shortcuts add 1000 lines to the 196. They are still in the parent's model, as the
    // child worked on a copy.
    EXPECT_EQ(SplitLines(SettingsBytes()).size(), 196u + 200u * 5u);
}

TEST_F(SettingsFileTest, AReadOnlySettingsFileIsNotReplaced) {
    WriteSettings(Utf16File(DefaultFileLines()));
    ASSERT_TRUE(SetFileAttributesW(SETTINGS_FILE_PATH, FILE_ATTRIBUTE_READONLY));
    // The changed width makes a replaced file differ from the original, so the byte comparison
    // below would notice it.
    LauncherConfig.TabWidth = 99;
    EXPECT_EQ(SaveSettingsFile(), 0);
    EXPECT_EQ(SettingsBytes(), Utf16File(DefaultFileLines()));
    EXPECT_FALSE(Exists(WindowsFile("Korvane.dat.tmp")));
}

TEST_F(SettingsFileTest, NoWindowsFolderFailsCleanly) {
    std::filesystem::remove_all(dir_ + "/root/Windows");
    EXPECT_EQ(SaveSettingsFile(), 0);
    EXPECT_EQ(LoadSettingsFile(), 0);
}

TEST_F(SettingsFileTest, AFileThatDidNotLoadCleanlyIsKeptAsBackup) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    Lines rejected = DefaultFileLines();
    // "08" is refused at the group count, after the header was applied. The second case instead
    // ends in the middle of a file that starts out well.
    rejected[26] = u"08";
    std::string cut = Utf16File(DefaultFileLines());
    cut.resize(cut.size() / 2);
    const Case cases[] = {{"rejected", Utf16File(rejected)}, {"ended early", cut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its backup here. Removing it makes sure that the one read below
        // was made by this case.
        std::filesystem::remove(WindowsFile("Korvane.dat.bak"));
        WriteSettings(c.bytes);
        // The failed load must come before the save, as it is what marks the file on disk as one
        // to keep.
        ASSERT_EQ(LoadSettingsFile(), 0);
        ASSERT_EQ(SaveSettingsFile(), 1);
        EXPECT_EQ(ReadBytes(WindowsFile("Korvane.dat.bak")), c.bytes);
        EXPECT_EQ(SplitLines(SettingsBytes()).size(), 196u);
        // The next save replaces a file that is ours: the backup stays.
        LauncherConfig.TabWidth = 60;
        ASSERT_EQ(SaveSettingsFile(), 1);
        EXPECT_EQ(ReadBytes(WindowsFile("Korvane.dat.bak")), c.bytes);
    }
}

TEST_F(SettingsFileTest, CleanLoadsAndMissingFilesMakeNoBackup) {
    // A missing file also returns 0, but there is nothing to keep, so the save after it makes no
    // backup.
    ASSERT_EQ(LoadSettingsFile(), 0); // missing
    ASSERT_EQ(SaveSettingsFile(), 1);
    ASSERT_EQ(LoadSettingsFile(), 1);
    ASSERT_EQ(SaveSettingsFile(), 1);
    EXPECT_FALSE(Exists(WindowsFile("Korvane.dat.bak")));
}

TEST_F(SettingsFileTest, ABackupThatCannotBeMadeStopsTheSave) {
    Lines rejected = DefaultFileLines();
    rejected[1] = u"Other";
    WriteSettings(Utf16File(rejected));
    // A folder that already has the backup's name prevents the file from being kept under it.
    std::filesystem::create_directory(WindowsFile("Korvane.dat.bak"));
    ASSERT_EQ(LoadSettingsFile(), 0);
    // The save gives up before it touches the settings file, since going on would destroy the sole
    // copy of what did not load.
    EXPECT_EQ(SaveSettingsFile(), 0);
    EXPECT_EQ(SettingsBytes(), Utf16File(rejected));
    EXPECT_FALSE(Exists(WindowsFile("Korvane.dat.tmp")));
}

} // namespace
