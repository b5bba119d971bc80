// The registry shared by the real programs of a device: a key that another
// program adds while the editor is open outlives the editor's Uninstall, and
// a Today screen that runs meanwhile sees the Uninstall.
#include <gtest/gtest.h>

#include "tests/reliability/program_processes.h"
#include "win32/device.h"
#include "win32/internal/device_mount.h"

using namespace std::chrono_literals;

namespace kv::test {
namespace {

const char16_t TodayItemKey[] = u"Software\\Microsoft\\Today\\Items\\Korvane";

bool CreateKey(HKEY root, LPCWSTR path, HKEY* out = nullptr) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    if (out != nullptr)
        *out = key;
    else
        RegCloseKey(key);
    return true;
}

bool KeyExists(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// "true" or "false" as the Today screen's dump says it, or "" without one.
std::string Registered(const std::string& dump) {
    const std::string field = "\"registered\":";
    size_t at = dump.find(field);
    if (at == std::string::npos)
        return "";
    at += field.size();
    return dump.compare(at, 4, "true") == 0    ? "true"
           : dump.compare(at, 5, "false") == 0 ? "false"
                                               : "";
}

TEST(RegistrySharing, AKeyAddedWhileTheEditorIsOpenOutlivesItsUninstallWhichTheTodayScreenSees) {
    const int kTrials = 3;
    int othersKept = 0, todaySawIt = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ScratchFolder scratch;
        const std::string device = scratch / "device";
        ASSERT_TRUE(kv::device::Mount(device));
        ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList\\0"));
        ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, u"Software\\Korvane\\GroupSetting\\groupname"));
        ASSERT_TRUE(CreateKey(HKEY_LOCAL_MACHINE, TodayItemKey));

        // The Today screen shows what it read, then waits for the editor's broadcast.
        const std::string todayScript = scratch / "today.txt";
        Spit(todayScript, "dump " + (scratch / "before.json") + "\nawait-broadcast 30\ndump " +
                              (scratch / "after.json") + "\n");
        pid_t today = StartProgram({"--device", device, "--script", todayScript},
                                   scratch / "today-err", nullptr, KORVANE_TODAY);
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (Registered(Slurp(scratch / "before.json")).empty() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_EQ(Registered(Slurp(scratch / "before.json")), "true");

        // The editor opens, and is held there while another program adds its key;
        // then Options, About, Uninstall, yes and yes.
        const std::string hold = scratch / "hold", editorScript = scratch / "editor.txt";
        MakeHold(hold);
        Spit(editorScript,
             "dump " + hold + "\ntap 1008\ntap 1008\nanswer yes\nanswer yes\nanswer ok\n");
        int held = OpenHoldEarly(hold);
        pid_t editor =
            StartProgram({"--device", device, "--script", editorScript}, scratch / "editor-err");
        ASSERT_TRUE(WaitUntilHeld(held, 20s));
        HKEY other = nullptr;
        ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, u"Software\\OtherApp", &other));
        const DWORD seven = 7;
        ASSERT_EQ(RegSetValueExW(other, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven),
                                 sizeof seven),
                  ERROR_SUCCESS);
        RegCloseKey(other);
        EXPECT_TRUE(DrainHold(held, editor, 20s));
        close(held);
        EXPECT_EQ(WaitForExit(editor, 30s), 0) << Slurp(scratch / "editor-err");
        EXPECT_EQ(WaitForExit(today, 30s), 0) << Slurp(scratch / "today-err");

        ASSERT_TRUE(kv::device::Mount(device));
        bool kept = KeyExists(HKEY_CURRENT_USER, u"Software\\OtherApp");
        EXPECT_TRUE(kept);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Korvane"));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TodayItemKey));
        std::string seen = Registered(Slurp(scratch / "after.json"));
        EXPECT_EQ(seen, "false");
        othersKept += kept;
        todaySawIt += seen == "false";
    }
    std::printf("%d trials: the other program's key kept in %d, the Today screen saw the "
                "Uninstall in %d\n",
                kTrials, othersKept, todaySawIt);
}

} // namespace
} // namespace kv::test
