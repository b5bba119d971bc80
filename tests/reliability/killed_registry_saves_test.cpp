// The registry's saves killed at random moments: a process that changes a
// value of a large registry again and again (each change writes the whole
// file) is killed with SIGKILL; the file always loads whole with every key,
// never goes back to an older state, and the next writer removes what the
// killed ones left beside it.
#include <gtest/gtest.h>

#include <random>

#include "tests/reliability/program_processes.h"
#include "tests/support/temp_device.h"
#include "win32/device.h"
#include "win32/internal/replace_file.h"

using namespace std::chrono_literals;

namespace kv::test {
namespace {

const int kKeys = 200;
const int kKills = 100;

// The counter value n of Software\Big, or -1 when the registry did not load
// whole (its last key missing).
long Counter() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER,
                      U16("Software\\Big\\key" + std::to_string(kKeys - 1)).c_str(), 0, 0,
                      &key) != ERROR_SUCCESS)
        return -1;
    RegCloseKey(key);
    DWORD subkeys = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Big", 0, 0, &key) != ERROR_SUCCESS)
        return -1;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
    DWORD n = 0, size = sizeof n, type = 0;
    LONG found = RegQueryValueExW(key, u"n", nullptr, &type, reinterpret_cast<BYTE*>(&n), &size);
    RegCloseKey(key);
    if (subkeys != kKeys)
        return -1;
    return found == ERROR_SUCCESS ? long(n) : 0;
}

std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (kv::device::IsReplacementTempName(name, "registry.reg"))
            names.push_back(name);
    }
    return names;
}

// Counts from the stored value on; tells ready once it has loaded.
[[noreturn]] void CountForever(const std::string& dir, int ready) {
    if (!kv::device::Mount(dir))
        _exit(70);
    long n = Counter();
    if (n < 0)
        _exit(71);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Big", 0, 0, &key) != ERROR_SUCCESS)
        _exit(72);
    if (write(ready, "r", 1) != 1)
        _exit(74);
    for (DWORD next = DWORD(n) + 1;; ++next) {
        if (RegSetValueExW(key, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&next),
                           sizeof next) != ERROR_SUCCESS)
            _exit(73);
    }
}

TEST(KilledRegistrySaves, AChangeKilledAtRandomLeavesAWholeRegistryThatNeverGoesBack) {
    TempDevice device;
    std::string text = "REGEDIT4\r\n\r\n";
    for (int k = 0; k < kKeys; ++k)
        text += "[HKEY_CURRENT_USER\\Software\\Big\\key" + std::to_string(k) +
                "]\r\n\"path\"=\"\\\\Program Files\\\\some program with a long name " +
                std::to_string(k) + ".exe\"\r\n\r\n";
    device.WriteRegistryText(text);
    device.Remount();
    ASSERT_EQ(Counter(), 0);

    // How long one change takes to store; the kills come within a few.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Big", 0, 0, &key), ERROR_SUCCESS);
    DWORD zero = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(RegSetValueExW(key, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero),
                                 sizeof zero),
                  ERROR_SUCCESS);
    auto change = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start) /
                  5;
    RegCloseKey(key);
    std::mt19937 random(1224);
    std::uniform_int_distribution<long> moment(0, change.count() * 2);
    long last = 0;
    int wentBack = 0, broken = 0, advanced = 0, midSave = 0;
    for (int k = 0; k < kKills; ++k) {
        std::fflush(stdout);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            CountForever(device.Dir(), ready[1]);
        close(ready[1]);
        char c;
        bool loaded = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        ASSERT_TRUE(loaded) << "the writer could not start (kill " << k << ")";
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        KillAndReap(pid);
        if (!Leftovers(device.Dir()).empty())
            ++midSave;
        device.Remount();
        long n = Counter();
        if (n < 0)
            ++broken;
        else if (n < last)
            ++wentBack;
        else if (n > last)
            ++advanced;
        last = std::max(last, n);
    }
    std::printf(
        "%d kills during registry saves: %d left a registry that does not load whole, %d "
        "an older one; %d came before a rename; %d advanced the counter to %ld (a change takes "
        "%lld us)\n",
        kKills, broken, wentBack, midSave, advanced, last, static_cast<long long>(change.count()));
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(wentBack, 0);
    EXPECT_GT(advanced, 0) << "the kills came before any change was stored";
    EXPECT_GT(midSave, 0) << "no kill came during a save";

    // The next change removes the killed writers' temporary files.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Big", 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(
        RegSetValueExW(key, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero),
        ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(Leftovers(device.Dir()).empty());
}

} // namespace
} // namespace kv::test
