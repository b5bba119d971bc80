// Links left where temporary files go (hard links and symbolic links out of
// the device, under the fixed names older writers used and under the names
// of the file replacement) are never written through: the editor's OK and
// the stored-data removal's registry writes leave the outside files as they
// were.
#include <gtest/gtest.h>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/reliability/program_processes.h"
#include "tests/support/temp_device.h"
#include "win32/device.h"

using namespace std::chrono_literals;

namespace kv::test {
namespace {

TEST(TempLinks, LinksWhereTemporaryFilesGoAreNeverWrittenThrough) {
    TempDevice device;
    ResetLauncherConfig();
    ASSERT_EQ(ReplaceShortcutList(0, 1), 1);
    LauncherConfig.Items[0][0].Name = u"Mail";
    device.MakeFolder("\\Windows");
    ASSERT_EQ(SaveSettingsFile(), 1);
    const std::string old = device.ReadFile("\\Windows\\Korvane.dat");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList1\\0", 0, nullptr, 0,
                              0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string oldRegistry = device.RegistryText();

    ScratchFolder scratch;
    const std::string outsideSettings = scratch / "outside-settings";
    const std::string outsideRegistry = scratch / "outside-registry";
    Spit(outsideSettings, "not the settings");
    Spit(outsideRegistry, "not the registry");
    std::string windows = device.Dir() + "/root/Windows/";
    struct Link {
        std::string path;
        const std::string* to;
        bool hard;
        bool stays; // a fixed name of older writers, which nothing touches
    };
    const Link links[] = {
        {windows + "Korvane.dat.tmp", &outsideSettings, true, true},
        {windows + "Korvane.dat.tmp-1-000000000000000a", &outsideSettings, false, false},
        {windows + "Korvane.dat.tmp-2-000000000000000b", &outsideSettings, true, false},
        {device.Dir() + "/registry.reg.tmp", &outsideRegistry, false, true},
        {device.Dir() + "/registry.reg.tmp-3-000000000000000c", &outsideRegistry, true, false},
        {device.Dir() + "/registry.reg.tmp-4-000000000000000d", &outsideRegistry, false, false},
    };
    for (const Link& l : links) {
        int made =
            l.hard ? link(l.to->c_str(), l.path.c_str()) : symlink(l.to->c_str(), l.path.c_str());
        ASSERT_EQ(made, 0) << l.path;
    }

    // The editor's OK (all of group 0 deleted), then the removal of the
    // launcher's data (which writes the registry and deletes the file).
    struct Run {
        const char* what;
        const char* steps;
    };
    const Run runs[] = {
        {"OK", "tap 1036\ntap 1004\nanswer yes\ntap 1\n"},
        {"the removal", "tap 1008\ntap 1008\nanswer yes\nanswer no\n"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        std::string script = scratch / "steps";
        Spit(script, r.steps);
        std::string err = scratch / "err";
        EXPECT_EQ(
            WaitForExit(StartProgram({"--device", device.Dir(), "--script", script}, err), 30s), 0)
            << Slurp(err);
        if (r.steps == runs[0].steps) {
            std::string saved = Slurp(windows + "Korvane.dat");
            EXPECT_FALSE(saved.empty());
            EXPECT_NE(saved, old);
        }
    }
    EXPECT_NE(device.RegistryText(), oldRegistry) << "the removal wrote the registry";
    device.Remount();
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Korvane", 0, 0, &key), ERROR_SUCCESS);
    EXPECT_FALSE(device.Exists("\\Windows\\Korvane.dat"));
    EXPECT_EQ(Slurp(outsideSettings), "not the settings");
    EXPECT_EQ(Slurp(outsideRegistry), "not the registry");
    for (const Link& l : links) {
        std::error_code ec;
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(l.path, ec)), l.stays)
            << l.path;
    }
}

} // namespace
} // namespace kv::test
