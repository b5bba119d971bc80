// The folder chooser end to end, and the folder it shares with the file
// chooser.
#include "tests/pickers/picker_fixture.h"

#include <unistd.h>

namespace kv::test {
namespace {

using ::testing::ElementsAre;

class FolderChooserTest : public PickerTest {
  protected:
    void SetUp() override {
        device_.WriteFile("\\Temp\\a.bmp", "BM");
        device_.MakeFolder("\\Temp\\Sub");
        device_.MakeFolder("\\Windows\\Start Menu");
        device_.WriteFile("\\root.txt", "r");
    }
    // Root rows: Temp, Windows.
    const int TempRow = 0;
    const int WindowsRow = 1;
};

TEST_F(FolderChooserTest, OkReturnsTheOpenFolderAndTheRootAsEmpty) {
    auto run = RunChoosers("DDD", "dump root\ntap 1\n" + TapRow('D', TempRow) +
                                      "dump temp\ntap 1\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto results = Results(run);
    ASSERT_EQ(results.size(), 3u) << run.output;
    EXPECT_EQ(results[0].result, 1);
    EXPECT_EQ(results[0].path, "");
    EXPECT_EQ(results[1].result, 1);
    EXPECT_EQ(results[1].path, "\\Temp");
    EXPECT_EQ(results[2].result, 0);
    EXPECT_EQ(results[2].path, "(unchanged)");

    // Only folders are listed.
    EXPECT_THAT(Column(Dump(run, "root"), 0), ElementsAre("Temp", "Windows"));
    auto temp = Dump(run, "temp");
    EXPECT_THAT(Column(temp, 0), ElementsAre("Sub"));
    EXPECT_THAT(Column(temp, 2), ElementsAre(""));
    EXPECT_THAT(Control(temp, 1014)["items"], ElementsAre("\\", "Temp"));
}

TEST_F(FolderChooserTest, ALinkBackToAFolderOnTheWayGoesToThatFolder) {
    ASSERT_EQ(symlink(".", device_.Host("\\Temp\\again").c_str()), 0);
    ASSERT_EQ(symlink("..", device_.Host("\\Temp\\Sub\\up").c_str()), 0);
    ASSERT_EQ(symlink("../../Windows", device_.Host("\\Temp\\Sub\\win").c_str()), 0);
    // Temp lists "again", "Sub"; Sub lists "up", "win".
    auto run = RunChoosers("DD", TapRow('D', TempRow) + TapRow('D', 0) + "dump again\n" +
                                     TapRow('D', 1) + TapRow('D', 0) + "dump up\ntap 1\n" +
                                     TapRow('D', 1) + TapRow('D', 1) + "dump across\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(Control(Dump(run, "again"), 1014)["items"], ElementsAre("\\", "Temp"));
    EXPECT_THAT(Control(Dump(run, "up"), 1014)["items"], ElementsAre("\\", "Temp"));
    // A link to a folder off the way is entered as usual.
    EXPECT_THAT(Control(Dump(run, "across"), 1014)["items"],
                ElementsAre("\\", "Temp", "Sub", "win"));
    auto results = Results(run);
    ASSERT_EQ(results.size(), 2u) << run.output;
    EXPECT_EQ(results[0].path, "\\Temp");
    EXPECT_EQ(results[1].path, "\\Temp\\Sub\\win");
}

TEST_F(FolderChooserTest, AFolderSelectedWithTheKeysIsOpenedByOk) {
    auto run = RunChoosers("D", "key Down\ndump selected\ntap 1\ndump opened\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto selected = Control(Dump(run, "selected"), 1000);
    EXPECT_THAT(selected["selection"], ElementsAre(0)) << selected.dump();
    EXPECT_THAT(Control(Dump(run, "opened"), 1014)["items"], ElementsAre("\\", "Temp"));
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].path, "\\Temp");
}

TEST_F(FolderChooserTest, AFolderTooLongForThePathIsNeverReturnedCut) {
    // "\\" and 254 characters fill the 255 characters of a path; 255 do not
    // fit, so that folder cannot be opened, by a tap or by OK on it
    // selected: the chooser stays where it is and says so.
    const std::string fits(254, 'f'), tooLong(255, 'z');
    device_.MakeFolder("\\" + fits);
    device_.MakeFolder("\\" + tooLong);
    // Root rows: f..., Temp, Windows, z...; the second chooser opens where
    // the first was left.
    auto run = RunChoosers("DD", TapRow('D', 0) + "dump fits\ntap 1\n" + "key Backspace\n" +
                                     TapRow('D', 3) + "dump tapped\nanswer ok\n" +
                                     "key End\ntap 1\ndump selected\nanswer ok\ntap 1005\n" +
                                     "dump stayed\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(Control(Dump(run, "fits"), 1014)["items"], ElementsAre("\\", fits));
    for (const char* step : {"tapped", "selected"}) {
        SCOPED_TRACE(step);
        auto dump = Dump(run, step);
        EXPECT_EQ(dump["messageBox"].value("text", ""),
                  "Can't open " + tooLong + ": File name too long");
        EXPECT_EQ(dump["messageBox"].value("caption", ""), "Error!!");
    }
    EXPECT_THAT(Control(Dump(run, "stayed"), 1014)["items"], ElementsAre("\\"));
    auto results = Results(run);
    ASSERT_EQ(results.size(), 2u) << run.output;
    EXPECT_EQ(results[0].path, "\\" + fits);
    EXPECT_EQ(results[1].path, "") << "the root, opened and then returned";
}

TEST_F(FolderChooserTest, BackspaceAndDotDotGoUp) {
    auto run = RunChoosers("D", TapRow('D', WindowsRow) + TapRow('D', 0) +
                                    "key Backspace\ndump windows\ntap 1005\ndump root\n"
                                    "tap 1005\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(Control(Dump(run, "windows"), 1014)["items"], ElementsAre("\\", "Windows"));
    EXPECT_THAT(Control(Dump(run, "root"), 1014)["items"], ElementsAre("\\"));
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].path, "");
}

TEST_F(FolderChooserTest, BothChoosersShareTheCurrentFolder) {
    // A folder reached in the file chooser opens the folder chooser, and
    // the other way round.
    auto run = RunChoosers("FDF", TapRow('F', WindowsRow) + "tap 2\n" + "dump folders\n" +
                                      "tap 1005\n" + TapRow('D', TempRow) + "tap 1\n" +
                                      "dump files\n" + TapRow('F', 1) + "");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(Control(Dump(run, "folders"), 1014)["items"], ElementsAre("\\", "Windows"));
    EXPECT_THAT(Column(Dump(run, "files"), 0), ElementsAre("Sub", "a.bmp"));
    auto results = Results(run);
    ASSERT_EQ(results.size(), 3u) << run.output;
    EXPECT_EQ(results[1].path, "\\Temp");
    EXPECT_EQ(results[2].path, "\\Temp\\a.bmp");
}

} // namespace
} // namespace kv::test
