// The order of preference of a shortcut's icon, on real files of a device.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "common/app_instance.h"
#include "common/shortcut_icon.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_device.h"
#include "win32.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/module.h"

namespace kv::test {
namespace {

// Pixmap colours are 0xAARRGGBB, with full opacity in the top byte.
const uint32_t Blue = 0xFF0000FF;
const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;
const uint32_t Magenta = 0xFFFF00FF;

struct IconSummary {
    uint32_t dominant = 0; // most frequent opaque colour
    int opaque = 0;
    int transparent = 0;
};

// Reduces an image to its main colour and two counts, so that tests need not know the exact size
// of the icon. Pixels with alpha below 0x80 count as transparent.
IconSummary Summarise(const Pixmap& image) {
    IconSummary summary;
    std::map<uint32_t, int> counts;
    for (uint32_t p : image.pixels) {
        if ((p >> 24) < 0x80) {
            summary.transparent++;
            continue;
        }
        summary.opaque++;
        // Forcing the alpha to FF counts one colour at different opacities together: 0x80FF0000
        // and 0xFFFF0000 both add to Red.
        counts[p | 0xFF000000]++;
    }
    int best = 0;
    for (auto [colour, count] : counts) {
        // The map runs in ascending order and only a larger count wins, so a tie goes to the lower
        // colour value. With no opaque pixel, dominant stays 0.
        if (count > best) {
            best = count;
            summary.dominant = colour;
        }
    }
    return summary;
}

// Both sizes have the same colour, so the result does not depend on which one is picked.
std::vector<IconImageSpec> SolidIcon(uint32_t colour) {
    return {{SolidPixmap(16, 16, colour), 24}, {SolidPixmap(32, 32, colour), 24}};
}

class ShortcutIconTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        kv::win::SetScreen(480, 640, 192);
        // Needed by the default icon, which is loaded from the program's own resources through
        // AppInstance.
        AppInstance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    }

    // Lays out the files the tests resolve: a program whose first icon, 100, is blue and whose
    // second, 101, is red, a magenta bitmap with a green square of 8 x 8, and a text file. The
    // colour found therefore tells which source was used.
    void SetUp() override {
        device_.MakeFolder("\\Windows");
        WriteHostFile(device_.Host("\\Windows\\prog.exe"),
                      PeFile({{100, SolidIcon(Blue), u""}, {101, SolidIcon(Red), u""}}));
        Pixmap skin = SolidPixmap(18, 18, Magenta);
        for (int y = 4; y < 12; y++)
            for (int x = 4; x < 12; x++)
                skin.at(x, y) = Green;
        WriteHostFile(device_.Host("\\Windows\\skin.bmp"), BmpFile(skin));
        device_.WriteFile("\\Windows\\notes.txt", "text");

        images_ = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                   ILC_MASK, 0, 0);
        SHFILEINFOW info = {};
        system_ = (HIMAGELIST)SHGetFileInfo(u"", 0, &info, sizeof(info),
                                            SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SMALLICON);
        ASSERT_NE(system_, nullptr);
    }

    // Only images_ is destroyed; system_ is the shell's own image list and does not belong to the
    // test.
    void TearDown() override { ImageList_Destroy(images_); }

    // The icon a shortcut resolves to.
    Pixmap Resolve(LPCWSTR filePath, LPCWSTR iconPath, int iconIndex) {
        // The count before the call is also the index that the appended icon will get. The check
        // below it makes sure exactly one was added.
        int before = ImageList_GetImageCount(images_);
        ResolveShortcutIcon(nullptr, images_, system_, filePath, iconPath, iconIndex);
        EXPECT_EQ(ImageList_GetImageCount(images_), before + 1);
        // ImageList_GetIcon makes a new icon that the caller has to destroy.
        HICON icon = ImageList_GetIcon(images_, before, ILD_NORMAL);
        Pixmap pixels = kv::gdi::PixmapOfIcon(icon);
        DestroyIcon(icon);
        return pixels;
    }

    // What the image list makes of an icon of the shell or of the program.
    Pixmap Stored(HICON icon) {
        // Index -1 appends. Expected icons take the same way through images_ as resolved ones, so
        // the two can be compared pixel by pixel.
        int index = ImageList_ReplaceIcon(images_, -1, icon);
        HICON copy = ImageList_GetIcon(images_, index, ILD_NORMAL);
        Pixmap pixels = kv::gdi::PixmapOfIcon(copy);
        DestroyIcon(copy);
        return pixels;
    }

    Pixmap ShellIconOf(LPCWSTR path) {
        SHFILEINFOW info = {};
        SHGetFileInfo(path, 0, &info, sizeof(info), SHGFI_SYSICONINDEX);
        HICON icon = ImageList_GetIcon(system_, info.iIcon, ILD_NORMAL);
        Pixmap pixels = Stored(icon);
        DestroyIcon(icon);
        return pixels;
    }

    TempDevice device_;
    HIMAGELIST images_ = nullptr;
    HIMAGELIST system_ = nullptr;
};

TEST_F(ShortcutIconTest, IconResourceOfTheIconPathComesFirst) {
    // The target does not exist, so red or blue can only come from the icon path. 101 is the
    // resource id of the red icon, while 0 takes the first icon, the blue one.
    EXPECT_EQ(Summarise(Resolve(u"\\nowhere.exe", u"\\Windows\\prog.exe", 101)).dominant, Red);
    EXPECT_EQ(Summarise(Resolve(u"\\nowhere.exe", u"\\Windows\\prog.exe", 0)).dominant, Blue);
}

TEST_F(ShortcutIconTest, BitmapIconPathBecomesAnIconWithMagentaTransparent) {
    IconSummary icon = Summarise(Resolve(u"\\nowhere.exe", u"\\Windows\\skin.bmp", 0));
    EXPECT_EQ(icon.dominant, Green);
    // The square has 64 pixels. In the 16 x 16 taken from the bitmap that leaves 256 - 64 = 192
    // transparent, more than the opaque ones.
    EXPECT_GT(icon.transparent, icon.opaque);
}

TEST_F(ShortcutIconTest, TargetIconResourceOnlyWithoutIconPathAndWithANumber) {
    // Red proves that resource 101 of the target was used, because the shell's icon for this
    // program is blue.
    EXPECT_EQ(Summarise(Resolve(u"\\Windows\\prog.exe", u"", 101)).dominant, Red);
    // Number 0: the shell's icon of the program, its own first icon.
    EXPECT_EQ(Summarise(Resolve(u"\\Windows\\prog.exe", u"", 0)).dominant, Blue);
    // A missing icon path skips the target's resources too.
    EXPECT_EQ(Summarise(Resolve(u"\\Windows\\prog.exe", u"\\Windows\\gone.exe", 101)).dominant,
              Blue);
}

TEST_F(ShortcutIconTest, ShellIconOfTheTargetAndOfTheRootAsWindows) {
    EXPECT_EQ(Resolve(u"\\Windows\\notes.txt", u"", 0).pixels,
              ShellIconOf(u"\\Windows\\notes.txt").pixels);
    EXPECT_EQ(Resolve(u"\\", u"", 0).pixels, ShellIconOf(u"\\windows").pixels);
}

TEST_F(ShortcutIconTest, DefaultIconWhenNothingElseIsFound) {
    HICON fallback = LoadIconW(AppInstance, MAKEINTRESOURCEW(IDI_SHORTCUT));
    ASSERT_NE(fallback, nullptr);
    Pixmap expected = Stored(fallback);
    DestroyIcon(fallback);
    // Neither number 0 nor number 5 matters when the target is missing; both end at the program's
    // icon.
    EXPECT_EQ(Resolve(u"\\Windows\\gone.exe", u"", 0).pixels, expected.pixels);
    EXPECT_EQ(Resolve(u"\\Windows\\gone.exe", u"", 5).pixels, expected.pixels);
}

// Every icon number names an icon or none: the negation asked of
// ExtractIconExW is defined for the whole range, and a number that names no
// icon falls back as any other does (to the program's icon beside a missing
// target, to the shell's icon of an existing one).
TEST_F(ShortcutIconTest, ExtremeValuesOfTheIconNumberNameAnIconOrNone) {
    HICON program = LoadIconW(AppInstance, MAKEINTRESOURCEW(IDI_SHORTCUT));
    ASSERT_NE(program, nullptr);
    Pixmap fallback = Stored(program);
    DestroyIcon(program);
    Pixmap shell = ShellIconOf(u"\\Windows\\prog.exe");
    struct Case {
        int number;
        uint32_t fromIconPath; // 0: the program's icon
        uint32_t fromTarget;   // 0: the shell's icon of the target
    } cases[] = {
        {INT_MIN, 0, 0}, {INT_MIN + 1, 0, 0}, {-1, Red, Red},
        {0, Blue, 0},    {1, 0, 0},           {INT_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Pixmap icon = Resolve(u"\\nowhere.exe", u"\\Windows\\prog.exe", c.number);
        if (c.fromIconPath != 0)
            EXPECT_EQ(Summarise(icon).dominant, c.fromIconPath);
        else
            EXPECT_EQ(icon.pixels, fallback.pixels);
        // Without an icon path, number 0 does not look into the target's resources, which is why
        // its fromTarget is 0 and the shell's icon is expected.
        icon = Resolve(u"\\Windows\\prog.exe", u"", c.number);
        if (c.fromTarget != 0)
            EXPECT_EQ(Summarise(icon).dominant, c.fromTarget);
        else
            EXPECT_EQ(icon.pixels, shell.pixels);
    }
}

} // namespace
} // namespace kv::test
