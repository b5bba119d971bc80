// The editor when the list or the records cannot grow (the seam of the
// address-space headroom refuses every allocation that grows with the data,
// between the steps `check refuse` and `check allow`): no shortcut is ever
// lost, every failure is shown in an "Error!!" box owned by the window it
// happened in, and what failed can be done again once there is room.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "config/launcher_config.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/headless/dump_reader.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/window_host.h"

namespace kv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class MemoryFailureTest : public EditorTest {
  protected:
    HeadlessRun RunWithSeam(const std::string& script) {
        HeadlessOptions options;
        options.deviceDir = device_.Dir();
        options.checks["refuse"] = [](std::string&) {
            kv::crt::RefuseGrowth(true);
            return true;
        };
        options.checks["allow"] = [](std::string&) {
            kv::crt::RefuseGrowth(false);
            return true;
        };
        std::string before = SettingsBytes();
        std::string host = device_.Host("\\Windows\\Korvane.dat");
        options.checks["unchanged"] = [before, host](std::string& message) {
            std::ifstream in(host, std::ios::binary);
            std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            message = "the settings file changed";
            return now == before;
        };
        return RunProgram(script, options);
    }

    // Runs the script with `check fail` refusing the nth growth question
    // after it (0: none), `check mark` counting from there and `check count`
    // saying how many were asked ("questions: N" on stderr), and `check box`
    // saying the open message box ("box: TEXT") and answering OK.
    HeadlessRun RunFailingAt(const std::string& script, unsigned long nth) {
        HeadlessOptions options;
        options.deviceDir = device_.Dir();
        options.checks["fail"] = [nth](std::string&) {
            kv::crt::RefuseGrowthAt(nth);
            return true;
        };
        static unsigned long marked = 0;
        options.checks["mark"] = [](std::string&) {
            marked = kv::crt::GrowthQuestions();
            return true;
        };
        options.checks["count"] = [](std::string&) {
            std::fprintf(stderr, "questions: %lu\n", kv::crt::GrowthQuestions() - marked);
            return true;
        };
        options.checks["box"] = SayAndAnswerMessageBox;
        return RunProgram(script, options);
    }

    // The "box: " lines of a run, and the count of "questions: ".
    static std::vector<std::string> Boxes(const HeadlessRun& run) {
        std::vector<std::string> boxes;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("box: ", 0) == 0)
                boxes.push_back(line.substr(5));
        return boxes;
    }
    static unsigned long Questions(const HeadlessRun& run) {
        size_t at = run.output.find("questions: ");
        return at == std::string::npos ? 0 : std::stoul(run.output.substr(at + 11));
    }

    static std::string BoxText(const nlohmann::json& dump) {
        const nlohmann::json& box = dump["messageBox"];
        EXPECT_TRUE(box.is_object()) << "no message box";
        if (!box.is_object())
            return "";
        EXPECT_EQ(box.value("caption", ""), "Error!!");
        return box.value("text", "");
    }

    std::vector<std::string> SavedNames(int group) {
        std::vector<std::string> names;
        std::vector<std::vector<Shortcut>> saved = SavedGroups();
        for (const Shortcut& s : saved[group])
            names.push_back(s.name);
        return names;
    }
};

TEST_F(MemoryFailureTest, RecordsTheListCannotShowAreKeptAfterItsRows) {
    SetGroup(1, {{"X", "\\x"}, {"Y", "\\y"}, {"Z", "\\z"}});
    WriteSettings();
    const std::string add = "tap 1002\ntap 1003\ntype N\ntap 1004\ntype \\n\ntap 1\n";
    struct Case {
        const char* what;
        std::string then; // after the list of Tools was shown empty
        std::vector<std::string> saved;
    } cases[] = {
        {"a row added, then OK", add + "tap 1\n", {"N", "X", "Y", "Z"}},
        {"switches there and back, then OK",
         TapTab(0) + TapTab(1) + "dump relisted\n" + add + "tap 1\n",
         {"X", "Y", "Z", "N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Group 0 is empty, so leaving it needs no room; Tools cannot be listed.
        auto run = RunWithSeam("check refuse\n" + TapTab(1) +
                               "dump unlisted\ncheck allow\nanswer ok\ndump listed\n" + c.then);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        auto unlisted = Dump(run, "unlisted");
        EXPECT_EQ(BoxText(unlisted), "Can't list shortcuts 1 to 3 of Tools: Cannot allocate "
                                     "memory. They stay in the group, after the listed ones.");
        EXPECT_TRUE(Column(unlisted, 0).empty());
        EXPECT_TRUE(Dump(run, "listed")["messageBox"].is_null());
        if (run.dumps.count("relisted")) {
            EXPECT_THAT(Column(Dump(run, "relisted"), 0), ElementsAre("X", "Y", "Z"));
            EXPECT_TRUE(Dump(run, "relisted")["messageBox"].is_null());
        }
        EXPECT_THAT(SavedNames(1), ElementsAreArray(c.saved));
        WriteSettings();
    }
}

TEST_F(MemoryFailureTest, AStoreThatCannotBeMadeKeepsTheRecordsAndIsShown) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
    SetGroup(1, {{"X", "\\x"}});
    const std::string deleteA = TapRow(0) + "tap 1004\nanswer yes\n";
    struct Case {
        const char* what;
        std::string failing; // refused from here to the box
        std::string box;
        std::string retry; // once there is room again
        std::vector<std::string> saved0, saved1;
        int tab = 0;               // the group shown after the failure
        bool inEditDialog = false; // the failure was the edit dialog's
    } cases[] = {
        {"a group switch stays in the group",
         deleteA + "check refuse\n" + TapTab(1),
         "Can't store the shortcuts of Main: Cannot allocate memory",
         "dump stayed\n" + TapTab(1) + TapTab(0) + "tap 1\n",
         {"B"},
         {"X"}},
        {"OK keeps the editor open and the file as it was",
         deleteA + "check refuse\ntap 1\n",
         "Can't write \\Windows\\Korvane.dat: Cannot allocate memory",
         "check unchanged\ndump stayed\ntap 1\n",
         {"B"},
         {"X"}},
        {"Copy records nothing",
         deleteA + TapRow(0) + "check refuse\ntap 1010\n",
         "Can't store the shortcuts of Main: Cannot allocate memory",
         "dump stayed\n" + TapTab(1) + "tap 1011\ntap 1\n",
         {"B"},
         {"X"}},
        {"Paste takes its rows out again and keeps the recording",
         TapRow(0) + "tap 1010\n" + TapTab(1) + "check refuse\ntap 1011\n",
         "Can't paste the shortcuts into Tools: Cannot allocate memory",
         "dump stayed\ntap 1011\ntap 1\n",
         {"A", "B"},
         {"X", "A"},
         1},
        {"Up leaves the row where it was",
         TapRow(1) + "check refuse\ntap 1005\n",
         "Can't move the shortcut: Cannot allocate memory",
         "dump stayed\ntap 1005\ntap 1\n",
         {"B", "A"},
         {"X"}},
        {"Add keeps its dialog open with the typed shortcut",
         "tap 1002\ntap 1003\ntype N\ntap 1004\ntype \\n\ncheck refuse\ntap 1\n",
         "Can't add the shortcut: Cannot allocate memory",
         "dump stayed\ntap 1\ntap 1\n",
         {"A", "B", "N"},
         {"X"},
         0,
         true},
        {"Edit keeps its dialog open and the row as it was",
         TapRow(0) + "tap 1003\ntap 1003\ntype 2\ncheck refuse\ntap 1\n",
         "Can't change the shortcut: Cannot allocate memory",
         "dump stayed\ntap 1\ntap 1\n",
         {"A2", "B"},
         {"X"},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings();
        auto run = RunWithSeam(c.failing + "dump failed\ncheck allow\nanswer ok\n" + c.retry);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        auto failed = Dump(run, "failed");
        EXPECT_EQ(BoxText(failed), c.box);
        auto stayed = Dump(run, "stayed");
        EXPECT_TRUE(stayed["messageBox"].is_null());
        if (c.inEditDialog) {
            EXPECT_NE(ActiveWindow(stayed).value("text", ""), "Options")
                << "the edit dialog stays open";
        } else {
            EXPECT_EQ(ActiveWindow(stayed).value("text", ""), "Options");
            EXPECT_EQ(VisibleWindow(stayed, "SysTabControl32", 1049).value("selection", -1), c.tab);
        }
        EXPECT_THAT(SavedNames(0), ElementsAreArray(c.saved0));
        EXPECT_THAT(SavedNames(1), ElementsAreArray(c.saved1));
    }
}

TEST_F(MemoryFailureTest, AListThatDidNotChangeIsStoredWithoutRoom) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
    SetGroup(1, {{"X", "\\x"}});
    WriteSettings();
    // Refused from the start of the switch to the end: OK on the box, then
    // OK of the editor saves the rows that were never listed.
    auto run = RunWithSeam(TapRow(1) + "check refuse\n" + TapTab(2) + "dump switched\n" +
                           TapTab(0) + "dump back\ntap 1\ntap 1\ndump saved\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Dump(run, "switched")["messageBox"].is_null());
    EXPECT_EQ(BoxText(Dump(run, "back")), "Can't list shortcuts 1 to 2 of Main: Cannot allocate "
                                          "memory. They stay in the group, after the listed ones.");
    EXPECT_FALSE(Dump(run, "saved")["broadcasts"].empty()) << "the editor has ended";
    EXPECT_THAT(SavedNames(0), ElementsAre("A", "B"));
    EXPECT_THAT(SavedNames(1), ElementsAre("X"));
}

// The load at the editor's opening cannot create Main's block and stops
// there: the editor says so, and OK keeps it open and the file as it was.
TEST_F(MemoryFailureTest, ALoadThatRanOutOfMemoryIsSaidAndNeverSavedOver) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
    SetGroup(1, {{"X", "\\x"}});
    WriteSettings();
    std::string before = SettingsBytes();
    // The run starts with no blocks it could reuse, as the program does.
    for (int g = 0; g < GROUP_COUNT; g++)
        ReplaceShortcutList(g, 0);
    kv::crt::RefuseGrowth(true); // inherited by the run, from its start
    auto run = RunWithSeam("check allow\ndump opened\nanswer ok\ntap 1\ndump ok\nanswer ok\n"
                           "check unchanged\ndump stayed\ntap 2\n");
    kv::crt::RefuseGrowth(false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(BoxText(Dump(run, "opened")),
              "Can't load \\Windows\\Korvane.dat whole: Cannot allocate memory. Shortcuts from "
              "Main on may be missing here, so OK won't save over the file, which stays as it is.");
    EXPECT_EQ(BoxText(Dump(run, "ok")),
              "Can't write \\Windows\\Korvane.dat: Cannot allocate memory. It was not loaded "
              "whole, and saving would drop the shortcuts that were not loaded.");
    auto stayed = Dump(run, "stayed");
    EXPECT_TRUE(stayed["messageBox"].is_null());
    EXPECT_EQ(ActiveWindow(stayed).value("text", ""), "Options") << "the editor stays open";
    EXPECT_EQ(SettingsBytes(), before);
    EXPECT_THAT(SavedNames(0), ElementsAre("A", "B"));
    EXPECT_THAT(SavedNames(1), ElementsAre("X"));
}

// Each growth step of a paste after a cut is refused in turn, once: the
// paste is then refused whole, or the moved shortcut stays in the source too
// and that is said, or a step that can fail alone (an icon, a row shown
// later) fails; no shortcut is ever lost.
TEST_F(MemoryFailureTest, EveryStepOfAMoveThatFailsKeepsEveryShortcut) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
    SetGroup(1, {{"X", "\\x"}});
    WriteSettings();
    const std::string answered = "check box\nwait 1\ncheck box\nwait 1\ncheck box\nwait 1\n";
    auto script = [&](bool count) {
        return TapRow(0) + "tap 1009\n" + TapTab(1) + (count ? "check mark\n" : "check fail\n") +
               "tap 1011\n" + answered + (count ? "check count\n" : "") + "tap 1\n" + answered;
    };
    auto measured = RunFailingAt(script(true), 0);
    ASSERT_EQ(measured.exitCode, 0) << measured.output;
    unsigned long questions = Questions(measured);
    ASSERT_GT(questions, 0u);
    EXPECT_TRUE(Boxes(measured).empty()) << measured.output;
    EXPECT_THAT(SavedNames(0), ElementsAre("B"));
    EXPECT_THAT(SavedNames(1), ElementsAre("X", "A"));

    int refused = 0, kept = 0;
    for (unsigned long nth = 1; nth <= questions; nth++) {
        SCOPED_TRACE("question " + std::to_string(nth) + " of " + std::to_string(questions));
        WriteSettings();
        auto run = RunFailingAt(script(false), nth);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> boxes = Boxes(run);
        auto said = [&](const std::string& text) {
            return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
        };
        for (const std::string& box : boxes)
            EXPECT_TRUE(box == "Can't paste the shortcuts into Tools: Cannot allocate memory" ||
                        box == "Can't take 1 moved shortcut out of Main: Cannot allocate memory" ||
                        box.rfind("Can't list shortcuts ", 0) == 0)
                << box;
        std::vector<std::string> main = SavedNames(0), tools = SavedNames(1);
        if (tools == std::vector<std::string>{"X"}) {
            refused++;
            EXPECT_THAT(main, ElementsAre("A", "B"));
            EXPECT_TRUE(said("Can't paste the shortcuts into Tools: Cannot allocate memory"));
        } else {
            EXPECT_THAT(tools, ElementsAre("X", "A"));
            if (main.size() == 2) {
                kept++;
                EXPECT_THAT(main, ElementsAre("A", "B"));
                EXPECT_TRUE(
                    said("Can't take 1 moved shortcut out of Main: Cannot allocate memory"));
            } else {
                EXPECT_THAT(main, ElementsAre("B"));
            }
        }
    }
    EXPECT_GT(refused, 0) << "some step refuses the paste";
    EXPECT_GT(kept, 0) << "some step keeps the moved shortcut in the source";
}

} // namespace
} // namespace kv::test
