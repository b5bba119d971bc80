// One registry file shared by the programs of a device, each program a
// process of its own here (forked, mounting the same folder): each sees the
// others' changes, keeps them when it changes the registry itself, and waits
// only a bounded time for another's change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "tests/platform/device/genuine_reg.h"
#include "tests/support/temp_device.h"
#include "win32/device.h"
#include "win32/internal/device_mount.h"

using kv::test::DeviceRegFile;
using kv::test::TempDevice;

namespace {

// Runs program in a process of its own on the device at dir; its exit code.
int InOtherProgram(const std::string& dir, const std::function<int()>& program) {
    // fork copies unwritten stdio buffers, so they are emptied first; otherwise pending text could
    // come out twice.
    std::fflush(stdout);
    std::fflush(stderr);
    // The child mounts the folder for itself, as a separate program would. It leaves by _exit,
    // which skips the destructors and exit handlers copied from the parent, so it does not tear
    // down what the parent still uses.
    pid_t pid = fork();
    if (pid == 0)
        _exit(kv::device::Mount(dir) ? program() : 70);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives 128 plus its number, for example 139 for signal 11, which
    // cannot be mistaken for the program's 0 or 1 or for the 70 of a failed mount.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Opens the key if it exists and otherwise creates it along with missing parents. Returns null on
// failure; the caller closes the key.
HKEY Create(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    return RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, nullptr) == ERROR_SUCCESS
               ? key
               : nullptr;
}

// Hands back the registry's error code instead of failing the test, because some callers expect a
// refusal and others run in a child, whose failed expectations would not reach the parent.
LONG SetNumber(HKEY key, LPCWSTR name, DWORD n) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
}

// The number stored as name in the key at path, or -1.
long Number(HKEY root, LPCWSTR path, LPCWSTR name) {
    // Looks the path up afresh on each call, so the answer does not depend on a handle opened
    // before another program's change.
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS)
        return -1;
    DWORD n = 0, size = sizeof n;
    LONG found = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&n), &size);
    RegCloseKey(key);
    // A missing key and a missing value both give -1. With a 64-bit long no stored number can be
    // mistaken for it, since 0xFFFFFFFF becomes 4294967295.
    return found == ERROR_SUCCESS ? long(n) : -1;
}

bool Exists(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

} // namespace

TEST(SharedRegistry, EachProgramSeesTheOthersChangesAndKeepsThem) {
    TempDevice device;
    // The handle is to a key below FileList, so deleting FileList in the other program has to take
    // this open key with it.
    HKEY list = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList\\0");
    HKEY kept = Create(HKEY_CURRENT_USER, u"Software\\Korvane\\Kept");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(kept, nullptr);

    // Another program adds its key and deletes one of ours.
    EXPECT_EQ(InOtherProgram(device.Dir(),
                             [] {
                                 HKEY other = Create(HKEY_CURRENT_USER, u"Software\\OtherApp");
                                 // The child answers by its exit code, 0 only if the key was made,
                                 // its number stored and the whole FileList branch deleted.
                                 return other != nullptr && SetNumber(other, u"n", 7) == 0 &&
                                                RegDeleteKeyW(HKEY_CURRENT_USER,
                                                              u"Software\\Korvane\\FileList") == 0
                                            ? 0
                                            : 1;
                             }),
              0);

    // There is no Remount before this, so a process that mounted earlier has to notice the change
    // by itself.
    EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\OtherApp", u"n"), 7);
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList"));
    // The handle outlives its key; a write through it must be refused and must not bring the
    // deleted key back.
    EXPECT_EQ(SetNumber(list, u"n", 1), ERROR_KEY_DELETED);
    // This write stores the registry again. Storing it from what this process knew at first would
    // lose OtherApp and restore FileList, which the checks after Remount would show.
    EXPECT_EQ(SetNumber(kept, u"n", 2), ERROR_SUCCESS);
    RegCloseKey(list);
    RegCloseKey(kept);

    // Our change kept theirs, in the file too.
    device.Remount();
    EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\OtherApp", u"n"), 7);
    EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\Korvane\\Kept", u"n"), 2);
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, u"Software\\Korvane\\FileList"));
}

TEST(SharedRegistry, ChangesOfProgramsAtTheSameTimeAreAllKept) {
    const int kPrograms = 4, kKeys = 25;
    TempDevice device;
    // A starting gate: nothing is ever written to this pipe, and the children wait for its end of
    // file.
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    std::vector<pid_t> programs;
    for (int p = 0; p < kPrograms; ++p) {
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            // Each child must close its own copy of the write end, or its read below would never
            // see the end of file.
            close(barrier[1]);
            char c;
            // Returns 0 only once the last write end is closed, which the parent does after
            // forking them all, so the programs start changing the registry together.
            while (read(barrier[0], &c, 1) > 0) {
            }
            if (!kv::device::Mount(device.Dir()))
                _exit(70);
            for (int k = 0; k < kKeys; ++k) {
                std::u16string path = kv::test::U16("Software\\Program" + std::to_string(p) +
                                                    "\\Key" + std::to_string(k));
                HKEY key = Create(HKEY_CURRENT_USER, path.c_str());
                if (key == nullptr || SetNumber(key, u"n", DWORD(k)) != ERROR_SUCCESS)
                    _exit(71);
                RegCloseKey(key);
            }
            _exit(0);
        }
        programs.push_back(pid);
    }
    close(barrier[0]);
    close(barrier[1]); // all go
    for (pid_t pid : programs) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // Mounting again makes the count come from what reached the file.
    device.Remount();
    int found = 0;
    for (int p = 0; p < kPrograms; ++p)
        for (int k = 0; k < kKeys; ++k) {
            std::u16string path = kv::test::U16("Software\\Program" + std::to_string(p) + "\\Key" +
                                                std::to_string(k));
            // Adds 1 for each match. A lost key reads as -1, so it cannot pass for key 0, whose
            // number is 0. Nothing lost gives 4 * 25 = 100.
            found += Number(HKEY_CURRENT_USER, path.c_str(), u"n") == k;
        }
    std::printf("%d programs adding %d keys each at once: %d of %d keys kept\n", kPrograms, kKeys,
                found, kPrograms * kKeys);
    EXPECT_EQ(found, kPrograms * kKeys);
}

TEST(SharedRegistry, AFileRewrittenInPlaceWithItsTimeSetBackIsReadAgain) {
    TempDevice device;
    // n must be a single digit: it completes seven zeros to the eight digits of a dword, which
    // keeps file(1) and file(2) the same length.
    auto file = [](int n) {
        return DeviceRegFile("Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\OtherApp]\n\"n\"=dword:0000000" +
                             std::to_string(n) + "\n\n");
    };
    device.WriteRegistryText(file(1));
    device.Remount();
    ASSERT_EQ(Number(HKEY_CURRENT_USER, u"Software\\OtherApp", u"n"), 1);
    // The same size, the same inode, the modification time put back.
    std::string path = device.Dir() + "/registry.reg";
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    device.WriteRegistryText(file(2));
    // Access and modification time go back, but utimensat cannot set the change time, which still
    // moves on. Only that or the contents can give the rewrite away.
    timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\OtherApp", u"n"), 2);
}

TEST(SharedRegistry, AFileThatStopsParsingRefusesChangesUntilItParsesAgain) {
    TempDevice device;
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Korvane");
    ASSERT_EQ(SetNumber(key, u"n", 1), ERROR_SUCCESS);
    const std::string broken = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"a\"=junk\n";
    device.WriteRegistryText(broken); // as another program might

    // Said once; what was read before is still read; nothing is written.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\Korvane", u"n"), 1);
    // Storing a change would overwrite a file whose contents could not be read, so it is refused,
    // and so is the deletion after it.
    EXPECT_EQ(SetNumber(key, u"n", 2), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Korvane"), ERROR_REGISTRY_CORRUPT);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("line 4"), std::string::npos) << said;
    // The first and the last place found are the same, so the message came once although three
    // calls met the broken file.
    EXPECT_EQ(said.find("line 4"), said.rfind("line 4")) << said;
    EXPECT_EQ(device.RegistryText(), broken);

    // A file that parses again is read, and changes are stored again.
    device.WriteRegistryText("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvane]\n"
                             "\"n\"=dword:00000003\n");
    EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\Korvane", u"n"), 3);
    // The handle opened before the file broke works again without being reopened.
    EXPECT_EQ(SetNumber(key, u"n", 4), ERROR_SUCCESS);
    RegCloseKey(key);
    device.Remount();
    EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\Korvane", u"n"), 4);
}

TEST(SharedRegistry, AChangeWaitsForAnotherProgramsChangeButNotForever) {
    TempDevice device;
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Korvane");
    ASSERT_EQ(SetNumber(key, u"n", 1), ERROR_SUCCESS);
    const std::string stored = device.RegistryText();
    // Another program holds the lock of the registry's changes and does not let go.
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    std::fflush(stdout);
    pid_t holder = fork();
    if (holder == 0) {
        // The lock is taken on the device's folder itself. The child opens it anew, so the lock
        // belongs to the child alone and conflicts with the parent's.
        int folder = open(device.Dir().c_str(), O_RDONLY | O_DIRECTORY);
        // The byte is sent only after the lock is held, so the parent's read below cannot return
        // too early.
        if (folder < 0 || flock(folder, LOCK_EX) != 0 || write(locked[1], "l", 1) != 1)
            _exit(70);
        // Keeps the process, and with it the lock, until the parent kills it.
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(locked[0], &c, 1), 1);

    auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    EXPECT_EQ(SetNumber(key, u"n", 2), ERROR_LOCK_VIOLATION);
    std::string said = testing::internal::GetCapturedStderr();
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // At least 5 seconds shows that the change really waited; the upper bound leaves room for a
    // slow machine.
    EXPECT_GE(waited, 5.0);
    EXPECT_LT(waited, 30.0);
    EXPECT_NE(said.find("another program holds its lock"), std::string::npos) << said;
    // Reading works while the lock is held elsewhere, and the answer is still 1: the refused 2
    // stayed neither in memory nor in the file.
    EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\Korvane", u"n"), 1);
    EXPECT_EQ(device.RegistryText(), stored);

    kill(holder, SIGKILL);
    // A lock of this kind goes when its holder's descriptors are closed, so waiting for the killed
    // process makes sure it is free before the next change.
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(SetNumber(key, u"n", 3), ERROR_SUCCESS);
    RegCloseKey(key);
    close(locked[0]);
    close(locked[1]);
}
