// The main editor end to end: the real program on a device, driven headless.
#include "tests/editor/editor_fixture.h"

#include "tests/support/headless/dump_reader.h"
#include "win32/device.h"
#include "win32/window.h"

namespace kv::test {
namespace {

using ::testing::ElementsAre;

// Drives the editor with text scripts and checks what it showed and what it saved. A test sets up
// groups in the fixture, writes them with WriteSettings and then starts the program, so changes
// made to the fixture's groups after that write would not reach the run. Dumps taken by name in
// mid-script show the rows, selection and boxes of that moment, while SavedGroups and
// SettingsBytes show what reached the file. Taps name a control by its id in the active window: 1
// is OK and 2 is Cancel in the editor as in its edit dialog, but 1003, 1004 and 1005 are Edit,
// Delete and Up in the editor and the Name, File and command line boxes in the dialog.
const int WmWininichange = 0x001A;

TEST_F(EditorTest, CancelLeavesTheFileAndStillBroadcasts) {
    SetGroup(0, {{"Alpha", "\\Windows\\alpha.exe"}, {"Beta", "\\Windows\\beta.exe"}});
    WriteSettings();
    std::string before = SettingsBytes();

    // Two Cancels are needed at the end: 1002 opens the dialog for a new shortcut, the first tap 2
    // closes that, and the second closes the editor.
    auto run = Run(TapRow(0) + "tap 1004\nanswer yes\ntap 1002\ntap 2\ntap 2\ndump after\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Alpha was deleted and confirmed before the Cancel, so equal bytes prove that the deletion
    // stayed in the editor's memory.
    EXPECT_EQ(SettingsBytes(), before);
    auto after = Dump(run, "after");
    bool reloaded = false;
    // Other broadcasts may stand in the list too; one with the right message and both parameters
    // is enough.
    for (const auto& b : after["broadcasts"])
        reloaded |= b["message"] == WmWininichange && b["wParam"] == 0xF2 && b["lParam"] == 0;
    EXPECT_TRUE(reloaded) << after["broadcasts"].dump();
}

TEST_F(EditorTest, OkWritesExactlyTheRows) {
    // B alone fills all five fields, so a move that carried over just the name and path would show
    // in the checks below.
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b", "-x", "\\icons.dll", 7}, {"C", "\\c"}});
    WriteSettings();

    auto run = Run(TapRow(1) + "tap 1005\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    auto saved = SavedGroups();
    // The size is asserted, not expected, because the lines below index up to row 2 and must not
    // run on a shorter list.
    ASSERT_EQ(saved[0].size(), 3u);
    EXPECT_EQ(saved[0][0].name, "B");
    EXPECT_EQ(saved[0][0].commandLine, "-x");
    EXPECT_EQ(saved[0][0].iconPath, "\\icons.dll");
    EXPECT_EQ(saved[0][0].iconIndex, 7);
    EXPECT_EQ(saved[0][1].name, "A");
    EXPECT_EQ(saved[0][2].name, "C");
}

TEST_F(EditorTest, GroupSwitchesKeepUnsavedRows) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
    SetGroup(1, {{"X", "\\x"}});
    WriteSettings();

    // The last TapTab(0) taps the tab that is already shown, which must not bring the deleted row
    // back either. The run ends with Cancel, so the dumps are the only evidence of the unsaved
    // rows.
    auto run = Run(TapRow(0) + "tap 1004\nanswer yes\n" + TapTab(1) + "dump other\n" + TapTab(0) +
                   "dump back\n" + TapTab(0) + "dump again\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_THAT(Column(Dump(run, "other"), 0), ElementsAre("X"));
    EXPECT_THAT(Column(Dump(run, "back"), 0), ElementsAre("B"));
    EXPECT_THAT(Column(Dump(run, "again"), 0), ElementsAre("B"));
}

TEST_F(EditorTest, DeleteAsksAndOnlyYesDeletes) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}, {"C", "\\c"}});
    WriteSettings();

    // Three deletes: with nothing selected, with row 1 selected and answered no, and with all rows
    // selected by 1036 and answered yes.
    auto run = Run("tap 1004\ndump none\n" + TapRow(1) + "tap 1004\nanswer no\ndump kept\n" +
                   "tap 1036\ntap 1004\nanswer yes\ndump gone\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_THAT(Column(Dump(run, "none"), 0), ElementsAre("A", "B", "C"));
    // With no row selected there is nothing to ask about, so no box may open; the script gives no
    // answer at this point.
    EXPECT_EQ(Dump(run, "none")["messageBox"], nullptr);
    EXPECT_THAT(Column(Dump(run, "kept"), 0), ElementsAre("A", "B", "C"));
    EXPECT_TRUE(Column(Dump(run, "gone"), 0).empty());
}

// The question's buttons are the shell's and speak the device's language
// (the user's locale in its registry); its text is the program's, in the
// launcher's Language (English here).
TEST_F(EditorTest, AQuestionsButtonsSpeakTheDevicesLanguage) {
    SetGroup(0, {{"A", "\\a"}});
    WriteSettings();
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0,
                                  0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const char16_t* locale = japanese ? u"00000411" : u"00000409";
        // The size is in bytes and counts the terminator: 8 digits and the NUL are 9 units of 2
        // bytes, which makes 18.
        RegSetValueExW(key, u"Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>(locale), 18);
        RegCloseKey(key);
        auto run = Run(TapRow(0) + "tap 1004\ndump asked\nanswer no\ntap 2\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> labels;
        // The dump holds the windows of the whole program, so the class, visibility and id
        // together pick out the question's two buttons. Their order in the dump matters, as
        // ElementsAre below expects Yes before No.
        for (const auto& w : kv::test::AllWindows(Dump(run, "asked")))
            if (w.value("class", "") == "BUTTON" && w.value("visible", false) &&
                (w.value("id", 0) == IDYES || w.value("id", 0) == IDNO))
                labels.push_back(w.value("text", ""));
        EXPECT_THAT(labels, japanese ? ElementsAre("はい", "いいえ") : ElementsAre("Yes", "No"));
        EXPECT_EQ(Dump(run, "asked")["messageBox"].value("text", "").find("?") != std::string::npos,
                  true);
    }
}

TEST_F(EditorTest, UpAndDownStopAtTheEnds) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}, {"C", "\\c"}});
    WriteSettings();

    // Up on row 0 and Down on row 2 change nothing. The last Up works on C, still selected at row
    // 2, and shows that the buttons do move a row when there is room.
    auto run = Run(TapRow(0) + "tap 1005\ndump top\n" + TapRow(2) + "tap 1006\ndump bottom\n" +
                   "tap 1005\ndump moved\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_THAT(Column(Dump(run, "top"), 0), ElementsAre("A", "B", "C"));
    EXPECT_THAT(Column(Dump(run, "bottom"), 0), ElementsAre("A", "B", "C"));
    EXPECT_THAT(Column(Dump(run, "moved"), 0), ElementsAre("A", "C", "B"));
    // The selection follows the moved row from 2 to 1, so pressing Up again would go on moving C.
    EXPECT_THAT(Selection(Dump(run, "moved")), ElementsAre(1));
}

TEST_F(EditorTest, CutMovesAtMostAHundredRowsToAnotherGroup) {
    SetGroup(0, Numbered("s", 150));
    WriteSettings();

    // Selects all 150 rows, cuts, and pastes twice in group 1. The second paste must add nothing,
    // since a paste into another group uses up the recording.
    auto run = Run("tap 1036\ntap 1009\n" + TapTab(1) + "tap 1011\ndump pasted\ntap 1011\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    auto pasted = Dump(run, "pasted");
    EXPECT_EQ(Column(pasted, 0).size(), 100u);
    // The last pasted row is the selected one: 100 rows in an empty group end at index 99.
    EXPECT_THAT(Selection(pasted), ElementsAre(99));
    auto saved = SavedGroups();
    ASSERT_EQ(saved[1].size(), 100u);
    EXPECT_EQ(saved[1][0].name, "s0");
    EXPECT_EQ(saved[1][99].name, "s99");
    // Rows beyond the limit stay in the source in their order: 150 less 100 leaves s100 to s149.
    ASSERT_EQ(saved[0].size(), 50u);
    EXPECT_EQ(saved[0][0].name, "s100");
    EXPECT_EQ(saved[0][49].name, "s149");
}

TEST_F(EditorTest, CopyRecordsAtMostOneThousandAndOneRows) {
    SetGroup(0, Numbered("c", 1500));
    WriteSettings();

    // Pastes twice here as well: a copy is also used up by its paste in another group, or group 2
    // would end with 2002 rows.
    auto run = Run("tap 1036\ntap 1010\n" + TapTab(2) + "tap 1011\ntap 1011\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    auto saved = SavedGroups();
    // Unlike a cut, the copy leaves the source with all its rows, those past the limit included.
    EXPECT_EQ(saved[0].size(), 1500u);
    ASSERT_EQ(saved[2].size(), 1001u);
    EXPECT_EQ(saved[2][1000].name, "c1000");
}

TEST_F(EditorTest, CutAndPasteInTheSameGroupDoesNothingUntilAnotherGroup) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
    WriteSettings();

    // The paste in the group of the cut must not use up the recording, because the same recording
    // is pasted into group 1 next.
    auto run = Run(TapRow(1) + "tap 1009\ntap 1011\ndump same\n" + TapTab(1) + "tap 1011\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_THAT(Column(Dump(run, "same"), 0), ElementsAre("A", "B"));
    auto saved = SavedGroups();
    // B leaves its group once the paste in the other group has taken it in, so it is saved in one
    // place, not in both or neither.
    ASSERT_EQ(saved[0].size(), 1u);
    EXPECT_EQ(saved[0][0].name, "A");
    ASSERT_EQ(saved[1].size(), 1u);
    EXPECT_EQ(saved[1][0].name, "B");
}

TEST_F(EditorTest, CopyAndPasteInOneGroupDuplicates) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
    WriteSettings();

    auto run = Run(TapRow(0) + "tap 1010\ntap 1011\ndump copied\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The copy of A goes to the end, not next to the selected row 0 it came from.
    EXPECT_THAT(Column(Dump(run, "copied"), 0), ElementsAre("A", "B", "A"));
}

TEST_F(EditorTest, MultiSelectAddsAndRemovesTappedRows) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}, {"C", "\\c"}});
    WriteSettings();

    // 1048 switches the mode on and later off. While it is on, a second tap on row 0 takes it out
    // of the selection; once it is off, tapping row 1 replaces the selected row 2.
    auto run = Run("tap 1048\n" + TapRow(0) + TapRow(2) + "dump both\n" + TapRow(0) +
                   "dump one\ntap 1048\n" + TapRow(1) + "dump single\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_THAT(Selection(Dump(run, "both")), ElementsAre(0, 2));
    EXPECT_THAT(Selection(Dump(run, "one")), ElementsAre(2));
    EXPECT_THAT(Selection(Dump(run, "single")), ElementsAre(1));
}

TEST_F(EditorTest, EditDialogAppliesItsPathRules) {
    WriteSettings();
    // Ends in "type " so that each use below goes straight on with the name to type.
    const std::string add = "tap 1002\ntap 1003\ntype ";
    auto run = Run(add + "Card\ntap 1004\ntype \\Storage Card\\\ntap 1\n" +            //
                   add + "Root\ntap 1004\ntype \\\ntap 1\n" +                          //
                   add + "Two\ntap 1004\ntype \\Two\\\\\ntap 1\n" +                    //
                   "tap 1002\ntap 1004\ntype \\Nameless\ntap 1\ndump refused\ntap 2\n" //
                   "dump rows\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // OK without a name leaves the dialog open, which is why the script needs one Cancel for it
    // before dumping the rows and another for the editor.
    EXPECT_EQ(ActiveWindow(Dump(run, "refused"))["text"], "File");
    auto rows = Dump(run, "rows");
    EXPECT_THAT(Column(rows, 0), ElementsAre("Card", "Root", "Two"));
    EXPECT_THAT(Column(rows, 1), ElementsAre("\\Storage Card", "\\", "\\Two\\"));
    // A shortcut without an icon file shows an empty index, not 0.
    EXPECT_THAT(Column(rows, 4), ElementsAre("", "", ""));
}

TEST_F(EditorTest, EditingARowAndCancellingKeepsIt) {
    SetGroup(0, {{"A", "\\a", "", "\\i.dll", 3}});
    WriteSettings();

    // The first tap 1003 opens the dialog and the second goes to its Name box. The second round
    // changes the command line alone, so the icon's path and index must come through OK untouched.
    auto run = Run(TapRow(0) + "tap 1003\ntap 1003\ntype Z\ntap 2\ndump cancelled\n" + TapRow(0) +
                   "tap 1003\ntap 1005\ntype -go\ntap 1\ndump edited\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_THAT(Column(Dump(run, "cancelled"), 0), ElementsAre("A"));
    auto edited = Dump(run, "edited");
    EXPECT_THAT(Column(edited, 2), ElementsAre("-go"));
    EXPECT_THAT(Column(edited, 3), ElementsAre("\\i.dll"));
    EXPECT_THAT(Column(edited, 4), ElementsAre("3"));
}

// The edit dialog opens with the whole Name selected, so typing replaces
// it; Tab selects the next box whole the same way.
TEST_F(EditorTest, TheEditDialogOpensWithTheNameSelectedAndTypingReplacesIt) {
    SetGroup(0, {{"Mail", "\\Windows\\mail.exe", "-new"}});
    WriteSettings();

    // No box is tapped after the dialog opens, so the typed text lands wherever the focus is. The
    // command line is never visited and must stay -new.
    auto run =
        Run(TapRow(0) + "tap 1003\ndump opened\ntype Post\nkey Tab\ntype \\Windows\\post.exe\n" +
            "tap 1\ndump edited\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    nlohmann::json dialog = ActiveWindow(Dump(run, "opened"));
    nlohmann::json name;
    for (const auto& c : dialog["children"])
        if (c.value("id", 0) == 1003)
            name = c;
    EXPECT_EQ(name.value("text", ""), "Mail");
    EXPECT_TRUE(name.value("focused", false));
    // The range runs from 0 to 4, the four letters of Mail.
    EXPECT_EQ(name["selection"], nlohmann::json::array({0, 4}));
    auto edited = Dump(run, "edited");
    EXPECT_THAT(Column(edited, 0), ElementsAre("Post"));
    EXPECT_THAT(Column(edited, 1), ElementsAre("\\Windows\\post.exe"));
    EXPECT_THAT(Column(edited, 2), ElementsAre("-new"));
}

// A line that the load split or shortened is said when the editor opens, and
// OK keeps the file as it was as the backup before saving over it.
TEST_F(EditorTest, ALineTheLoadCutIsSaidAndOkKeepsTheFileAsTheBackup) {
    // Gives the file's byte order, low byte first, so that text can be searched for and replaced
    // in the raw bytes: "w" becomes 77 00.
    auto utf16 = [](const std::u16string& text) {
        std::string bytes;
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    };
    struct Case {
        std::u16string commandLine;
        std::string said;
    } cases[] = {
        {std::u16string(u"a\0b", 3), "holds a NUL, which ends its text"},
        {u"a\nb", "ends in LF without CR"},
        {std::u16string(300, u'w'), "is longer than the 255 units a line can take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // Written anew for each case, since the OK of the case before has saved over the file.
        SetGroup(0, {{"A", "\\a", "-x"}});
        WriteSettings();
        std::string bytes = SettingsBytes();
        size_t at = bytes.find(utf16(u"-x\r\n"));
        ASSERT_NE(at, std::string::npos);
        // Replaces 8 bytes, the four units of "-x", CR and LF. The CR and LF are put back, so the
        // lines after this one stay as they were.
        bytes.replace(at, 8, utf16(c.commandLine + u"\r\n"));
        device_.WriteFile("\\Windows\\Korvane.dat", bytes);
        HeadlessOptions options;
        options.deviceDir = device_.Dir();
        options.checks["box"] = SayAndAnswerMessageBox;
        // The box is reported and answered first; only then does tap 1 reach the editor's own OK.
        auto run = RunProgram("check box\nwait 1\ntap 1\n", options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The shortcut's command line is line 52: 28 header lines, the
        // group's 21, its name and file.
        EXPECT_NE(run.output.find("box: Line 52 of \\Windows\\Korvane.dat " + c.said +
                                  ", so the file did not load as it was written. OK keeps the "
                                  "file as \\Windows\\Korvane.dat.bak before saving over it."),
                  std::string::npos)
            << run.output;
        // The backup must hold the bytes as they were before the load, with the damaged line, not
        // the text the editor made of it.
        EXPECT_EQ(device_.ReadFile("\\Windows\\Korvane.dat.bak"), bytes);
        EXPECT_NE(SettingsBytes(), bytes);
    }
}

} // namespace
} // namespace kv::test
