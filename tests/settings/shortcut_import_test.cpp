// The import's walk of a folder tree: every folder entered once, whatever
// links lead back into the tree, and only names a device can have.
#include "tests/settings/settings_fixture.h"
#include "win32/internal/memory_reserve.h"
#include "win32/internal/window_host.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace kv::test {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>; // name, file path

class ImportWalkTest : public TabbedDialogTest {
  protected:
    void Link(const std::string& target, const std::string& devicePath) {
        ASSERT_EQ(symlink(target.c_str(), device_.Host(devicePath).c_str()), 0) << devicePath;
    }

    // Imports \Tree into the first group and returns the rows saved.
    Rows ImportTree() {
        WriteSettings();
        auto run = Run("tap 1099\n" + TapTab(1094, 4) + Replace(1030, "\\Tree") +
                       "tap 1012\nanswer yes\ntap 1\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        Rows rows;
        if (!LoadSaved())
            return rows;
        for (int i = 0; i < LauncherConfig.ItemCount[0]; i++)
            rows.emplace_back(U8((LPCWSTR)LauncherConfig.Items[0][i].Name),
                              U8((LPCWSTR)LauncherConfig.Items[0][i].FilePath));
        return rows;
    }
};

TEST_F(ImportWalkTest, TwoLinksToTheFolderItselfAddNothing) {
    device_.WriteFile("\\Tree\\x.lnk", "");
    device_.WriteFile("\\Tree\\Sub\\z.lnk", "");
    Link(".", "\\Tree\\a");
    Link(".", "\\Tree\\b");
    EXPECT_EQ(ImportTree(), (Rows{{"z", "\\Tree\\Sub\\z.lnk"}, {"x", "\\Tree\\x.lnk"}}));
}

TEST_F(ImportWalkTest, LinksToAnAncestorOrAcrossTheTreeAreWalkedOnce) {
    device_.WriteFile("\\Tree\\P\\p.lnk", "");
    device_.WriteFile("\\Tree\\Q\\q.lnk", "");
    device_.WriteFile("\\Tree\\Q\\Deep\\d.lnk", "");
    Link("../Q", "\\Tree\\P\\toQ");
    Link("../P", "\\Tree\\Q\\toP");
    Link("../..", "\\Tree\\Q\\Deep\\up");
    // P, then Q through P's link (Deep and its link up to the tree inside),
    // then nothing more: every folder has been entered.
    EXPECT_EQ(ImportTree(), (Rows{{"p", "\\Tree\\P\\p.lnk"},
                                  {"d", "\\Tree\\P\\toQ\\Deep\\d.lnk"},
                                  {"q", "\\Tree\\P\\toQ\\q.lnk"}}));
}

TEST_F(ImportWalkTest, NamesNoDeviceCanHaveAreNotImported) {
    device_.WriteFile("\\Tree\\ok.lnk", "");
    for (const char* name : {"bad\xff.lnk", "st*r.lnk", "q?.lnk", "pi|pe.lnk", "ctl\x01.lnk"})
        device_.WriteFile(std::string("\\Tree\\") + name, "");
    ASSERT_EQ(mkdir(device_.Host("\\Tree\\a:b").c_str(), 0755), 0);
    device_.WriteFile("\\Tree\\a:b\\inside.lnk", "");
    // A folder whose host name holds a backslash.
    std::string backslashed = device_.Host("\\Tree") + "/p\\q";
    ASSERT_EQ(mkdir(backslashed.c_str(), 0755), 0);
    std::ofstream(backslashed + "/inner.lnk") << "";
    EXPECT_EQ(ImportTree(), (Rows{{"ok", "\\Tree\\ok.lnk"}}));
}

TEST_F(ImportWalkTest, APathTheListCannotGiveBackWholeIsNotImported) {
    // "\\Tree\\" and 247 characters make 253, what a saved text keeps; 248
    // do not.
    std::string fits(247, 'k');
    std::string tooLong(248, 'l');
    device_.WriteFile("\\Tree\\" + fits, "");
    device_.WriteFile("\\Tree\\" + tooLong, "");
    EXPECT_EQ(ImportTree(), (Rows{{fits, "\\Tree\\" + fits}}));
}

TEST_F(ImportWalkTest, AWalkWithoutRoomEndsAndIsSaid) {
    device_.WriteFile("\\Tree\\x.lnk", "");
    WriteSettings();
    // From the import on, every allocation that grows with the data is
    // refused: not even the walk's record of the folders entered can be made.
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
    auto run = RunProgram("tap 1099\n" + TapTab(1094, 4) + Replace(1030, "\\Tree") +
                              "check refuse\ntap 1012\nanswer yes\ndump refused\ncheck allow\n"
                              "answer ok\ntap 1\n",
                          options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json box = Dump(run, "refused")["messageBox"];
    ASSERT_TRUE(box.is_object());
    EXPECT_EQ(box.value("caption", ""), "Error!!");
    EXPECT_EQ(box.value("text", ""),
              "Can't import \\Tree and the files after it: Cannot allocate memory");
}

// Each growth step of an import is refused in turn, once: the rows imported
// are the first ones of the whole import, each whole; one that the list
// cannot hold ends the import there and is named, and so is the folder
// whose record cannot be made.
TEST_F(ImportWalkTest, EveryStepOfAnImportThatFailsEndsItThereAndIsSaid) {
    device_.WriteFile("\\Tree\\x.lnk", "");
    device_.WriteFile("\\Tree\\y.lnk", "");
    const std::string answered = "check box\nwait 1\ncheck box\nwait 1\n";
    const std::string open = "tap 1099\n" + TapTab(1094, 4) + Replace(1030, "\\Tree");
    auto run = [&](unsigned long nth) {
        HeadlessOptions options;
        options.deviceDir = device_.Dir();
        static unsigned long marked = 0;
        options.checks["fail"] = [nth](std::string&) {
            marked = kv::crt::GrowthQuestions();
            kv::crt::RefuseGrowthAt(nth);
            return true;
        };
        options.checks["count"] = [](std::string&) {
            std::fprintf(stderr, "questions: %lu\n", kv::crt::GrowthQuestions() - marked);
            return true;
        };
        options.checks["box"] = SayAndAnswerMessageBox;
        ReplaceShortcutList(0, 0); // the group starts empty each time
        WriteSettings();
        // Counted from the question whether to import, when it is open.
        auto result = RunProgram(open + "tap 1012\ncheck fail\nanswer yes\n" + answered +
                                     "check count\ntap 1\n",
                                 options);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result;
    };
    auto saved = [&] {
        Rows rows;
        if (LoadSaved())
            for (int i = 0; i < LauncherConfig.ItemCount[0]; i++)
                rows.emplace_back(U8((LPCWSTR)LauncherConfig.Items[0][i].Name),
                                  U8((LPCWSTR)LauncherConfig.Items[0][i].FilePath));
        return rows;
    };
    auto boxes = [](const HeadlessRun& r) {
        std::vector<std::string> said;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("box: ", 0) == 0)
                said.push_back(line.substr(5));
        return said;
    };

    HeadlessRun whole = run(0);
    Rows all = saved();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(boxes(whole).empty()) << whole.output;
    size_t at = whole.output.find("questions: ");
    ASSERT_NE(at, std::string::npos);
    unsigned long questions = std::stoul(whole.output.substr(at + 11));

    int folderCases = 0, rowCases = 0;
    bool lastRowFailed = false;
    for (unsigned long nth = 1; nth <= questions; nth++) {
        SCOPED_TRACE("question " + std::to_string(nth) + " of " + std::to_string(questions));
        HeadlessRun r = run(nth);
        Rows rows = saved();
        ASSERT_LE(rows.size(), all.size());
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), all.begin())) << "the first rows, whole";
        std::vector<std::string> said = boxes(r);
        if (rows.size() == all.size()) {
            EXPECT_TRUE(said.empty()) << said.front();
            // Past the last row's steps nothing can touch the rows.
            if (lastRowFailed)
                break;
            continue;
        }
        ASSERT_EQ(said.size(), 1u) << r.output;
        std::string stoppedAt = rows.empty() && said[0].rfind("Can't import \\Tree and", 0) == 0
                                    ? "\\Tree"
                                    : all[rows.size()].second;
        EXPECT_EQ(said[0],
                  "Can't import " + stoppedAt + " and the files after it: Cannot allocate memory");
        (stoppedAt == "\\Tree" ? folderCases : rowCases)++;
        lastRowFailed = stoppedAt == all.back().second;
    }
    EXPECT_GT(folderCases, 0) << "some step is the record of the folders entered";
    EXPECT_GT(rowCases, 0) << "some step is a row the list cannot hold";
}

} // namespace
} // namespace kv::test
