/*
 * Checks how the smallest launcher height follows from the group and menu bar settings, and how
 * RaiseLauncherHeight applies it. Each expected height is the largest sum over the shown groups:
 * top and bottom margin, twice the vertical margin, icon size, any names below the icons, and the
 * menu bar. The tests change the global LauncherConfig directly, so every case has to start from a
 * reset.
 */
#include <gtest/gtest.h>

#include "config/launcher_config.h"
#include "config/today_height.h"

namespace {

class TodayHeightTest : public testing::Test {
  protected:
    void SetUp() override { ResetLauncherConfig(); }
    void TearDown() override {
        // The hook is a global that one test sets; left in place, it would change the group checks
        // of later tests.
        StoreMainPageGroupChecks = nullptr;
        ResetLauncherConfig();
    }
};

TEST_F(TodayHeightTest, CasesOfTheLayout) {
    struct Case {
        const char* what;
        void (*change)();
        int minimum;
    };
    // The default 40 is 1 + 1 + 2 + 16 + 20. With 32-pixel icons the same sum is 56, and the names
    // below add the other 14.
    const Case cases[] = {
        {"defaults", [] {}, 40},
        {"big icons with names below",
         [] {
             GroupSettings& g = LauncherConfig.Groups[5];
             g.IconSize = 32;
             g.IconNameEnable = 1;
             g.IconNameBottom = 1;
         },
         70},
        {"names not below",
         [] {
             LauncherConfig.Groups[0].IconNameEnable = 1;
             LauncherConfig.Groups[0].IconNameHeight = 50;
         },
         40},
        {"menu bar off",
         [] {
             // With the bar off its margin drops out too: 30 is set here, yet the height is only
             // the 20 of the group itself.
             LauncherConfig.MenuBarEnable = 0;
             LauncherConfig.MenuBarMargin = 30;
         },
         20},
        {"menu bar margin", [] { LauncherConfig.MenuBarMargin = 6; }, 46},
        {"menu bar height", [] { MenuBarHeight = 33; }, 53},
        {"every vertical value",
         [] {
             GroupSettings& g = LauncherConfig.Groups[1];
             g.WinTopMargin = 3;
             g.WinBottomMargin = 4;
             g.VMargin = 5;
             g.IconSize = 24;
         },
         3 + 4 + 10 + 24 + 20},
        {"horizontal values play no part",
         [] {
             GroupSettings& g = LauncherConfig.Groups[2];
             g.HMargin = 500;
             g.WinLeftMargin = 500;
             g.WinRightMargin = 500;
             g.IconNameWidth = 500;
         },
         40},
        {"hidden groups do not count",
         [] {
             // Counted, this group would ask for more than 900.
             LauncherConfig.Groups[7].groupcheck = 0;
             LauncherConfig.Groups[7].IconSize = 900;
         },
         40},
        {"all shown groups negative",
         [] {
             // Each group sums to -100 + 24 = -76, and the result stops at 0 instead of going
             // negative.
             for (GroupSettings& g : LauncherConfig.Groups)
                 g.IconSize = -100;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetLauncherConfig();
        c.change();
        EXPECT_EQ(MinimumTodayHeight(), c.minimum);
    }
}

// With every group unchecked, the call itself checks group 0 again and measures that one, so group
// 3's larger icons do not count.
TEST_F(TodayHeightTest, NoShownGroupShowsGroupZero) {
    for (GroupSettings& g : LauncherConfig.Groups)
        g.groupcheck = 0;
    LauncherConfig.Groups[0].IconSize = 30;
    LauncherConfig.Groups[3].IconSize = 60;
    EXPECT_EQ(MinimumTodayHeight(), 1 + 1 + 2 + 30 + 20);
    EXPECT_EQ(LauncherConfig.Groups[0].groupcheck, 1);
    for (int g = 1; g < GROUP_COUNT; ++g)
        EXPECT_EQ(LauncherConfig.Groups[g].groupcheck, 0);
}

TEST_F(TodayHeightTest, TheMainPageChecksAreTakenFirst) {
    StoreMainPageGroupChecks = [] {
        for (int g = 0; g < GROUP_COUNT; ++g)
            LauncherConfig.Groups[g].groupcheck = g == 6 ? 1 : 0;
    };
    LauncherConfig.Groups[0].IconSize = 70; // group 0 is unchecked by the page
    LauncherConfig.Groups[6].IconSize = 26;
    // The hook has to run before the groups are measured: group 0 would otherwise give 94. As the
    // hook leaves group 6 checked, the fallback to group 0 stays out of play.
    EXPECT_EQ(MinimumTodayHeight(), 1 + 1 + 2 + 26 + 20);
    EXPECT_EQ(LauncherConfig.Groups[0].groupcheck, 0);
}

TEST_F(TodayHeightTest, RaiseNeverLowers) {
    struct Case {
        int height;
        int iconSize;
        int after;
    };
    // Icons of 72 need 1 + 1 + 2 + 72 + 20 = 96, so a height of 50 rises to 96 while 999 stays. A
    // negative height is raised like any other that is too small.
    const Case cases[] = {{100, 16, 100}, {30, 16, 40}, {40, 16, 40},
                          {999, 72, 999}, {50, 72, 96}, {-5, 16, 40}};
    for (const Case& c : cases) {
        ResetLauncherConfig();
        LauncherConfig.LauncherHeight = c.height;
        LauncherConfig.Groups[0].IconSize = c.iconSize;
        RaiseLauncherHeight();
        EXPECT_EQ(LauncherConfig.LauncherHeight, c.after) << c.height << " " << c.iconSize;
    }
}

TEST_F(TodayHeightTest, SumsWrapIn32Bits) {
    // The other groups are unchecked so that their ordinary heights cannot hide the wrapped sum;
    // group 0 is still measured, as the fallback when none is shown.
    for (GroupSettings& g : LauncherConfig.Groups)
        g.groupcheck = 0;
    LauncherConfig.Groups[0].IconSize = 2147483647;
    // 2147483647 + 24 wraps to a negative height, so nothing is raised.
    EXPECT_EQ(MinimumTodayHeight(), 0);
}

} // namespace
