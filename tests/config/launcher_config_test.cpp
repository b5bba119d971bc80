/*
 * Pins the default configuration, the order of the setting tables and the way a group's shortcut
 * list is replaced. The tests share one global, LauncherConfig, so the fixture resets it before
 * and after each test to keep values from leaking into the next. Settings are reached through
 * field tables whose entries hold a member pointer to either a number or a text, and the expected
 * values stand in the same index order. The list test stays on group 4 and moves from growing to
 * shrinking to emptied and refused lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config_fields.h"
#include "config/launcher_config.h"

namespace {

class LauncherConfigTest : public testing::Test {
  protected:
    void SetUp() override { ResetLauncherConfig(); }
    void TearDown() override { ResetLauncherConfig(); }
};

TEST_F(LauncherConfigTest, GlobalDefaults) {
    struct Case {
        const char* name;
        int number;
        const char16_t* text;
    };
    // Row i is compared with table entry i, so the order of the rows is part of the test. A null
    // text marks a numeric setting; a text setting has a non-null one even when its default is
    // empty, as with u"". Too many rows do not compile, and too few leave a null name that fails
    // the comparison.
    const Case cases[GLOBAL_SETTING_COUNT] = {
        {"LauncherHeight", 100, nullptr}, {"UneditedSetting", 2, nullptr},
        {"ReverseArrows", 0, nullptr},    {"Language", 1, nullptr},
        {"MenuBarEnable", 1, nullptr},    {"TabFixedWidth", 1, nullptr},
        {"TabWidth", 35, nullptr},        {"TabBorder", 1, nullptr},
        {"TabBorder3D", 0, nullptr},      {"TabExtendedLine", 1, nullptr},
        {"MenuBarAtBottom", 0, nullptr},  {"SettingsIconPath", 0, u""},
        {"SettingsIconCmdLine", 0, u""},  {"SettingsIconEnable", 1, nullptr},
        {"ArrowIconEnable", 1, nullptr},  {"MenuBarMargin", 0, nullptr},
        {"TabWrapAround", 1, nullptr},    {"TapEmptyNextGroup", 1, nullptr},
        {"ClearTypeEnable", 0, nullptr},  {"FontSize", 9, nullptr},
        {"FontFace", 0, u"Tahoma"},
    };
    for (int i = 0; i < GLOBAL_SETTING_COUNT; ++i) {
        const GlobalSettingField& field = GlobalSettingFields[i];
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(field.name, cases[i].name);
        if (cases[i].text == nullptr) {
            // This must end the test on failure, because applying a null member pointer in the
            // next statement is undefined behaviour.
            ASSERT_NE(field.number, nullptr);
            EXPECT_EQ(LauncherConfig.*field.number, cases[i].number);
        } else {
            ASSERT_NE(field.text, nullptr);
            EXPECT_EQ(std::u16string(LauncherConfig.*field.text), cases[i].text);
        }
    }
    EXPECT_EQ(CurrentGroup, 0);
    EXPECT_EQ(HiRes, 1);
    EXPECT_EQ(MenuBarHeight, 20);
    EXPECT_EQ(FontHeight, 26);
}

TEST_F(LauncherConfigTest, GroupDefaults) {
    const char16_t* names[GROUP_COUNT] = {u"Main",  u"Tools", u"Comm",   u"Games",
                                          u"Utils", u"Music", u"eBooks", u"Misc"};
    for (int g = 0; g < GROUP_COUNT; ++g) {
        SCOPED_TRACE(g);
        const GroupSettings& s = LauncherConfig.Groups[g];
        EXPECT_EQ(std::u16string(s.groupname), names[g]);
        const int numbers[] = {s.groupcheck,      s.HMargin,        s.VMargin,
                               s.WinLeftMargin,   s.WinTopMargin,   s.WinRightMargin,
                               s.WinBottomMargin, s.IconSize,       s.IconNameEnable,
                               s.IconNameWidth,   s.IconNameBottom, s.IconNameHeight,
                               s.stretch_backbmp};
        // Same order as numbers above, so the index printed on a failure leads to the setting:
        // number 7 is IconSize, expected 16.
        const int expected[] = {1, 1, 1, 1, 1, 1, 1, 16, 0, 70, 0, 14, 0};
        for (size_t i = 0; i < std::size(numbers); ++i)
            EXPECT_EQ(numbers[i], expected[i]) << "number " << i;
        for (const Text256* empty : {&s.backbmpfile, &s.settingbmpfile, &s.arrowbmpfile,
                                     &s.arrowbmpfile2, &s.arrowbmpfile3})
            EXPECT_EQ(std::u16string(*empty), u"");
        EXPECT_EQ(std::u16string(s.ImportPath), u"\\Windows\\Start Menu");
        EXPECT_EQ(LauncherConfig.ItemCount[g], 0);
        EXPECT_EQ(LauncherConfig.Items[g], nullptr);
    }
}

TEST_F(LauncherConfigTest, GroupFieldTableFollowsTheFileOrder) {
    const char* names[GROUP_SETTING_COUNT] = {
        "groupname",      "groupcheck",     "HMargin",         "VMargin",       "WinLeftMargin",
        "WinTopMargin",   "WinRightMargin", "WinBottomMargin", "IconSize",      "IconNameEnable",
        "IconNameWidth",  "IconNameBottom", "IconNameHeight",  "backbmpfile",   "stretch_backbmp",
        "settingbmpfile", "arrowbmpfile",   "arrowbmpfile2",   "arrowbmpfile3", "ImportPath"};
    for (int i = 0; i < GROUP_SETTING_COUNT; ++i) {
        EXPECT_STREQ(GroupSettingFields[i].name, names[i]);
        // The two null checks must differ, so an entry with both members set fails just as one
        // with neither does.
        EXPECT_NE(GroupSettingFields[i].number == nullptr, GroupSettingFields[i].text == nullptr);
    }
}

TEST_F(LauncherConfigTest, ListsAreReplacedAsAWhole) {
    ASSERT_EQ(ReplaceShortcutList(4, 3), 1);
    EXPECT_EQ(LauncherConfig.ItemCount[4], 3);
    ASSERT_NE(LauncherConfig.Items[4], nullptr);
    for (int i = 0; i < 3; ++i) {
        const ShortcutItem& item = LauncherConfig.Items[4][i];
        EXPECT_EQ(((LPCWSTR)item.Name)[0], 0);
        EXPECT_EQ(((LPCWSTR)item.IconPath)[0], 0);
        EXPECT_EQ(item.IconIndex, 0);
        EXPECT_EQ(item.ListIndex, 0);
    }
    // Written at index 2, which exists both before and after the list grows from 3 to 5, so
    // contents carried over would show there.
    LauncherConfig.Items[4][2].Name = u"kept?";
    ASSERT_EQ(ReplaceShortcutList(4, 5), 1);
    EXPECT_EQ(LauncherConfig.ItemCount[4], 5);
    EXPECT_EQ(((LPCWSTR)LauncherConfig.Items[4][2].Name)[0], 0); // fresh empty records
    // A smaller list in the same memory is just as fresh: nothing of the
    // records before shows through.
    for (int i = 0; i < 5; ++i) {
        ShortcutItem& item = LauncherConfig.Items[4][i];
        // Long and short texts are both left behind: Length() must go back from 200 to 0, and
        // CommandLine must start with its terminator again.
        item.Name = std::u16string(200, u'n').c_str();
        item.CommandLine = u"x";
        item.IconIndex = 7;
        item.ListIndex = i;
    }
    ASSERT_EQ(ReplaceShortcutList(4, 3), 1);
    for (int i = 0; i < 3; ++i) {
        const ShortcutItem& item = LauncherConfig.Items[4][i];
        EXPECT_EQ(item.Name.Length(), 0);
        EXPECT_EQ(((LPCWSTR)item.CommandLine)[0], 0);
        EXPECT_EQ(item.IconIndex, 0);
        EXPECT_EQ(item.ListIndex, 0);
    }

    struct Case {
        int count;
        int result;
    };
    // Zero is a valid count and returns 1, while negative counts return 0, yet each leaves the
    // group without a list. The last count is the smallest int, written as a subtraction because
    // 2147483648 does not fit an int.
    const Case cases[] = {{0, 1}, {-1, 0}, {-2147483647 - 1, 0}};
    for (const Case& c : cases) {
        // Two entries are set up again for each case, so that the emptying can be seen.
        ASSERT_EQ(ReplaceShortcutList(4, 2), 1);
        EXPECT_EQ(ReplaceShortcutList(4, c.count), c.result) << c.count;
        EXPECT_EQ(LauncherConfig.ItemCount[4], 0);
        EXPECT_EQ(LauncherConfig.Items[4], nullptr);
    }
    // Valid groups run from 0 to GROUP_COUNT - 1; the first index on either side of that range is
    // refused.
    EXPECT_EQ(ReplaceShortcutList(GROUP_COUNT, 1), 0);
    EXPECT_EQ(ReplaceShortcutList(-1, 1), 0);
}

} // namespace
