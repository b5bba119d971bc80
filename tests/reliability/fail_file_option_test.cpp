// The test-only option --fail-file STEP:N:ERROR of the real program: its
// first save fails through the file layer's seam, the editor says why and
// stays open, and OK again saves.
#include <gtest/gtest.h>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/reliability/program_processes.h"
#include "tests/support/temp_device.h"

using namespace std::chrono_literals;

namespace kv::test {
namespace {

TEST(FailFileOption, TheFirstSaveFailsAndTheSecondSaves) {
    TempDevice device;
    ResetLauncherConfig();
    ASSERT_EQ(ReplaceShortcutList(0, 1), 1);
    LauncherConfig.Items[0][0].Name = u"Mail";
    device.MakeFolder("\\Windows");
    ASSERT_EQ(SaveSettingsFile(), 1);
    const std::string old = device.ReadFile("\\Windows\\Korvane.dat");

    ScratchFolder scratch;
    std::string script = scratch / "steps", failed = scratch / "failed", err = scratch / "err";
    Spit(script, "tap 1036\ntap 1004\nanswer yes\ntap 1\ndump " + failed + "\nanswer ok\ntap 1\n");
    EXPECT_EQ(WaitForExit(StartProgram({"--device", device.Dir(), "--fail-file", "write:1:ENOSPC",
                                        "--script", script},
                                       err),
                          30s),
              0)
        << Slurp(err);
    EXPECT_NE(Slurp(failed).find("\"text\":\"Can't write \\\\Windows\\\\Korvane.dat: No space "
                                 "left on device\""),
              std::string::npos)
        << Slurp(failed);
    std::string saved = device.ReadFile("\\Windows\\Korvane.dat");
    EXPECT_FALSE(saved.empty());
    EXPECT_NE(saved, old);

    // A fault it cannot read: a usage error before anything is touched.
    for (const char* bad : {"flush:1:EIO", "write:0:EIO", "write:1:ENOPE"}) {
        EXPECT_EQ(WaitForExit(StartProgram({"--device", scratch / "never", "--fail-file", bad,
                                            "--script", script},
                                           err),
                              30s),
                  2)
            << bad;
        EXPECT_NE(Slurp(err).find("--fail-file takes STEP:N:ERROR"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(scratch / "never"));
    }
}

} // namespace
} // namespace kv::test
