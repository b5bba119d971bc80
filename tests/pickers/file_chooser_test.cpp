// The file chooser end to end: browsing by taps, keys, the path drop-down
// and typed names, sorting by the header, and where it opens again.
#include "tests/pickers/picker_fixture.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace kv::test {
namespace {

using ::testing::ElementsAre;

// Drives the file chooser with scripts of taps, keys and typed text on a small device tree, then
// checks the dumps taken on the way and the results returned. SetUp lays out the tree before the
// test body runs, so a test can still add entries before it starts a run. The first argument of
// the run holds one letter for each chooser opened in turn, and the script flows on from one
// chooser into the next, so it has to end each of them by a file, OK or Cancel. Rows are addressed
// by position, which ties the scripts to the sort order of the tree.
class FileChooserTest : public PickerTest {
  protected:
    void SetUp() override {
        device_.MakeFolder("\\Program Files\\Tool");
        device_.WriteFile("\\Program Files\\Tool\\tool.exe", "MZ");
        // The sizes 2048, 0 and 1 put the files in the order b, c, a by size but a, b, c by name,
        // so the two sorts cannot be mistaken for each other.
        device_.WriteFile("\\Temp\\a.bmp", std::string(2048, 'a'));
        device_.WriteFile("\\Temp\\b.txt", "");
        device_.WriteFile("\\Temp\\c.dat", "c");
        device_.MakeFolder("\\Temp\\Sub");
        // Each of these two levels is the only entry of its parent, so row 0 leads down from
        // \Windows to a path three folders deep.
        device_.MakeFolder("\\Windows\\Start Menu\\Programs");
        device_.WriteFile("\\root.txt", "r");
    }
    // Root rows: Program Files, Temp, Windows, root.txt.
    const int ProgramFilesRow = 0;
    // These positions hold only while the root has just the entries of SetUp. A test that adds a
    // root entry sorting earlier has to count its rows anew.
    const int TempRow = 1;
    const int WindowsRow = 2;
    const int RootFileRow = 3;
};

TEST_F(FileChooserTest, TapOnAFolderEntersItAndTapOnAFileReturnsIt) {
    // The tap on root.txt ends the first chooser, so the rest of the script acts on the second,
    // which opens in the root again. Row 1 of \Temp is a.bmp because the folder Sub takes row 0.
    auto run = RunChoosers("FF", TapRow('F', RootFileRow) + "dump reopened\n" +
                                     TapRow('F', TempRow) + "dump temp\n" + TapRow('F', 1) + "");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto results = Results(run);
    ASSERT_EQ(results.size(), 2u) << run.output;
    EXPECT_EQ(results[0].result, 1);
    EXPECT_EQ(results[0].path, "\\root.txt");
    EXPECT_EQ(results[1].result, 1);
    EXPECT_EQ(results[1].path, "\\Temp\\a.bmp");

    auto reopened = Dump(run, "reopened");
    EXPECT_EQ(ActiveWindow(reopened)["text"], "Select file");
    EXPECT_EQ(Control(reopened, 1079)["text"], "File");
    EXPECT_EQ(Control(reopened, 1003)["text"], "");
    EXPECT_THAT(Column(reopened, 0), ElementsAre("Program Files", "Temp", "Windows", "root.txt"));

    // Folders first, each sorted by name; sizes in KB; folders without size.
    auto temp = Dump(run, "temp");
    EXPECT_THAT(Column(temp, 0), ElementsAre("Sub", "a.bmp", "b.txt", "c.dat"));
    // 2048 bytes are 2 KB and an empty file is 0 KB, but a single byte counts as 1 KB, so that
    // only empty files show zero.
    EXPECT_THAT(Column(temp, 2), ElementsAre("", "2 KB", "0 KB", "1 KB"));
    EXPECT_EQ(Column(temp, 1)[0], "Folder");
    EXPECT_THAT(Control(temp, 1014)["items"], ElementsAre("\\", "Temp"));
    EXPECT_EQ(Control(temp, 1014)["selection"], 1);
    EXPECT_EQ(Control(temp, 1003)["text"], "") << "a tapped folder is no file name";
}

TEST_F(FileChooserTest, SizesAreShownInFullAndNamesNoDeviceCanHaveAreLeftOut) {
    // A sparse file of 4 GiB + 2 KiB takes no room on the disk.
    device_.WriteFile("\\Temp\\huge.iso", "");
    // The length is 4294969344 bytes, which is 4194306 KB. A size cut to 32 bits would leave 2048
    // bytes and show as 2 KB.
    ASSERT_EQ(truncate(device_.Host("\\Temp\\huge.iso").c_str(), (1LL << 32) + 2048), 0);
    // These are made straight on the host: a byte that is not valid UTF-8, characters that Windows
    // reserves, and a control character. None of them may appear in the listing below.
    for (const char* name : {"bad\xff.txt", "st*r.txt", "q?.txt", "a:b", "ctl\x01"})
        std::ofstream(device_.Host("\\Temp\\") + name) << "x";
    // The backslash is added after the Host call so that it reaches mkdir as part of one name, not
    // as a separator between two folders.
    ASSERT_EQ(mkdir((device_.Host("\\Temp") + "/p\\q").c_str(), 0755), 0);
    auto run = RunChoosers("F", TapRow('F', TempRow) + "dump temp\n" + TapHeader('F', 2) +
                                    "dump bysize\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto temp = Dump(run, "temp");
    EXPECT_THAT(Column(temp, 0), ElementsAre("Sub", "a.bmp", "b.txt", "c.dat", "huge.iso"));
    EXPECT_THAT(Column(temp, 2), ElementsAre("", "2 KB", "0 KB", "1 KB", "4194306 KB"));
    // The size order is 0, 1, 2048 and then 4 GiB + 2 KiB, after the folder. A comparison of the
    // low 32 bits alone would tie huge.iso with a.bmp.
    EXPECT_THAT(Column(Dump(run, "bysize"), 0),
                ElementsAre("Sub", "b.txt", "c.dat", "a.bmp", "huge.iso"));
}

TEST_F(FileChooserTest, AName255CharactersLongComesBackWholeOrNotAtAll) {
    // In the root "\" and such a name make 256 characters, more than any
    // path buffer holds: neither the file nor the folder is returned cut.
    std::string file(255, 'y');
    std::string folder(255, 'z');
    device_.WriteFile("\\" + file, "");
    device_.MakeFolder("\\" + folder);
    // In \Temp a name of 249 characters still fits: "\Temp\" + name is 255.
    std::string fits(249, 'f');
    // It sorts after Sub, a.bmp, b.txt and c.dat, hence row 4 in the script's last tap.
    device_.WriteFile("\\Temp\\" + fits, "");
    // Root rows: Program Files, Temp, Windows, z..., root.txt, y...; the
    // last row of \Temp is f.... The folder cannot be opened, by a tap or
    // by OK on it selected: the chooser says so and stays where it is (and
    // does not take the name box's file in its place).
    auto run = RunChoosers("F", TapRow('F', 5) + "dump file\n" + TapRow('F', 3) +
                                    "dump tapped\nanswer ok\ntap 1\ndump selected\nanswer ok\n" +
                                    "dump folder\n" + TapRow('F', TempRow) + TapRow('F', 4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The tap and the OK button must refuse the folder with the same message.
    for (const char* step : {"tapped", "selected"}) {
        SCOPED_TRACE(step);
        auto dump = Dump(run, step);
        EXPECT_EQ(dump["messageBox"].value("text", ""),
                  "Can't open " + folder + ": File name too long");
        EXPECT_EQ(dump["messageBox"].value("caption", ""), "Error!!");
    }
    for (const char* step : {"file", "folder"}) {
        SCOPED_TRACE(step);
        auto dump = Dump(run, step);
        EXPECT_EQ(ActiveWindow(dump)["text"], "Select file");
        EXPECT_THAT(Control(dump, 1014)["items"], ElementsAre("\\"));
        // The tap on the file in row 5 filled the box without closing the chooser, and the two
        // refused attempts on the folder must leave that text alone.
        EXPECT_EQ(Control(dump, 1003)["text"], file) << "the name box holds it whole";
    }
    auto results = Results(run);
    // A single result shows that neither long name ended the chooser; only the last tap did.
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].path, "\\Temp\\" + fits);
}

TEST_F(FileChooserTest, SelectedFilesFillTheNameBoxAndATypedNameWins) {
    // The first Down selects Sub, which leaves the name box empty, and the second selects a.bmp,
    // which fills it.
    auto run = RunChoosers("F", TapRow('F', TempRow) + "key Down\ndump folder\nkey Down\n" +
                                    "dump file\ntap 1003\ntype X\ndump typed\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Control(Dump(run, "folder"), 1003)["text"], "");
    EXPECT_EQ(Control(Dump(run, "file"), 1003)["text"], "a.bmp");
    // Where the typed X lands in the text already there is left open, so the box is read back and
    // the returned path is compared with what it held.
    std::string typed = Control(Dump(run, "typed"), 1003)["text"];
    EXPECT_NE(typed, "a.bmp");
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].path, "\\Temp\\" + typed);
}

TEST_F(FileChooserTest, HiddenAndDottedEntriesAreListedLikeAnyOther) {
    // The dot sorts before the letters, so this file comes first among the files but still after
    // the folder.
    device_.WriteFile("\\Temp\\.profile", "p");
    device_.SetHidden("\\Temp\\c.dat");
    auto run = RunChoosers("F", TapRow('F', TempRow) + "dump temp\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto temp = Dump(run, "temp");
    EXPECT_THAT(Column(temp, 0), ElementsAre("Sub", ".profile", "a.bmp", "b.txt", "c.dat"));
    EXPECT_EQ(temp["waitCursor"], false);
}

TEST_F(FileChooserTest, CancelReturnsZeroAndTheNextOpeningStartsWhereItWasLeft) {
    // The first chooser is cancelled inside \Windows\Start Menu. The second must open there, so
    // the folder is remembered even when nothing was chosen.
    auto run = RunChoosers("FF", TapRow('F', WindowsRow) + TapRow('F', 0) + "tap 2\n" +
                                     "dump reopened\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto results = Results(run);
    ASSERT_EQ(results.size(), 2u) << run.output;
    EXPECT_EQ(results[0].result, 0);
    EXPECT_EQ(results[0].path, "(unchanged)");
    EXPECT_EQ(results[1].result, 0);
    auto reopened = Dump(run, "reopened");
    EXPECT_THAT(Control(reopened, 1014)["items"], ElementsAre("\\", "Windows", "Start Menu"));
    EXPECT_THAT(Column(reopened, 0), ElementsAre("Programs"));
}

TEST_F(FileChooserTest, ATypedSubfolderIsEnteredAndTheTextStays) {
    // The second OK takes the kept text relative to the new folder.
    auto run = RunChoosers("F", "tap 1003\ntype Windows\ntap 1\ndump entered\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto entered = Dump(run, "entered");
    EXPECT_THAT(Control(entered, 1014)["items"], ElementsAre("\\", "Windows"));
    EXPECT_THAT(Column(entered, 0), ElementsAre("Start Menu"));
    EXPECT_EQ(Control(entered, 1003)["text"], "Windows");
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].result, 1);
    // \Windows holds only Start Menu, so the second OK finds no folder of that name to enter and
    // returns the text as a new file's path.
    EXPECT_EQ(results[0].path, "\\Windows\\Windows");
}

TEST_F(FileChooserTest, ANameThatDoesNotExistIsReturnedAndAnEmptyOneIsNot) {
    // The first OK comes with an empty name box and must leave the chooser open, or the typing
    // after it would have no box to go to.
    auto run = RunChoosers("F", "tap 1\ndump empty\ntap 1003\ntype new file.txt\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ActiveWindow(Dump(run, "empty"))["text"], "Select file");
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].path, "\\new file.txt");
}

TEST_F(FileChooserTest, APathLongerThan255CharactersIsNotReturned) {
    std::string folder(200, 'L'); // sorts before "Program Files"
    device_.MakeFolder("\\" + folder);
    std::string fits(53, 'n'); // "\" folder "\" name: 255 characters
    // The extra n makes the first path 256 characters, one too many, so OK leaves the chooser open
    // and Cancel has to end it. The second chooser opens in the same long folder, which is why
    // only the name is typed there.
    auto run = RunChoosers("FF", TapRow('F', 0) + "tap 1003\ntype " + fits + "n\ntap 1\n" +
                                     "dump refused\ntap 2\ntap 1003\ntype " + fits + "\ntap 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ActiveWindow(Dump(run, "refused"))["text"], "Select file");
    auto results = Results(run);
    ASSERT_EQ(results.size(), 2u) << run.output;
    EXPECT_EQ(results[0].result, 0);
    EXPECT_EQ(results[1].result, 1);
    EXPECT_EQ(results[1].path, "\\" + folder + "\\" + fits);
    EXPECT_EQ(results[1].path.size(), 255u);
}

TEST_F(FileChooserTest, BackspaceAndDotDotGoUpAndOnlyRefreshAtTheRoot) {
    // Backspace leads from Start Menu to \Windows and the first tap on 1005 from there to the
    // root. The second has no parent to go to and must list the same four rows again.
    auto run = RunChoosers("F", TapRow('F', WindowsRow) + TapRow('F', 0) +
                                    "dump startmenu\nkey Backspace\ndump windows\n"
                                    "tap 1005\ndump root\ntap 1005\ndump still\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(Control(Dump(run, "startmenu"), 1014)["items"],
                ElementsAre("\\", "Windows", "Start Menu"));
    EXPECT_THAT(Control(Dump(run, "windows"), 1014)["items"], ElementsAre("\\", "Windows"));
    EXPECT_THAT(Column(Dump(run, "windows"), 0), ElementsAre("Start Menu"));
    for (const char* name : {"root", "still"}) {
        auto dump = Dump(run, name);
        EXPECT_THAT(Control(dump, 1014)["items"], ElementsAre("\\")) << name;
        EXPECT_EQ(Column(dump, 0).size(), 4u) << name;
    }
}

TEST_F(FileChooserTest, ThePathDropDownJumpsToAnAncestor) {
    std::string deep = TapRow('F', WindowsRow) + TapRow('F', 0) + TapRow('F', 0);
    // An item's index is its depth in the path: 3 is Programs, the folder already open, 1 is
    // Windows and 0 the root. The root stays item 0 after the jump to \Windows has shortened the
    // list.
    auto run = RunChoosers("F", deep + PickPath('F', 3) + "dump same\n" + PickPath('F', 1) +
                                    "dump windows\n" + PickPath('F', 0) + "dump root\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(Control(Dump(run, "same"), 1014)["items"],
                ElementsAre("\\", "Windows", "Start Menu", "Programs"));
    EXPECT_THAT(Control(Dump(run, "windows"), 1014)["items"], ElementsAre("\\", "Windows"));
    EXPECT_THAT(Column(Dump(run, "windows"), 0), ElementsAre("Start Menu"));
    EXPECT_THAT(Control(Dump(run, "root"), 1014)["items"], ElementsAre("\\"));
}

TEST_F(FileChooserTest, HeaderTapsSortAndReverseAndARefreshSortsByNameAgain) {
    auto run =
        RunChoosers("F", TapRow('F', TempRow) + TapHeader('F', 2) + "dump up\n" +
                             TapHeader('F', 2) + "dump down\n" + TapHeader('F', 0) +
                             "dump byname\n" + TapHeader('F', 0) + "dump reversed\n" +
                             "tap 1005\n" + TapRow('F', TempRow) + "dump refreshed\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(Column(Dump(run, "up"), 0), ElementsAre("Sub", "b.txt", "c.dat", "a.bmp"));
    // The reverse order turns the whole list round, folders included, so Sub comes last.
    EXPECT_THAT(Column(Dump(run, "down"), 0), ElementsAre("a.bmp", "c.dat", "b.txt", "Sub"));
    // A tap on another column starts in ascending order, although the size column was last sorted
    // in reverse.
    EXPECT_THAT(Column(Dump(run, "byname"), 0), ElementsAre("Sub", "a.bmp", "b.txt", "c.dat"));
    EXPECT_THAT(Column(Dump(run, "reversed"), 0), ElementsAre("c.dat", "b.txt", "a.bmp", "Sub"));
    // The tap on 1005 goes up to the root, and the row tap after it already relies on the name
    // order there: in reverse, row 1 would be Windows instead of Temp.
    EXPECT_THAT(Column(Dump(run, "refreshed"), 0), ElementsAre("Sub", "a.bmp", "b.txt", "c.dat"));
}

TEST_F(FileChooserTest, TypeSortFetchesEveryTypeFirst) {
    auto run = RunChoosers("F", TapRow('F', TempRow) + TapHeader('F', 1) + "dump types\ntap 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto types = Column(Dump(run, "types"), 1);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0], "Folder");
    // The type names of the files are not fixed here, only their order, compared without regard to
    // case. Row 0 is the folder, so the first pair compared is rows 1 and 2.
    for (size_t i = 2; i < types.size(); i++)
        EXPECT_LE(strcasecmp(types[i - 1].c_str(), types[i].c_str()), 0) << types[i];
}

// A listing longer than the list: the dump names every entry with its size
// and date, but only the drawn rows carry the type name and the icon, which
// come from the shell; the other rows say that they are unknown.
TEST_F(FileChooserTest, TheDumpOfALongListingAsksTheShellAboutDrawnRowsOnly) {
    const int files = 60;
    device_.MakeFolder("\\Many\\Sub");
    // Two-digit numbers make the name order equal the number order, so with Sub in row 0, file i
    // stands in row i + 1. The sizes run from 0 to 5900 bytes.
    for (int i = 0; i < files; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "\\Many\\f%02d.txt", i);
        device_.WriteFile(name, std::string(size_t(i) * 100, 'x'));
    }
    auto run = RunChoosers("F", TapRow('F', 0) + "dump many\ntap 2\n"); // root row 0: Many
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto list = Control(Dump(run, "many"), 1000);
    ASSERT_EQ(list["rows"].size(), size_t(files + 1)) << list.dump();
    int drawn = list["drawnRows"]["count"].get<int>();
    EXPECT_EQ(list["drawnRows"]["first"], 0);
    // The exact number of drawn rows is left open. The bounds make sure that both branches on i <
    // drawn below are taken.
    EXPECT_GT(drawn, 3);
    EXPECT_LT(drawn, files);
    for (int i = 0; i <= files; i++) {
        SCOPED_TRACE(i);
        const auto& row = list["rows"][i];
        const auto& cells = row["cells"];
        EXPECT_EQ(row["drawn"], i < drawn);
        if (i == 0) {
            EXPECT_EQ(cells[0], "Sub");
            EXPECT_EQ(cells[2], "");
        } else {
            char name[32];
            std::snprintf(name, sizeof name, "f%02d.txt", i - 1);
            int size = (i - 1) * 100;
            EXPECT_EQ(cells[0], name);
            // Above 1024 bytes the size is rounded down, so 5900 gives 5 KB. Up to there the
            // comparison with zero yields 1 or 0, so 100 gives 1 KB and an empty file 0 KB.
            EXPECT_EQ(cells[2], std::to_string(size > 1024 ? size / 1024 : size != 0) + " KB");
        }
        // The date is expected in undrawn rows too, unlike the type and the icon.
        EXPECT_FALSE(cells[3].get<std::string>().empty());
        if (i < drawn) {
            EXPECT_EQ(cells[1], i == 0 ? "Folder" : "Text Document");
            EXPECT_GE(row["image"].get<int>(), 0);
        } else {
            EXPECT_TRUE(cells[1].is_null());
            EXPECT_TRUE(row["image"].is_null());
        }
    }
}

TEST_F(FileChooserTest, AMenuBarThatCannotBeCreatedIsReported) {
    HeadlessOptions options;
    options.failMenuBar = true;
    // After the message is answered the chooser must still work without its menu bar: the typed x
    // comes back as a path in the root.
    auto run = RunChoosersWith("F", "dump failed\nanswer ok\ntap 1003\ntype x\ntap 1\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto box = Dump(run, "failed")["messageBox"];
    ASSERT_TRUE(box.is_object()) << Dump(run, "failed").dump();
    EXPECT_EQ(box["caption"], "test");
    // rfind with position 0 tests only for the prefix, so the error text after it may vary.
    EXPECT_EQ(box["text"].get<std::string>().rfind("err=", 0), 0u);
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].path, "\\x");
}

// Every control lies inside the screen with its right border shown, and the
// path drop-down's right border is not covered by the "Ok" button beside it.
TEST_F(FileChooserTest, ControlsStayInsideTheScreenAndClearOfEachOther) {
    for (int width : {480, 240}) {
        SCOPED_TRACE(width);
        HeadlessOptions options;
        options.screenWidth = width;
        // This gives 480x640 and 240x320.
        options.screenHeight = width * 4 / 3;
        auto run = RunChoosersWith("F", "dump open\nshot screen\ntap 2\n", options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        kv::Pixmap screen = Screen(run, "screen");
        ASSERT_EQ(screen.width, width);
        auto dump = Dump(run, "open");
        auto dark = [&](int x, int y) {
            uint32_t p = screen.at(x, y);
            // A pixel counts as dark when its three channels average less than 128.
            return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
        };
        // The right border of a control: a dark column along its middle half.
        auto borderShown = [&](int id) {
            auto r = Control(dump, id)["rect"];
            // The rectangle is left, top, right, bottom with the right edge exclusive, so the
            // border is the column just before it.
            int x = r[2].get<int>() - 1, top = r[1].get<int>(), bottom = r[3].get<int>();
            // A control that reaches past the screen fails here, before a pixel outside the image
            // would be read.
            if (x >= width)
                return false;
            // The top and bottom quarters are skipped: for a control from 100 to 140, rows 110 to
            // 129 are checked.
            for (int y = top + (bottom - top) / 4; y < bottom - (bottom - top) / 4; ++y)
                if (!dark(x, y))
                    return false;
            return true;
        };
        for (int id : {1000, 1003, 1014})
            EXPECT_TRUE(borderShown(id)) << "the right border of control " << id;
        // Equal values pass, since the drop-down's right edge is exclusive and the two then only
        // touch.
        EXPECT_LE(Control(dump, 1014)["rect"][2].get<int>(),
                  Control(dump, 1)["rect"][0].get<int>());
    }
}

} // namespace
} // namespace kv::test
