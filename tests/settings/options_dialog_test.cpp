// The Options dialog end to end: its pages, how it closes, what it stores.
#include "tests/settings/settings_fixture.h"

#include <gmock/gmock.h>

namespace kv::test {
namespace {

const std::string OpenOptions = "tap 1008\n";
const std::string EditorOk = "tap 1\n";

TEST_F(TabbedDialogTest, OpeningAndClosingOptionsOnlyRaisesTheHeight) {
    struct Case {
        int height;   // in the file
        int expected; // saved after the dialog closed
    };
    // Group 5 with its icons of 24 needs 1 + 1 + 2 x 1 + 24 + 20 pixels.
    for (Case c : {Case{20, 48}, Case{100, 100}}) {
        SCOPED_TRACE(c.height);
        SetUp();
        LauncherConfig.TabWidth = 77;
        LauncherConfig.FontFace = u"No such face";
        LauncherConfig.Groups[2].groupname = u"Games";
        LauncherConfig.Groups[5].IconSize = 24;
        LauncherConfig.LauncherHeight = c.expected;
        std::string expected = BytesOf();
        LauncherConfig.LauncherHeight = c.height;
        WriteSettings();

        auto run = Run(OpenOptions + "dump open\n" + TapDone() + EditorOk);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(WindowTitled(Dump(run, "open"), "About").is_null());
        EXPECT_EQ(SettingsBytes(), expected);
    }
}

} // namespace
} // namespace kv::test
