// Stored numbers at the ends of the 32-bit range through the editor and its
// tabbed dialogs: the row icons, the System page's height arrows, the
// collection of page values and the minimum height are defined for every
// value, and the save keeps what no page changed.
#include <climits>

#include "config/launcher_config.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/image_fixtures.h"

namespace kv::test {
namespace {

TEST_F(TabbedDialogTest, ExtremeValuesPassTheEditorAndItsPagesDefined) {
    device_.MakeFolder("\\Windows");
    WriteHostFile(device_.Host("\\Windows\\icons.exe"),
                  PeFile({{100, {{SolidPixmap(16, 16, 0xFFFF0000), 24}}},
                          {101, {{SolidPixmap(16, 16, 0xFF0000FF), 24}}}}));
    const int extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX};
    // Every shortcut in one group: each icon number from the icon path and
    // from the target.
    auto fill = [&] {
        ASSERT_EQ(ReplaceShortcutList(0, 12), 1);
        for (int i = 0; i < 12; i++) {
            ShortcutItem& item = LauncherConfig.Items[0][i];
            item.Name = u"x";
            item.FilePath = i < 6 ? u"\\gone.exe" : u"\\Windows\\icons.exe";
            item.IconPath = i < 6 ? u"\\Windows\\icons.exe" : u"";
            item.IconIndex = extremes[i % 6];
        }
    };
    for (int extreme : extremes) {
        SCOPED_TRACE(extreme);
        SetUp();
        LauncherConfiguration& c = LauncherConfig;
        c.LauncherHeight = c.TabWidth = c.MenuBarMargin = c.FontSize = extreme;
        for (GroupSettings& g : c.Groups) {
            g.HMargin = g.VMargin = g.WinLeftMargin = g.WinTopMargin = extreme;
            g.WinRightMargin = g.WinBottomMargin = g.IconSize = extreme;
            g.IconNameWidth = g.IconNameHeight = extreme;
            g.IconNameEnable = g.IconNameBottom = 1;
        }
        fill();
        WriteSettings();
        // The height's arrows step from the stored height both ways, the
        // Settings dialog's pages are collected, and OK saves.
        auto run = Run("tap 1008\n" + TapTab(1053, 3) + "tap 1013\nkey Up\nkey Down\nkey Down\n" +
                       TapDone() + "tap 1099\n" + TapDone() + "tap 1\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(LoadSaved());
        ASSERT_EQ(LauncherConfig.ItemCount[0], 12);
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(LauncherConfig.Items[0][i].IconIndex, extremes[i % 6]) << i;
        EXPECT_EQ(LauncherConfig.Groups[3].HMargin, extreme);
        EXPECT_EQ(LauncherConfig.UneditedSetting, 2);
        EXPECT_GE(LauncherConfig.LauncherHeight, 0) << "the page's arrows keep 0 to 999";
        EXPECT_LE(LauncherConfig.LauncherHeight, 999);
    }
}

} // namespace
} // namespace kv::test
