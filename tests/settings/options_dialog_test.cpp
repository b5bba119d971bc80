// The Options dialog end to end: its pages, how it closes, what it stores.
#include "tests/settings/settings_fixture.h"

#include <gmock/gmock.h>
#include <strings.h>

#include <cctype>
#include <vector>

namespace kv::test {
namespace {

// Steps are text with one command per line, and a std::string here lets the tests join them with +
// and plain literals. The dialog's own steps come next, and TapDone has to close it before the
// editor can be closed.
const std::string OpenOptions = "tap 1008\n";
// Runs whose saved file is checked end with this step. Runs that look only at their dumps end with
// "tap 2" instead.
const std::string EditorOk = "tap 1\n";

// The whole file is compared byte for byte, so a change to a setting other than the height shows
// up too. The unknown font face must survive as well: the Language page, which would store an
// empty face in its place, is not opened here.
TEST_F(TabbedDialogTest, OpeningAndClosingOptionsOnlyRaisesTheHeight) {
    struct Case {
        int height;   // in the file
        int expected; // saved after the dialog closed
    };
    // Group 5 with its icons of 24 needs 1 + 1 + 2 x 1 + 24 + 20 pixels.
    for (Case c : {Case{20, 48}, Case{100, 100}}) {
        SCOPED_TRACE(c.height);
        // Google Test calls SetUp once per test, so the loop calls it again to give the second
        // height a fresh start.
        SetUp();
        LauncherConfig.TabWidth = 77;
        LauncherConfig.FontFace = u"No such face";
        LauncherConfig.Groups[2].groupname = u"Games";
        LauncherConfig.Groups[5].IconSize = 24;
        LauncherConfig.LauncherHeight = c.expected;
        std::string expected = BytesOf();
        // The expected bytes are taken first, with the final height in place; only then is the
        // height set to the one the program will find. 20 is below the minimum and becomes 48,
        // while 100 is above it and stays.
        LauncherConfig.LauncherHeight = c.height;
        WriteSettings();

        auto run = Run(OpenOptions + "dump open\n" + TapDone() + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(WindowTitled(Dump(run, "open"), "About").is_null());
        EXPECT_EQ(SettingsBytes(), expected);
    }
}

// Tab 4 is the Tab page and tab 3 the System page. The width is typed, the page is left and
// selected again, so 123 must still stand in the edit on return and must reach the file after the
// detour.
TEST_F(TabbedDialogTest, ATypedTabWidthSurvivesTabSwitchesAndIsStored) {
    LauncherConfig.TabWidth = 60;
    WriteSettings();

    auto run = Run(OpenOptions + TapTab(1053, 4) + Replace(1032, "123") + TapTab(1053, 3) +
                   "dump system\n" + TapTab(1053, 4) + "dump back\n" + TapDone() + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_EQ(ActiveWindow(Dump(run, "system")).value("text", ""), "System");
    nlohmann::json tab = ActiveWindow(Dump(run, "back"));
    EXPECT_EQ(tab.value("text", ""), "Tab");
    EXPECT_EQ(Control(tab, 1032).value("text", ""), "123");
    ASSERT_TRUE(LoadSaved());
    EXPECT_EQ(LauncherConfig.TabWidth, 123);
}

TEST_F(TabbedDialogTest, EveryWayOfClosingStoresThePages) {
    WriteSettings();
    std::string original = SettingsBytes();
    struct Case {
        std::string activate; // steps that make the window to close active
        const char* active;   // its title
    };
    // After the tab's first selection its page is active; tapping the selected
    // tab again activates the dialog itself.
    const Case cases[] = {{"", "Tab"}, {TapTab(1053, 4), "Options"}};
    // LoadSaved puts the last result into LauncherConfig, so each pass restores the file from the
    // bytes kept in original instead of writing LauncherConfig again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        device_.WriteFile("\\Windows\\Korvane.dat", original);
        // Control 1049 is a check box that starts set, so one tap makes TabFixedWidth 0. Together
        // with the typed 91 this covers an edit and a check box of the same page.
        auto run = Run(OpenOptions + TapTab(1053, 4) + Replace(1032, "91") + "tap 1049\n" +
                       c.activate + "dump before\n" + TapDone() + "dump closed\n" + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ActiveWindow(Dump(run, "before")).value("text", ""), c.active);
        // The page has to go together with the dialog, whichever of the two was active when Done
        // was tapped.
        EXPECT_TRUE(WindowTitled(Dump(run, "closed"), "Tab").is_null());
        ASSERT_TRUE(LoadSaved());
        EXPECT_EQ(LauncherConfig.TabWidth, 91);
        EXPECT_EQ(LauncherConfig.TabFixedWidth, 0);
    }
}

TEST_F(TabbedDialogTest, PagesFillTheAreaBelowTheTabStrip) {
    struct Case {
        Screen screen;
        std::vector<int> options;  // left, top, right, bottom
        std::vector<int> settings; // 42 pixels lower
    };
    // Right and bottom are written as left + width and top + height. On LowResScreen the second
    // page ends at 96 + 180 = 276, so it is 56 pixels shorter than the first; on HiResScreen both
    // are 450 x 420.
    const Case cases[] = {
        {LowResScreen, {2, 54, 2 + 236, 54 + 236}, {2, 96, 2 + 236, 96 + 180}},
        {HiResScreen, {10, 95, 10 + 450, 95 + 420}, {10, 137, 10 + 450, 137 + 420}},
    };
    WriteSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width);
        // Options is closed before control 1099 opens the second dialog, so each dump shows the
        // pages of one dialog only. The screen goes to TapDone as well as to Run, and both must
        // get the same one.
        auto run = Run(OpenOptions + "dump options\n" + TapDone(c.screen) + "tap 1099\n" +
                           "dump settings\n" + TapDone(c.screen) + "tap 2\n",
                       c.screen);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(WindowTitled(Dump(run, "options"), "About")["rect"].get<std::vector<int>>(),
                  c.options);
        EXPECT_EQ(WindowTitled(Dump(run, "settings"), "Icon")["rect"].get<std::vector<int>>(),
                  c.settings);
    }
}

TEST_F(TabbedDialogTest, FontSizeGivesTheMenuBarHeightOfTheMinimum) {
    struct Case {
        Screen screen;
        const char* typed;
        int fontSize;
        int height; // 1 + 1 + 2 + 16 + (pixel height of the size + 7)
    };
    // The pixel heights equal size x 96 / 72 on LowResScreen (12 gives 16, 9 gives 12) and twice
    // that on HiResScreen (12 gives 32). Letters after the digits are ignored. An empty edit
    // counts as size 0 and still leaves the 7, so the sum is 27.
    const Case cases[] = {
        {HiResScreen, "12", 12, 20 + 32 + 7},
        {HiResScreen, "", 0, 20 + 0 + 7},
        {LowResScreen, "12", 12, 20 + 16 + 7},
        {LowResScreen, "9pt", 9, 20 + 12 + 7},
    };
    // A height of 1 lies below every minimum in the table, the lowest being 27, so the stored
    // height is the computed minimum itself.
    LauncherConfig.LauncherHeight = 1;
    WriteSettings();
    std::string original = SettingsBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + " \"" + c.typed + "\"");
        device_.WriteFile("\\Windows\\Korvane.dat", original);
        auto run = Run(OpenOptions + TapTab(1053, 1, c.screen) + Replace(1107, c.typed) +
                           TapDone(c.screen) + EditorOk,
                       c.screen);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(LoadSaved());
        EXPECT_EQ(LauncherConfig.FontSize, c.fontSize);
        EXPECT_EQ(LauncherConfig.LauncherHeight, c.height);
    }
}

TEST_F(TabbedDialogTest, FontFaceIsTheSelectedFaceOrEmpty) {
    LauncherConfig.FontFace = u"No such face";
    WriteSettings();
    auto run = Run(OpenOptions + TapTab(1053, 1) + "dump language\n" + TapDone() + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json faces = Control(WindowTitled(Dump(run, "language"), "Language"), 1046);
    // The fallback is 0, not -1, so a dump without a selection entry fails here instead of passing
    // as "nothing selected".
    EXPECT_EQ(faces.value("selection", 0), -1);
    ASSERT_TRUE(LoadSaved());
    EXPECT_TRUE(TextEquals(LauncherConfig.FontFace, u""));

    // A face is found by the start of its name, ignoring case.
    std::vector<std::string> items = faces["items"].get<std::vector<std::string>>();
    ASSERT_FALSE(items.empty());
    EXPECT_LE(items.size(), 64u);
    std::string face = items.back();
    // Three letters may fit several faces, so the dialog may select another one than the last. The
    // checks below therefore compare only the start of the selected name, and then expect the full
    // selected name in the file.
    std::string start = face.substr(0, 3);
    for (char& ch : start)
        ch = (char)toupper((unsigned char)ch);
    LauncherConfig.FontFace = U16(start).c_str();
    WriteSettings();
    run = Run(OpenOptions + TapTab(1053, 1) + "dump language\n" + TapDone() + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    faces = Control(WindowTitled(Dump(run, "language"), "Language"), 1046);
    int selection = faces.value("selection", -1);
    ASSERT_GE(selection, 0);
    std::string selected = faces["items"][selection].get<std::string>();
    EXPECT_EQ(strncasecmp(selected.c_str(), start.c_str(), start.size()), 0) << selected;
    ASSERT_TRUE(LoadSaved());
    EXPECT_EQ(U8(LauncherConfig.FontFace.chars), selected);
}

TEST_F(TabbedDialogTest, UncheckingEveryGroupLeavesTheFirstShown) {
    WriteSettings();
    // Boxes 1054 to 1061 belong to groups 0 to 7 and start checked, so one tap on each clears them
    // all.
    std::string steps = OpenOptions + TapTab(1053, 2);
    for (int check = 1054; check <= 1061; check++)
        steps += "tap " + std::to_string(check) + "\n";
    // Control 1010 holds the name of group 1. The dump comes after Done but before the editor's
    // OK, so the new tab text cannot come from saving and loading the file.
    steps += Replace(1010, "Work") + TapDone() + "dump editor\n" + EditorOk;
    auto run = Run(steps);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    ASSERT_TRUE(LoadSaved());
    std::vector<int> checks;
    for (const GroupSettings& g : LauncherConfig.Groups)
        checks.push_back(g.groupcheck);
    // Group 0 was unchecked like the others and is set again, so that one group remains to be
    // shown.
    EXPECT_THAT(checks, ::testing::ElementsAre(1, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(U8(LauncherConfig.Groups[1].groupname.chars), "Work");
    // The editor's tab of the renamed group follows at once.
    nlohmann::json tabs = Control(WindowTitled(Dump(run, "editor"), "Options"), 1049)["tabs"];
    ASSERT_TRUE(tabs.is_array());
    EXPECT_EQ(tabs[1].value("text", ""), "Work");
}

TEST_F(TabbedDialogTest, ChoosingJapaneseRelabelsTheEditorButNotItsTitle) {
    WriteSettings();
    // The second "tap 1008" opens Options again in the same run, to see the title of a window
    // created after the change of language.
    auto run = Run(OpenOptions + TapTab(1053, 1) + "tap 1059\n" + TapDone() + "dump editor\n" +
                   "tap 1008\ndump options\n" + TapDone() + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The editor keeps the English title it was opened with.
    nlohmann::json editor = WindowTitled(Dump(run, "editor"), "Options");
    ASSERT_FALSE(editor.is_null());
    EXPECT_EQ(Control(editor, 1002).value("text", ""), "追加");
    EXPECT_EQ(Control(editor, 1099).value("text", ""), "設定");
    EXPECT_EQ(Control(editor, 1048).value("text", ""), "複数選択");
    std::vector<std::string> headers;
    nlohmann::json list = Control(editor, 1000);
    // Without this check a missing column list would read as null, and the loop would quietly
    // collect no headers.
    ASSERT_TRUE(list.contains("columns")) << list.dump();
    for (const auto& column : list["columns"])
        headers.push_back(column.value("text", ""));
    EXPECT_THAT(headers,
                ::testing::ElementsAre("名称", "ﾌｧｲﾙﾊﾟｽ", "ｺﾏﾝﾄﾞﾗｲﾝ", "ｱｲｺﾝ ﾊﾟｽ", "ｱｲｺﾝ ﾊﾝﾄﾞﾙ"));
    // Windows opened afterwards speak the new language.
    EXPECT_FALSE(WindowTitled(Dump(run, "options"), "ｵﾌﾟｼｮﾝ").is_null());
    ASSERT_TRUE(LoadSaved());
    EXPECT_EQ(LauncherConfig.Language, 1);
}

TEST_F(TabbedDialogTest, AHiddenLanguageSurvivesUnlessAVisibleOneIsChosen) {
    LauncherConfig.Language = 4;
    WriteSettings();
    std::string original = SettingsBytes();
    auto run = Run(OpenOptions + TapTab(1053, 1) + "dump language\n" + TapDone() + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json page = WindowTitled(Dump(run, "language"), "Language");
    // The choices are numbered from 1058 by language: 1058 is 0, 1059 is 1 and the hidden 1062 is
    // 4. The fallback of -1 keeps a control without a checked state from passing as unchecked.
    EXPECT_EQ(Control(page, 1058).value("checked", -1), 0);
    EXPECT_EQ(Control(page, 1059).value("checked", -1), 0);
    EXPECT_EQ(Control(page, 1062).value("checked", -1), 1);
    ASSERT_TRUE(LoadSaved());
    EXPECT_EQ(LauncherConfig.Language, 4);

    // English clears the hidden choice, which would otherwise win.
    device_.WriteFile("\\Windows\\Korvane.dat", original);
    run = Run(OpenOptions + TapTab(1053, 1) + "tap 1058\n" + TapDone() + EditorOk);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(LoadSaved());
    EXPECT_EQ(LauncherConfig.Language, 0);
}

TEST_F(TabbedDialogTest, TheInputPanelIsUpWhileAPageEditHasTheFocus) {
    WriteSettings();
    auto run = Run(OpenOptions + TapTab(1053, 4) + "dump before\ntap 1032\ndump editing\n" +
                   "tap 1049\ndump left\n" + TapDone() + "tap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // False means either that the panel is hidden or that it does not exist, so the checks before
    // and after editing accept both.
    auto panelUp = [](const nlohmann::json& dump) {
        for (const auto& w : dump["windows"])
            if (w.value("class", "") == "KvInputPanel")
                return w.value("visible", false);
        return false;
    };
    EXPECT_FALSE(panelUp(Dump(run, "before")));
    EXPECT_TRUE(panelUp(Dump(run, "editing")));
    EXPECT_FALSE(panelUp(Dump(run, "left")));
}

TEST_F(TabbedDialogTest, SystemHeightArrowsStartAtTheMinimumAndTypedHeightsAreRaised) {
    struct Case {
        const char* typed;
        int stored;
    };
    // 40 is 1 + 1 + 2 + 16 + 20. The arrows stop at 999, but a typed height is only raised to the
    // minimum, not cut at the top, so 1500 is stored as typed.
    const Case cases[] = {{"20", 40}, {"1500", 1500}, {"75", 75}};
    WriteSettings();
    std::string original = SettingsBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        device_.WriteFile("\\Windows\\Korvane.dat", original);
        auto run = Run(OpenOptions + TapTab(1053, 3) + "dump system\n" + Replace(1013, c.typed) +
                       TapDone() + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        nlohmann::json arrows = Control(WindowTitled(Dump(run, "system"), "System"), 1029);
        EXPECT_EQ(arrows["range"].get<std::vector<int>>(), (std::vector<int>{40, 999}));
        ASSERT_TRUE(LoadSaved());
        EXPECT_EQ(LauncherConfig.LauncherHeight, c.stored);
    }
}

TEST_F(TabbedDialogTest, EveryControlOfTheOptionsPagesReachesItsSetting) {
    struct Toggle {
        int tab;
        int control;
        int LauncherConfiguration::*field;
    };
    // Control ids are unique only within a page: 1048 is one box on tab 3 and another on tab 1.
    // Rows of the same tab stay together so that the steps select each tab once.
    const Toggle toggles[] = {
        {3, 1507, &LauncherConfiguration::ReverseArrows},
        {3, 1050, &LauncherConfiguration::MenuBarEnable},
        {3, 1089, &LauncherConfiguration::MenuBarAtBottom},
        {3, 1048, &LauncherConfiguration::SettingsIconEnable},
        {3, 1097, &LauncherConfiguration::ArrowIconEnable},
        {3, 1508, &LauncherConfiguration::TapEmptyNextGroup},
        {4, 1049, &LauncherConfiguration::TabFixedWidth},
        {4, 1055, &LauncherConfiguration::TabBorder},
        {4, 1056, &LauncherConfiguration::TabExtendedLine},
        {4, 1057, &LauncherConfiguration::TabBorder3D},
        {4, 1058, &LauncherConfiguration::TabWrapAround},
        {1, 1048, &LauncherConfiguration::ClearTypeEnable},
    };
    LauncherConfig.TapEmptyNextGroup = 1;
    LauncherConfig.ClearTypeEnable = 0;
    WriteSettings();
    // LoadSaved overwrites LauncherConfig, so the starting values are kept in a copy to compare
    // with.
    LauncherConfiguration before = LauncherConfig;

    std::string steps = OpenOptions;
    int shown = 0;
    for (const Toggle& t : toggles) {
        // Tapping the selected tab again would activate the dialog in place of its page, so a tab
        // is tapped only when it changes.
        if (t.tab != shown)
            steps += TapTab(1053, t.tab);
        shown = t.tab;
        steps += "tap " + std::to_string(t.control) + "\n";
    }
    steps += TapTab(1053, 4) + Replace(1032, "44") + Replace(1020, "6") + TapTab(1053, 3) +
             Replace(1013, "222") + TapTab(1053, 5) + Replace(1004, "\\Windows\\tool.exe") +
             Replace(1005, "-quiet") + TapDone() + EditorOk;
    auto run = Run(steps);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    ASSERT_TRUE(LoadSaved());
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.control);
        // Each box was tapped once, so a flag must end as the opposite of its starting value,
        // whichever that was.
        EXPECT_EQ(LauncherConfig.*t.field, before.*t.field ? 0 : 1);
    }
    EXPECT_EQ(LauncherConfig.TabWidth, 44);
    EXPECT_EQ(LauncherConfig.MenuBarMargin, 6);
    EXPECT_EQ(LauncherConfig.LauncherHeight, 222);
    EXPECT_EQ(U8(LauncherConfig.SettingsIconPath.chars), "\\Windows\\tool.exe");
    EXPECT_EQ(U8(LauncherConfig.SettingsIconCmdLine.chars), "-quiet");
}

TEST_F(TabbedDialogTest, TheMinimumHeightTakesTheMainPageChecksAsTheyStand) {
    // Shown, group 5 needs 1 + 1 + 2 + 60 + 20 = 84 pixels; the others 40.
    LauncherConfig.Groups[5].IconSize = 60;
    // 20 is below both minimums, so the stored height shows which minimum the dialog used.
    LauncherConfig.LauncherHeight = 20;
    WriteSettings();
    std::string original = SettingsBytes();
    struct Case {
        std::string steps;
        int lowest; // of the System page's arrows
        int stored; // LauncherHeight
    };
    // Box 1059 on the Main page is 1054 + 5, group 5. Unchecking it is not yet saved when the
    // System page opens, so a lowest value of 40 shows that the range follows the box and not the
    // stored setting.
    const Case cases[] = {
        {TapTab(1053, 3), 84, 84},
        // Group 5 unchecked on the Main page before the System page exists.
        {TapTab(1053, 2) + "tap 1059\n" + TapTab(1053, 3), 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowest);
        device_.WriteFile("\\Windows\\Korvane.dat", original);
        auto run = Run(OpenOptions + c.steps + "dump system\n" + TapDone() + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        nlohmann::json arrows = Control(WindowTitled(Dump(run, "system"), "System"), 1029);
        EXPECT_EQ(arrows["range"].get<std::vector<int>>(), (std::vector<int>{c.lowest, 999}));
        ASSERT_TRUE(LoadSaved());
        EXPECT_EQ(LauncherConfig.LauncherHeight, c.stored);
    }
}

} // namespace
} // namespace kv::test
