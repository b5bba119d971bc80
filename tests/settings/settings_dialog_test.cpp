// The Settings dialog end to end: the pages of the current group, the icon
// size rule and the Import page.
#include "tests/settings/settings_fixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <vector>

namespace kv::test {
namespace {

using ::testing::UnorderedElementsAre;

// Each step string ends in a newline, so scripts are built by plain concatenation.
const std::string OpenSettings = "tap 1099\n";
const std::string EditorOk = "tap 1\n";
const char SettingsPath[] = "\\Windows\\Korvane.dat";

// The rule is not a plain clamp: a size below 8 becomes 16 rather than 8, while one above 72
// becomes 72. So 7 is stored as 16, but 8 stays 8.
TEST_F(TabbedDialogTest, IconSizesOutsideTheRangeAreBroughtIn) {
    struct Case {
        const char* typed;
        int stored;
    };
    const Case cases[] = {{"0", 16}, {"5", 16}, {"7", 16}, {"8", 8}, {"72", 72}, {"100", 72}};
    WriteSettings();
    // Kept as bytes because LoadSaved overwrites LauncherConfig with the result of each case.
    // Writing the file from LauncherConfig again would start the next case from the previous one's
    // icon size.
    std::string original = SettingsBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        device_.WriteFile(SettingsPath, original);
        auto run = Run(OpenSettings + Replace(1052, c.typed) + TapDone() + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(LoadSaved());
        EXPECT_EQ(LauncherConfig.Groups[0].IconSize, c.stored);
    }
}

TEST_F(TabbedDialogTest, SettingsShowAndStoreTheCurrentGroupOnly) {
    for (int g = 0; g < GROUP_COUNT; g++) {
        GroupSettings& group = LauncherConfig.Groups[g];
        // Each group gets its own values, so a page showing the wrong group is caught by the
        // number alone: group 3 must show 20 + 3 = 23 and \arrow3.bmp.
        group.IconSize = 20 + g;
        std::u16string arrow = u"\\arrow" + std::u16string(1, char16_t(u'0' + g)) + u".bmp";
        group.arrowbmpfile3 = arrow.c_str();
    }
    LauncherConfig.Groups[3].groupname = u"Games";
    WriteSettings();
    // Every TapTab here runs the program once to find its tab, so the settings must already be
    // written. The group tab is tapped before the dialog opens, since that decides which group it
    // edits. Both dumps come before the Replace on their page and so show the loaded values, not
    // the typed ones.
    std::string steps = TapTab(1049, 3) + OpenSettings + "dump icon\n" + Replace(1052, "32") +
                        TapTab(1094, 1) + Replace(1014, "500") + TapTab(1094, 2) + "tap 1004\n" +
                        TapTab(1094, 3) + "dump skin2\n" + Replace(1013, "\\up.bmp") + TapDone() +
                        EditorOk;

    // The same edits as in the script, made on the configuration in memory. BytesOf then turns
    // them into file bytes and puts the old file back, so the run below still starts from the
    // unedited settings.
    GroupSettings& expected = LauncherConfig.Groups[3];
    expected.IconSize = 32;
    expected.HMargin = 500; // the arrows stop at 240, typing does not
    // Written as a flip because the script only taps the box once; the expectation holds whatever
    // the default is.
    expected.stretch_backbmp = !expected.stretch_backbmp;
    expected.arrowbmpfile3 = u"\\up.bmp";
    std::string expectedBytes = BytesOf();

    auto run = Run(steps);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    nlohmann::json dialog = WindowTitled(Dump(run, "icon"), "Settings");
    EXPECT_EQ(Control(dialog, 1096).value("text", ""), "Tab");
    EXPECT_EQ(Control(dialog, 1095).value("text", ""), "Games");
    EXPECT_EQ(Control(WindowTitled(Dump(run, "icon"), "Icon"), 1052).value("text", ""), "23");
    EXPECT_EQ(Control(WindowTitled(Dump(run, "skin2"), "Skin2"), 1013).value("text", ""),
              "\\arrow3.bmp");
    // Comparing the whole file also proves that the other groups were left as they were.
    EXPECT_EQ(SettingsBytes(), expectedBytes);
}

// Either answer stores the typed path and the icon size still pending on the first page, and
// closes the dialog; only "yes" adds items. An item's name is the file's name without its
// extension, so calc.exe becomes calc.
TEST_F(TabbedDialogTest, ImportStoresItsPathFirstAndImportsIntoTheCurrentGroup) {
    device_.WriteFile("\\Programs\\Tools\\calc.exe", "MZ");
    device_.WriteFile("\\Programs\\Tools\\notes.txt", "text");
    LauncherConfig.Groups[2].ImportPath = u"\\Windows\\Start Menu";
    WriteSettings();
    std::string original = SettingsBytes();
    std::string openImport = TapTab(1049, 2) + OpenSettings + Replace(1052, "40") +
                             TapTab(1094, 4) + Replace(1030, "\\Programs\\Tools");

    struct Case {
        const char* answer;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"no", {}}, Case{"yes", {"calc", "notes"}}}) {
        SCOPED_TRACE(c.answer);
        device_.WriteFile(SettingsPath, original);
        // There is no TapDone here: the Settings dialog is already gone after the answer, so the
        // next step is the editor's own OK.
        auto run = Run(openImport + "tap 1012\ndump question\nanswer " + std::string(c.answer) +
                       "\ndump after\n" + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        nlohmann::json question = Dump(run, "question")["messageBox"];
        // Stops the test when no question is open. The value() call below throws on a json null
        // instead of giving its default.
        ASSERT_TRUE(question.is_object());
        EXPECT_EQ(question.value("text", ""), "Import shortcuts to current group?");
        // The import closes the Settings dialog.
        EXPECT_TRUE(WindowTitled(Dump(run, "after"), "Settings").is_null());
        ASSERT_TRUE(LoadSaved());
        const GroupSettings& group = LauncherConfig.Groups[2];
        EXPECT_TRUE(TextEquals(group.ImportPath, u"\\Programs\\Tools"));
        EXPECT_EQ(group.IconSize, 40);
        std::vector<std::string> names;
        for (int i = 0; i < LauncherConfig.ItemCount[2]; i++)
            names.push_back(U8((LPCWSTR)LauncherConfig.Items[2][i].Name));
        EXPECT_THAT(names, ::testing::UnorderedElementsAreArray(c.names));
        // The first group must stay empty, which shows that the items went to the group chosen by
        // the tab and not to a fixed one.
        EXPECT_EQ(LauncherConfig.ItemCount[0], 0);
    }
}

// The counterpart of the test above: leaving by the done button drops the typed path, and only the
// import button, 1012, stores it.
TEST_F(TabbedDialogTest, ATypedImportPathIsNotStoredWithoutImport) {
    LauncherConfig.Groups[0].ImportPath = u"\\Windows\\Start Menu";
    WriteSettings();
    auto run =
        Run(OpenSettings + TapTab(1094, 4) + Replace(1030, "\\Elsewhere") + TapDone() + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(LoadSaved());
    EXPECT_TRUE(TextEquals(LauncherConfig.Groups[0].ImportPath, u"\\Windows\\Start Menu"));
}

TEST_F(TabbedDialogTest, TheFileChooserFillsTheSkinPathOnlyWhenAFileIsPicked) {
    device_.WriteFile("\\back.bmp", "BM");
    LauncherConfig.Groups[0].backbmpfile = u"\\old.bmp";
    WriteSettings();
    // The chooser is dumped while open, so the cancelled run also supplies the list's place on the
    // screen for the run that picks a file.
    std::string openSkin = OpenSettings + TapTab(1094, 2) + "tap 1007\ndump chooser\n";

    // Cancelled: the box keeps its text.
    auto run = Run(openSkin + "tap 2\ndump skin\n" + TapDone() + "tap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Control(WindowTitled(Dump(run, "skin"), "Skin"), 1006).value("text", ""),
              "\\old.bmp");

    nlohmann::json list = Control(ActiveWindow(Dump(run, "chooser")), 1000);
    ASSERT_TRUE(list.is_object()) << Dump(run, "chooser").dump();
    // Stays -1 when the file is not listed, and the assertion after the loop then ends the test
    // before a wrong place is tapped.
    int row = -1;
    for (size_t i = 0; i < list["rows"].size(); i++)
        if (list["rows"][i]["cells"][0] == "back.bmp")
            row = (int)i;
    ASSERT_GE(row, 0) << list["rows"].dump();
    // Rows of 32 pixels below a header of 36 on the 192-dpi screen.
    int x = list["rect"][0].get<int>() + 60;
    // The last 16 is half a row, to hit its middle: row 0 is tapped 53 pixels below the list's top
    // and row 2 at 117. The tap alone picks the file, with no OK after it.
    int y = list["rect"][1].get<int>() + 1 + 36 + 32 * row + 16;
    std::string pick = "tap-at " + std::to_string(x) + " " + std::to_string(y) + "\n";

    run = Run(openSkin + pick + "dump skin\n" + TapDone() + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Control(WindowTitled(Dump(run, "skin"), "Skin"), 1006).value("text", ""),
              "\\back.bmp");
    ASSERT_TRUE(LoadSaved());
    EXPECT_TRUE(TextEquals(LauncherConfig.Groups[0].backbmpfile, u"\\back.bmp"));
}

// Each case starts one step short of its limit and taps the arrow twice. The first tap reaches the
// limit and the second must change nothing: 9 goes to 8 and stays there, 239 goes to 240 and
// stays.
TEST_F(TabbedDialogTest, UpDownArrowsStopAtTheirLimits) {
    struct Case {
        int tab;
        const char* page;
        // A pointer to member lets one loop set the start value and check the stored one for any
        // of the fields.
        int GroupSettings::*field;
        int start;
        int arrows;
        int edit;
        bool up;
        const char* shown;
    };
    const Case cases[] = {
        {0, "Icon", &GroupSettings::IconSize, 9, 1036, 1052, false, "8"},
        {0, "Icon", &GroupSettings::IconSize, 71, 1036, 1052, true, "72"},
        {1, "Margins", &GroupSettings::HMargin, 239, 1030, 1014, true, "240"},
        {1, "Margins", &GroupSettings::VMargin, 319, 1031, 1015, true, "320"},
        {1, "Margins", &GroupSettings::WinLeftMargin, 1, 1032, 1016, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.arrows));
        // LoadSaved left the previous case's result in LauncherConfig, so each case goes back to
        // the defaults before setting its own start value.
        SetUp();
        LauncherConfig.Groups[0].*c.field = c.start;
        WriteSettings();
        std::string open = OpenSettings + (c.tab > 0 ? TapTab(1094, c.tab) : "");
        // A script is complete before its run starts, so the arrows' place has to come from an
        // earlier run with the same settings and page.
        auto probe = Run(open + "dump page\n" + TapDone() + "tap 2\n");
        ASSERT_EQ(probe.exitCode, 0) << probe.output;
        nlohmann::json rect = Control(WindowTitled(Dump(probe, "page"), c.page), c.arrows)["rect"];
        ASSERT_TRUE(rect.is_array());
        int x = (rect[0].get<int>() + rect[2].get<int>()) / 2;
        // The upper half of the control counts up and the lower half counts down. Aiming a quarter
        // in from the edge stays clear of the line between them: for a control from 100 to 140, up
        // is tapped at 110 and down at 130.
        int quarter = (rect[3].get<int>() - rect[1].get<int>()) / 4;
        int y = c.up ? rect[1].get<int>() + quarter : rect[3].get<int>() - quarter;
        std::string tap = "tap-at " + std::to_string(x) + " " + std::to_string(y) + "\n";

        auto run = Run(open + tap + tap + "dump page\n" + TapDone() + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Control(WindowTitled(Dump(run, "page"), c.page), c.edit).value("text", ""),
                  c.shown);
        ASSERT_TRUE(LoadSaved());
        EXPECT_EQ(LauncherConfig.Groups[0].*c.field, atoi(c.shown));
    }
}

TEST_F(TabbedDialogTest, BothDoneButtonsOfTheSettingsDialogStore) {
    WriteSettings();
    std::string original = SettingsBytes();
    struct Case {
        std::string activate; // steps that make the window to close active
        const char* active;   // its title
    };
    // Typing leaves the page's own window active, so the first case needs no extra step. The
    // second taps the tab already shown, which makes the surrounding dialog active. TapTab probes
    // the written file, so this table must come after WriteSettings.
    const Case cases[] = {{"", "Margins"}, {TapTab(1094, 1), "Settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        device_.WriteFile(SettingsPath, original);
        auto run = Run(OpenSettings + TapTab(1094, 1) + Replace(1019, "33") + c.activate +
                       "dump before\n" + TapDone() + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ActiveWindow(Dump(run, "before")).value("text", ""), c.active);
        ASSERT_TRUE(LoadSaved());
        EXPECT_EQ(LauncherConfig.Groups[0].WinBottomMargin, 33);
    }
}

TEST_F(TabbedDialogTest, EveryControlOfTheSettingsPagesReachesItsSetting) {
    WriteSettings();
    // A copy, not a reference, because LoadSaved replaces LauncherConfig and the two toggled boxes
    // are checked against their old state.
    GroupSettings before = LauncherConfig.Groups[0];
    struct Typed {
        int tab;
        int control;
        const char* text;
        int GroupSettings::*field;
    };
    // Rows of one tab must stay together, since a tab is tapped only when it differs from the row
    // before. The texts all differ, so two controls wired to each other's setting would be
    // noticed.
    const Typed numbers[] = {
        {0, 1030, "99", &GroupSettings::IconNameWidth},
        {0, 1034, "30", &GroupSettings::IconNameHeight},
        {1, 1014, "11", &GroupSettings::HMargin},
        {1, 1015, "12", &GroupSettings::VMargin},
        {1, 1016, "13", &GroupSettings::WinLeftMargin},
        {1, 1017, "14", &GroupSettings::WinTopMargin},
        {1, 1018, "15", &GroupSettings::WinRightMargin},
        {1, 1019, "16", &GroupSettings::WinBottomMargin},
    };
    std::string steps = OpenSettings + "tap 1048\ntap 1090\n";
    // Starts at 0 because the dialog opens on its first page, so the rows of tab 0 need no tap.
    int shown = 0;
    for (const Typed& t : numbers) {
        if (t.tab != shown)
            steps += TapTab(1094, t.tab);
        shown = t.tab;
        steps += Replace(t.control, t.text);
    }
    steps += TapTab(1094, 2) + Replace(1006, "\\back.bmp") + Replace(1008, "\\gear.bmp") +
             TapTab(1094, 3) + Replace(1009, "\\right.bmp") + Replace(1010, "\\down.bmp") +
             TapDone() + EditorOk;
    auto run = Run(steps);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    ASSERT_TRUE(LoadSaved());
    const GroupSettings& group = LauncherConfig.Groups[0];
    for (const Typed& t : numbers) {
        SCOPED_TRACE(t.control);
        EXPECT_EQ(group.*t.field, atoi(t.text));
    }
    EXPECT_EQ(group.IconNameEnable, before.IconNameEnable ? 0 : 1);
    EXPECT_EQ(group.IconNameBottom, before.IconNameBottom ? 0 : 1);
    EXPECT_EQ(U8(group.backbmpfile.chars), "\\back.bmp");
    EXPECT_EQ(U8(group.settingbmpfile.chars), "\\gear.bmp");
    EXPECT_EQ(U8(group.arrowbmpfile.chars), "\\right.bmp");
    EXPECT_EQ(U8(group.arrowbmpfile2.chars), "\\down.bmp");
}

// 4294967295 still fits in 32 bits and comes back as -1 in a signed int. 4294967296 would give 0
// by wrapping too, so 99999999999 is the case that tells the rules apart: its low 32 bits are
// 1215752191, yet 0 is stored.
TEST_F(TabbedDialogTest, ANumberBeyondThirtyTwoBitsIsStoredAsZero) {
    // The page's field does not translate, and such text reads as 0.
    const std::pair<const char*, int> typed[] = {
        {"4294967295", -1}, {"4294967296", 0}, {"99999999999", 0}, {"12", 12}};
    for (const auto& [text, stored] : typed) {
        SCOPED_TRACE(text);
        WriteSettings();
        auto run = Run(OpenSettings + TapTab(1094, 1) + Replace(1014, text) + TapDone() + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(LoadSaved());
        EXPECT_EQ(LauncherConfig.Groups[0].HMargin, stored);
        // The next WriteSettings must not start from the value just loaded, so the state SetUp
        // makes is restored here.
        ResetLauncherConfig();
        LauncherConfig.Language = 0;
    }
}

TEST_F(TabbedDialogTest, TheFolderChooserReplacesTheImportPathOnlyOnOk) {
    LauncherConfig.Groups[0].ImportPath = u"\\Windows\\Start Menu";
    WriteSettings();
    // The chooser opens at the root; its OK confirms the root, an empty path.
    auto run = Run(OpenSettings + TapTab(1094, 4) + "tap 1106\ntap 2\ndump cancelled\n" +
                   "tap 1106\ntap 1\ndump chosen\ntap 1012\nanswer no\n" + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Control(WindowTitled(Dump(run, "cancelled"), "Import"), 1030).value("text", "?"),
              "\\Windows\\Start Menu");
    // The default "?" keeps a control without a text from passing for one whose text is empty.
    EXPECT_EQ(Control(WindowTitled(Dump(run, "chosen"), "Import"), 1030).value("text", "?"), "");
    ASSERT_TRUE(LoadSaved());
    // The empty path reaches the file because the import button stores it even though the question
    // is answered with no.
    EXPECT_TRUE(TextEquals(LauncherConfig.Groups[0].ImportPath, u""));
}

// The first two answers dismiss the boxes of the shell and the editor, so the one dumped as
// "failed" belongs to the Settings dialog. After it is answered, the dialog must still take input
// and store it.
TEST_F(TabbedDialogTest, TheSettingsDialogWorksWithoutItsMenuBar) {
    WriteSettings();
    // The shell's and the editor's menu bars fail first.
    auto run = Run("answer ok\nanswer ok\n" + OpenSettings + "dump failed\nanswer ok\n" +
                       Replace(1052, "40") + TapDone() + EditorOk,
                   HiResScreen, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json box = Dump(run, "failed")["messageBox"];
    ASSERT_TRUE(box.is_object());
    EXPECT_EQ(box.value("caption", ""), "test");
    // Tests only that the text begins with "err=", as rfind from position 0 can match nowhere
    // else.
    EXPECT_EQ(box.value("text", "").rfind("err=", 0), 0u);
    ASSERT_TRUE(LoadSaved());
    EXPECT_EQ(LauncherConfig.Groups[0].IconSize, 40);
}

} // namespace
} // namespace kv::test
