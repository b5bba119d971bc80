// The icon chooser end to end: the number search, Zero, Check, bitmaps,
// the icon source, the file picked with "...", and the preview.
#include "tests/pickers/picker_fixture.h"

#include <span>

#include "platform/image/png_reader.h"
#include "tests/support/image_fixtures.h"

namespace kv::test {
namespace {

// These carry full alpha because ClientShot::at sets the alpha byte of the pixels it reads, so an
// exact comparison with the shot works.
const uint32_t Red = 0xFFFF0000;
const uint32_t Blue = 0xFF0000FF;
const uint32_t White = 0xFFFFFFFF;

// Tests here hand RunChoosers a script and a starting icon choice, then check three things: the
// dumped control texts, the pixels of a shot, and the result line printed when the chooser closes.
class IconChooserTest : public PickerTest {
  protected:
    void SetUp() override {
        std::vector<IconImageSpec> red = {{SolidPixmap(32, 32, Red), 32},
                                          {SolidPixmap(16, 16, Red), 32}};
        // Ids 100 and 101 sit at positions 0 and 1. Because the ids start well above 0, a number
        // can be read as a position or as an id, and the tests can tell which was meant.
        WriteHostFile(device_.Host("\\icons.exe"), PeFile({{100, red}, {101, red}}));
        WriteHostFile(device_.Host("\\pic.bmp"), BmpFile(SolidPixmap(16, 16, Blue)));
    }

    // Returns the text and not a number, so tests can see exactly what the box shows, such as
    // "4294967295" for a stored -1.
    static std::string NumberBox(const HeadlessRun& run, const std::string& dump) {
        return Control(Dump(run, dump), 1015).value("text", "?");
    }

    // The client area of the active dialog of dump in shot `name`.
    struct ClientShot {
        kv::Pixmap image;
        int left = 0, top = 0;
        // Takes client coordinates. A point outside the image gives 0, which has no alpha and so
        // equals none of the three colours: a missing shot fails a colour check instead of reading
        // out of bounds.
        uint32_t at(int x, int y) const {
            int sx = left + x, sy = top + y;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height)
                return 0;
            // Forces the alpha byte to full, so that only red, green and blue decide a comparison.
            return image.at(sx, sy) | 0xFF000000;
        }
    };
    // Joins two records of one run: the window rectangle comes from the dump, the pixels from the
    // shot. The dialog must stand in the same place in both. If either is missing or the PNG does
    // not decode, the result keeps its empty image.
    static ClientShot Client(const HeadlessRun& run, const std::string& dump,
                             const std::string& shot) {
        ClientShot client;
        auto rect = ActiveWindow(Dump(run, dump))["rect"];
        auto found = run.dumps.find(shot);
        if (!rect.is_array() || found == run.dumps.end())
            return client;
        const std::string& bytes = found->second;
        auto image = kv::image::DecodePng(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!image)
            return client;
        client.image = *image;
        // The dialog's client area starts inside its one-pixel border.
        client.left = rect[0].get<int>() + 1;
        client.top = rect[1].get<int>() + 1;
        return client;
    }

    // The colour of a client pixel of the active dialog in shot `name`.
    static uint32_t PreviewPixel(const HeadlessRun& run, const std::string& dump,
                                 const std::string& shot, int x, int y) {
        // Decodes the whole PNG on every call, which is fine for one pixel. A test that reads many
        // should keep the ClientShot, as the layout test below does.
        return Client(run, dump, shot).at(x, y);
    }
};

TEST_F(IconChooserTest, NextAndPreviousStopAtNumbersThatHoldIcons) {
    // Each dump follows one tap, so it records one step of the search: 1036 searches upward, 1037
    // downward.
    auto run = RunChoosers("I",
                           "dump start\ntap 1036\ndump first\ntap 1036\ndump second\n"
                           "tap 1036\ndump gaveup\ntap 1037\ndump back\n" +
                               TapDone(),
                           {"\\icons.exe", "", 0});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto start = Dump(run, "start");
    EXPECT_EQ(ActiveWindow(start)["text"], "Scan icon");
    EXPECT_EQ(Control(start, 1006)["text"], "\\icons.exe");
    EXPECT_EQ(Control(start, 1079)["text"], "Icon path");
    EXPECT_EQ(NumberBox(run, "start"), "0");
    EXPECT_EQ(NumberBox(run, "first"), "100");
    // From 101 the misses are 102 to 1101, exactly 1000 numbers.
    EXPECT_EQ(NumberBox(run, "second"), "101");
    // A thousand misses in a row end the search at the last number tried.
    EXPECT_EQ(NumberBox(run, "gaveup"), "1101");
    // Going back from 1101, the numbers 1100 to 102 are 999 misses, so 101 is found on the
    // thousandth try, just inside the limit.
    EXPECT_EQ(NumberBox(run, "back"), "101");
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].result, 1);
    EXPECT_EQ(results[0].iconIndex, 101);
    EXPECT_EQ(results[0].iconIndexText, "101");
    EXPECT_EQ(results[0].path, "\\icons.exe");
}

TEST_F(IconChooserTest, ZeroShowsTheFirstIconAndOkStoresIt) {
    // Starts at 101 so that the change to 0 can be seen in the box, in the preview and in the
    // stored choice.
    auto run = RunChoosers("I", "tap 1038\ndump zero\nshot zeroshot\n" + TapDone(),
                           {"\\icons.exe", "", 101});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(NumberBox(run, "zero"), "0");
    // The preview box starts at (10, 240) on this screen, so (10, 245) is in the left column of
    // the large icon, five rows down.
    EXPECT_EQ(PreviewPixel(run, "zero", "zeroshot", 10, 245), Red);
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].iconIndex, 0);
    EXPECT_EQ(results[0].iconIndexText, "0");
}

TEST_F(IconChooserTest, NoSearchBeyondTheLastNumber) {
    // 65535 is the last number from which a search could start, and 70000 is already past it. In
    // both cases Next must leave the box and the stored index as they were.
    for (int start : {65535, 70000}) {
        auto run =
            RunChoosers("I", "tap 1036\ndump after\n" + TapDone(), {"\\icons.exe", "", start});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(NumberBox(run, "after"), std::to_string(start));
        auto results = Results(run);
        ASSERT_EQ(results.size(), 1u) << run.output;
        EXPECT_EQ(results[0].iconIndex, start);
    }
}

// 4294967296 is 2 to the power 32, the first number that does not fit. 4294967295 still fits and
// is stored in the signed index as -1.
TEST_F(IconChooserTest, ANumberBeyondThirtyTwoBitsReadsAsZero) {
    // The box does not translate: Check and OK read 0, Next searches from 0.
    struct {
        const char* typed;
        const char* button;
        const char* box;
        int iconIndex;
    } cases[] = {
        {"99999999999", "1039", "99999999999", 0},
        {"4294967296", "1039", "4294967296", 0},
        {"4294967296", "1036", "100", 100},
        {"4294967295", "1039", "4294967295", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.button);
        // The box starts with "101", so End and three Backspaces empty it before the new number is
        // typed. A starting index with another number of digits would need another number of
        // Backspaces.
        auto run = RunChoosers("I",
                               std::string("tap 1015\nkey End\n") +
                                   "key Backspace\nkey Backspace\nkey Backspace\ntype " + c.typed +
                                   "\ntap " + c.button + "\ndump after\n" + TapDone(),
                               {"\\icons.exe", "", 101});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(NumberBox(run, "after"), c.box);
        auto results = Results(run);
        ASSERT_EQ(results.size(), 1u) << run.output;
        EXPECT_EQ(results[0].iconIndex, c.iconIndex);
        // The stored text is made from the index that was read, not copied from the box: the box
        // may show 99999999999 while the text is "0".
        EXPECT_EQ(results[0].iconIndexText, std::to_string(c.iconIndex));
    }
}

TEST_F(IconChooserTest, ABitmapPathLeavesTheNumberButtonsWithoutEffect) {
    // The target names a file that does hold icons. If the buttons fell back to it, Next would
    // move the 5 to 100.
    auto run = RunChoosers(
        "I", "tap 1036\ntap 1037\ntap 1038\ntap 1039\ndump after\nshot aftershot\n" + TapDone(),
        {"\\pic.bmp", "\\icons.exe", 5});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(NumberBox(run, "after"), "5");
    EXPECT_EQ(PreviewPixel(run, "after", "aftershot", 10, 245), Blue);
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].iconIndex, 5);
    EXPECT_EQ(results[0].path, "\\pic.bmp");
}

TEST_F(IconChooserTest, AnEmptyIconPathTakesTheIconsFromTheTarget) {
    auto run = RunChoosers("I", "tap 1036\ndump next\n" + TapDone(), {"", "\\icons.exe", 0});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(NumberBox(run, "next"), "100");
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    // The target only supplies the icons. The icon path stays empty in the stored choice and is
    // not filled in with the target's path.
    EXPECT_EQ(results[0].path, "");
    EXPECT_EQ(results[0].iconIndex, 100);
}

TEST_F(IconChooserTest, CancelKeepsAFilePickedWithTheFileChooser) {
    // Root rows of the file chooser: icons.exe, pic.bmp.
    auto run = RunChoosers("I", "tap 1014\n" + TapRow('F', 0) + "dump picked\ntap 2\n",
                           {"", "\\other.exe", 3});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Control(Dump(run, "picked"), 1006)["text"], "\\icons.exe");
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].result, 0);
    // Cancel returns 0, yet the picked path has already replaced the empty one. The index keeps
    // its starting 3.
    EXPECT_EQ(results[0].path, "\\icons.exe");
    EXPECT_EQ(results[0].iconIndex, 3);
}

// The preview's places, doubled on the HiRes screen: the large icon (64
// pixels there) lies whole inside the white box and clear of the small one,
// the number clear of its label, and a number without icons clears the box.
TEST_F(IconChooserTest, ThePreviewSitsWhereEachScreenClassPutsIt) {
    // The two rows describe one layout at two scales: the box {5, 120, 74, 156} doubled is {10,
    // 240, 148, 312}. Right and bottom are exclusive.
    const struct {
        int width, height;
        int numberX, textY;
        RECT box;
        int large, largeX, small, smallX;
    } screens[] = {{480, 640, 220, 200, {10, 240, 148, 312}, 64, 10, 32, 84},
                   {240, 320, 110, 100, {5, 120, 74, 156}, 32, 5, 16, 42}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.width);
        HeadlessOptions options;
        options.screenWidth = s.width;
        options.screenHeight = s.height;
        // Typing 5 into a box that holds "0" gives a number with no icon wherever the caret
        // stands, and Check then redraws the preview.
        auto run = RunChoosersWith(
            "I", "dump icon\nshot iconshot\ntap 1015\ntype 5\ntap 1039\nshot cleared\ntap 2\n",
            options, {"\\icons.exe", "", 0});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ClientShot shown = Client(run, "icon", "iconshot");
        // No dump is taken after Check, so the rectangle of the first one serves both shots. This
        // holds as long as the dialog does not move.
        ClientShot cleared = Client(run, "icon", "cleared");
        // The first letter of the shot's name picks the image, so a further shot needs its own
        // case here.
        auto pixel = [&](const char* shot, int x, int y) {
            return (shot[0] == 'c' ? cleared : shown).at(x, y);
        };
        // On the small screen the large icon covers x 5 to 36 and y 120 to 151. That leaves four
        // white rows inside the box below it and a gap before the small icon at x 42.
        int top = s.box.top, last = s.large - 1;
        EXPECT_EQ(pixel("iconshot", s.largeX, top), Red) << "the large icon's corner";
        EXPECT_EQ(pixel("iconshot", s.largeX + last, top + last), Red) << "its opposite corner";
        EXPECT_EQ(pixel("iconshot", s.largeX, top + s.large), White) << "the box below it";
        EXPECT_EQ(pixel("iconshot", s.smallX - 1, top + s.small / 2), White) << "between icons";
        EXPECT_EQ(pixel("iconshot", s.smallX, top), Red) << "the small icon";
        EXPECT_EQ(pixel("iconshot", s.box.right - 1, s.box.bottom - 1), White) << "box corner";
        EXPECT_NE(pixel("iconshot", s.largeX, top - 4), Red) << "above the box";
        // Walks the column two pixels left of the number over the height of the text, 8 rows or 16
        // on the wide screen. Each pixel must match the top one, so a label reaching this far
        // shows up as a change of colour.
        for (int y = s.textY; y < s.textY + 8 * s.width / 240; ++y)
            EXPECT_EQ(pixel("iconshot", s.numberX - 2, y),
                      pixel("iconshot", s.numberX - 2, s.textY))
                << "the label runs into the number at y " << y;
        int red = 0;
        // The sweep goes 4 pixels past the right edge and 12 below the large icon, which is beyond
        // the box's bottom edge, so that red left just outside the box is counted too.
        for (int x = s.box.left; x < s.box.right + 4; ++x)
            for (int y = top; y < top + s.large + 12; ++y)
                red += pixel("cleared", x, y) == Red;
        EXPECT_EQ(red, 0) << "pixels of the previous icon left after a number without icons";
    }
}

// A stored number anywhere in the 32-bit range: the box shows it unsigned,
// the preview asks for its negation (defined for every number; INT_MIN and
// the numbers without an icon show none), and the searches step through the
// box's unsigned numbers without overflow.
TEST_F(IconChooserTest, ExtremeValuesPreviewAndSearchWithinTheRange) {
    // icons.exe: resource ids 100 and 101 at positions 0 and 1.
    struct Case {
        // Worked through the negation: -1 asks for position 1, which is the icon with id 101, so
        // it previews. 1 asks for id 1, which the file does not have. 0 asks for position 0.
        int number;
        bool previewed; // an icon in the preview
        const char* box;
        const char* afterPrevious; // 1000 misses end a search
        const char* afterNext;
    } cases[] = {
        {INT_MIN, false, "2147483648", "2147482648", "2147482648"},
        {INT_MIN + 1, false, "2147483649", "2147482649", "2147482649"},
        {-1, true, "4294967295", "4294966295", "4294966295"},
        {0, true, "0", "0", "100"},
        {1, false, "1", "0", "100"},
        {INT_MAX, false, "2147483647", "2147482647", "2147482647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Next runs from where Previous ended, not from the starting number. Starting at 1,
        // Previous reaches 0 and Next then finds 100. Results above 65535 stay put, so both
        // columns hold the same number.
        auto run = RunChoosers("I",
                               "dump start\nshot startshot\ntap 1037\ndump previous\ntap 1036\n"
                               "dump next\n" +
                                   TapDone(),
                               {"\\icons.exe", "", c.number});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(NumberBox(run, "start"), c.box);
        EXPECT_EQ(PreviewPixel(run, "start", "startshot", 12, 242), c.previewed ? Red : White);
        EXPECT_EQ(NumberBox(run, "previous"), c.afterPrevious);
        EXPECT_EQ(NumberBox(run, "next"), c.afterNext);
        auto results = Results(run);
        ASSERT_EQ(results.size(), 1u) << run.output;
        // The box text can exceed INT_MAX, so it is read as unsigned and then narrowed:
        // "4294966295" becomes -1001.
        EXPECT_EQ(results[0].iconIndex, (int)std::stoul(c.afterNext));
    }
}

} // namespace
} // namespace kv::test
