// The shortcut edit dialog of the program with the choosers it opens.
#include "tests/pickers/picker_fixture.h"

#include "tests/support/image_fixtures.h"

namespace kv::test {
namespace {

using ::testing::ElementsAre;

class ShortcutEditPickersTest : public PickerTest {
  protected:
    // The two dots in my.tool.exe show where the name taken from a file ends. The icon file has
    // its one icon under 100, so a search from 0 has to end there.
    void SetUp() override {
        device_.WriteFile("\\Program Files\\Tool\\my.tool.exe", "MZ");
        device_.WriteFile("\\Program Files\\Tool\\readme.txt", "r");
        std::vector<IconImageSpec> art = {{SolidPixmap(32, 32, 0xFF00FF00), 32}};
        WriteHostFile(device_.Host("\\icons.exe"), PeFile({{100, art}}));
    }
    // Root rows: Program Files, Windows, icons.exe; in \Program Files\Tool:
    // my.tool.exe, readme.txt.
    const int ProgramFilesRow = 0;
    // Folders come before files, and one of them is the \Windows that RunProgramOnDevice makes.
    // Without it this row would be 1.
    const int IconsRow = 2;
};

// Control 1012 browses for the path and 1013 for the command.
TEST_F(ShortcutEditPickersTest, BrowsingFillsThePathAndAnEmptyName) {
    // Two taps lead from the root through Program Files into Tool. Later openings tap a file row
    // straight away, because the chooser opens again in the folder used last.
    std::string toTool = TapRow('F', ProgramFilesRow) + TapRow('F', 0);
    auto run = RunProgramOnDevice("tap 1002\ntap 1012\n" + toTool + TapRow('F', 0) +
                                  "dump first\ntap 1012\n" + TapRow('F', 1) +
                                  "dump second\ntap 1013\n" + TapRow('F', 0) +
                                  "dump command\ntap 1012\ntap 2\ndump cancelled\ntap 1\n"
                                  "dump rows\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto first = Dump(run, "first");
    EXPECT_EQ(Control(first, 1004)["text"], "\\Program Files\\Tool\\my.tool.exe");
    // The name ends at the first dot, so my.tool.exe gives "my" and not "my.tool".
    EXPECT_EQ(Control(first, 1003)["text"], "my");
    auto second = Dump(run, "second");
    EXPECT_EQ(Control(second, 1004)["text"], "\\Program Files\\Tool\\readme.txt");
    // Picking readme.txt changes the path but not the name, which is no longer empty.
    EXPECT_EQ(Control(second, 1003)["text"], "my");
    EXPECT_EQ(Control(Dump(run, "command"), 1005)["text"], "\\Program Files\\Tool\\my.tool.exe");
    auto cancelled = Dump(run, "cancelled");
    EXPECT_EQ(Control(cancelled, 1004)["text"], "\\Program Files\\Tool\\readme.txt");

    auto rows = Dump(run, "rows");
    EXPECT_THAT(Column(rows, 0), ElementsAre("my"));
    EXPECT_THAT(Column(rows, 1), ElementsAre("\\Program Files\\Tool\\readme.txt"));
    EXPECT_THAT(Column(rows, 2), ElementsAre("\\Program Files\\Tool\\my.tool.exe"));
}

// The file is typed as the shortcut's path and the icon path stays empty, so the icon chooser
// searches the target. The row shows the same: column 3, the icon path, is empty, while column 4
// holds the number found.
TEST_F(ShortcutEditPickersTest, ChangeIconSearchesTheTypedFileAndOkKeepsTheNumber) {
    auto run = RunProgramOnDevice("tap 1002\ntap 1003\ntype Icons\ntap 1004\ntype \\icons.exe\n"
                                  "tap 1099\ntap 1036\ndump chooser\n" +
                                  TapDone() + "tap 1\ndump rows\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Control(Dump(run, "chooser"), 1015)["text"], "100");
    auto rows = Dump(run, "rows");
    EXPECT_THAT(Column(rows, 3), ElementsAre(""));
    EXPECT_THAT(Column(rows, 4), ElementsAre("100"));
}

// The first "tap 2" cancels the icon chooser, after its file chooser has already stored the path.
// The path therefore reaches column 3, but without OK no number was stored and column 4 stays
// empty.
TEST_F(ShortcutEditPickersTest, AFilePickedInTheIconChooserStaysAfterItsCancel) {
    auto run = RunProgramOnDevice("tap 1002\ntap 1099\ntap 1014\n" + TapRow('F', IconsRow) +
                                  "tap 2\ntap 1003\ntype Picked\ntap 1004\ntype \\x.exe\ntap 1\n"
                                  "dump rows\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto rows = Dump(run, "rows");
    EXPECT_THAT(Column(rows, 0), ElementsAre("Picked"));
    EXPECT_THAT(Column(rows, 3), ElementsAre("\\icons.exe"));
    EXPECT_THAT(Column(rows, 4), ElementsAre(""));
}

} // namespace
} // namespace kv::test
