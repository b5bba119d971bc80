// The icon chooser end to end: the number search, Zero, Check, bitmaps,
// the icon source, the file picked with "...", and the preview.
#include "tests/pickers/picker_fixture.h"

#include <span>

#include "platform/image/png_reader.h"
#include "tests/support/image_fixtures.h"

namespace kv::test {
namespace {

const uint32_t Red = 0xFFFF0000;
const uint32_t Blue = 0xFF0000FF;
const uint32_t White = 0xFFFFFFFF;

class IconChooserTest : public PickerTest {
  protected:
    void SetUp() override {
        std::vector<IconImageSpec> red = {{SolidPixmap(32, 32, Red), 32},
                                          {SolidPixmap(16, 16, Red), 32}};
        WriteHostFile(device_.Host("\\icons.exe"), PeFile({{100, red}, {101, red}}));
        WriteHostFile(device_.Host("\\pic.bmp"), BmpFile(SolidPixmap(16, 16, Blue)));
    }

    static std::string NumberBox(const HeadlessRun& run, const std::string& dump) {
        return Control(Dump(run, dump), 1015).value("text", "?");
    }

    // The colour of a client pixel of the active dialog in shot `name`.
    static uint32_t PreviewPixel(const HeadlessRun& run, const std::string& dump,
                                 const std::string& shot, int x, int y) {
        auto rect = ActiveWindow(Dump(run, dump))["rect"];
        auto found = run.dumps.find(shot);
        if (!rect.is_array() || found == run.dumps.end())
            return 0;
        const std::string& bytes = found->second;
        auto image = kv::image::DecodePng(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!image)
            return 0;
        // The dialog's client area starts inside its one-pixel border.
        return image->at(rect[0].get<int>() + 1 + x, rect[1].get<int>() + 1 + y) | 0xFF000000;
    }
};

TEST_F(IconChooserTest, NextAndPreviousStopAtNumbersThatHoldIcons) {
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
    EXPECT_EQ(NumberBox(run, "second"), "101");
    // A thousand misses in a row end the search at the last number tried.
    EXPECT_EQ(NumberBox(run, "gaveup"), "1101");
    EXPECT_EQ(NumberBox(run, "back"), "101");
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].result, 1);
    EXPECT_EQ(results[0].iconIndex, 101);
    EXPECT_EQ(results[0].iconIndexText, "101");
    EXPECT_EQ(results[0].path, "\\icons.exe");
}

TEST_F(IconChooserTest, ZeroShowsTheFirstIconAndOkStoresIt) {
    auto run = RunChoosers("I", "tap 1038\ndump zero\nshot zeroshot\n" + TapDone(),
                           {"\\icons.exe", "", 101});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(NumberBox(run, "zero"), "0");
    EXPECT_EQ(PreviewPixel(run, "zero", "zeroshot", 10, 245), Red);
    auto results = Results(run);
    ASSERT_EQ(results.size(), 1u) << run.output;
    EXPECT_EQ(results[0].iconIndex, 0);
    EXPECT_EQ(results[0].iconIndexText, "0");
}

TEST_F(IconChooserTest, NoSearchBeyondTheLastNumber) {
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
        EXPECT_EQ(results[0].iconIndexText, std::to_string(c.iconIndex));
    }
}

TEST_F(IconChooserTest, ABitmapPathLeavesTheNumberButtonsWithoutEffect) {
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
    EXPECT_EQ(results[0].path, "\\icons.exe");
    EXPECT_EQ(results[0].iconIndex, 3);
}

TEST_F(IconChooserTest, ThePreviewSitsWhereEachScreenClassPutsIt) {
    const struct {
        int width, height;
        int iconY, boxBottom;
    } screens[] = {{480, 640, 240, 296}, {240, 320, 120, 156}};
    for (const auto& s : screens) {
        HeadlessOptions options;
        options.screenWidth = s.width;
        options.screenHeight = s.height;
        auto run = RunChoosersWith("I", "dump icon\nshot iconshot\ntap 1039\ntap 2\n", options,
                                   {"\\icons.exe", "", 0});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(PreviewPixel(run, "icon", "iconshot", 8, s.iconY + 3), Red) << s.width;
        EXPECT_EQ(PreviewPixel(run, "icon", "iconshot", 72, s.boxBottom - 3), White) << s.width;
        EXPECT_NE(PreviewPixel(run, "icon", "iconshot", 8, s.iconY - 4), Red) << s.width;

        auto empty = RunChoosersWith("I", "dump none\nshot noneshot\ntap 2\n", options,
                                     {"\\icons.exe", "", 50});
        ASSERT_EQ(empty.exitCode, 0) << empty.output;
        EXPECT_EQ(PreviewPixel(empty, "none", "noneshot", 8, s.iconY + 3), White) << s.width;
    }
}

} // namespace
} // namespace kv::test
