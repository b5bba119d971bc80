// Device paths onto the host: case, confinement to the root, length; and the
// file operations that use them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "tests/support/temp_device.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/device_open.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/file_identity.h"
#include "win32/internal/host_open.h"
#include "win32/internal/host_path.h"

using kv::device::HostPath;
using kv::test::TempDevice;
using kv::test::U16;

// Resolves each device path twice, by the kernel and by the walk, and expects the same host path
// from both. The comparison is with the root's path as the fixture spells it, so a mapping that is
// allowed comes back as text below that root.
TEST(DevicePaths, MapCaseInsensitivelyAndStayInsideTheRoot) {
    TempDevice device;
    device.WriteFile("\\Windows\\Korvane.dat", "x");
    device.WriteFile("\\Program Files\\Notes\\notes.exe", "x");
    device.WriteFile("\\Ünïcode\\Äbc.txt", "x");
    device.WriteFile("\\Case\\Dup", "upper");
    device.WriteFile("\\Case\\dup", "lower");
    ASSERT_EQ(symlink("/etc", device.Host("\\outside").c_str()), 0);
    // One step up from \Windows reaches the root, the second the test's own folder and the third
    // the one above that.
    ASSERT_EQ(symlink("../../..", device.Host("\\Windows\\up").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/file", device.Host("\\dangling").c_str()), 0);
    ASSERT_EQ(symlink("Windows", device.Host("\\inside").c_str()), 0);
    const std::string root = device.Dir() + "/root";

    // For \case\DUP neither Dup nor dup is spelled exactly so; D (0x44) sorts before d (0x64), and
    // Dup is taken. \inside\Korvane.dat keeps the link's own name in the result, though it leads
    // to Windows. A ".." at the root gives no mapping and does not stay at the root, as it would
    // in POSIX.
    struct Case {
        const char* device;
        const char* host; // below the root; nullptr: no mapping
    } cases[] = {
        {"\\", ""},
        {"\\WINDOWS\\korvane.DAT", "/Windows/Korvane.dat"},
        {"/windows/korvane.dat", "/Windows/Korvane.dat"},
        {"\\windows\\New File.TXT", "/Windows/New File.TXT"}, // a missing name keeps its spelling
        {"\\missing\\Deeper\\x", "/missing/Deeper/x"},
        {"\\program files\\NOTES\\Notes.EXE", "/Program Files/Notes/notes.exe"},
        {"\\üNÏCODE\\äBC.TXT", "/Ünïcode/Äbc.txt"},
        {"\\case\\dup", "/Case/dup"}, // an exact match first
        {"\\case\\DUP", "/Case/Dup"}, // else the first in byte order
        {"\\Windows\\.\\..\\Windows\\\\Korvane.dat", "/Windows/Korvane.dat"},
        {"Windows\\Korvane.dat", "/Windows/Korvane.dat"},
        {"\\inside\\Korvane.dat", "/inside/Korvane.dat"},
        {"\\..", nullptr},
        {"\\Windows\\..\\..\\etc\\passwd", nullptr},
        {"\\outside\\passwd", nullptr},
        {"\\outside", nullptr},
        {"\\Windows\\up\\etc", nullptr},
        {"\\dangling", nullptr},
    };
    // Links are followed by the kernel's resolution, and alike by the walk
    // that stands in for it where the kernel has none.
    for (bool kernel : {true, false}) {
        kv::device::UseKernelResolution(kernel);
        // Drops the folders held from the round before, so that the walk has to find them itself
        // and cannot pass on the kernel's results.
        kv::device::ForgetKeptFolders();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.device) + (kernel ? "" : " (walk)"));
            std::optional<std::string> host = HostPath(U16(c.device).c_str());
            if (c.host == nullptr) {
                EXPECT_FALSE(host.has_value()) << *host;
            } else {
                ASSERT_TRUE(host.has_value());
                EXPECT_EQ(*host, root + c.host);
            }
        }
    }
    kv::device::UseKernelResolution(true);
}

// A name matched ignoring case comes from the folder's names, kept while the
// folder stands unchanged; a change of the folder (its time, or the folder
// itself replaced) gives the new names, and so does a folder changed within
// the last two seconds whatever its time says.
TEST(DevicePaths, NamesMatchedIgnoringCaseFollowTheFolder) {
    TempDevice device;
    // An hour back lies well outside the two seconds in which a folder's time is not relied on, so
    // names read at this time can be kept.
    time_t old = time(nullptr) - 3600;
    auto setTime = [&](const std::string& devicePath, time_t when) {
        // The first entry is the access time, left alone; the second is the modification time,
        // which a change of the folder's names also moves.
        timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, device.Host(devicePath).c_str(), times, 0), 0);
    };
    auto resolve = [] {
        std::optional<std::string> host = HostPath(u"\\dir\\tool.exe");
        return host ? host->substr(host->rfind('/') + 1) : std::string("none");
    };
    struct Case {
        const char* change;
        time_t folderTime; // 0: left as the change made it (now)
    };
    // The first folder time is one second off the kept one and still old, so only the difference
    // can give the change away. The second is the present, which falls within the two seconds.
    const Case cases[] = {{"a later time", old + 1}, {"just now", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::filesystem::remove_all(device.Host("\\Dir"));
        device.WriteFile("\\Dir\\Tool.exe", "x");
        setTime("\\Dir", old);
        EXPECT_EQ(resolve(), "Tool.exe");
        EXPECT_EQ(resolve(), "Tool.exe") << "from the kept names";
        // Renamed on the host, behind the device's file calls, so the folder itself has to show
        // the change.
        std::filesystem::rename(device.Host("\\Dir\\Tool.exe"), device.Host("\\Dir\\TOOL.EXE"));
        if (c.folderTime)
            setTime("\\Dir", c.folderTime);
        EXPECT_EQ(resolve(), "TOOL.EXE");
    }
    // The folder replaced by another of the same time.
    std::filesystem::rename(device.Host("\\Dir"), device.Host("\\Old"));
    device.WriteFile("\\Dir\\tOOL.exe", "x");
    // The new folder gets the very time the first one had when its names were read, so the time
    // alone cannot tell them apart.
    setTime("\\Dir", old);
    EXPECT_EQ(resolve(), "tOOL.exe");
    EXPECT_EQ(resolve(), "tOOL.exe");
}

// Folders met on the way are held open while they stand unchanged; a
// folder replaced under its name (renamed away and another made), replaced
// by a link leading out, or a folder of the exact spelling made beside a
// name matched ignoring case, is followed at once: whether the parent's
// time then shows the change, is set back to what it was, or the change
// happened inside a folder deeper down.
TEST(DevicePaths, FoldersHeldOpenFollowTheirParents) {
    TempDevice device;
    time_t old = time(nullptr) - 3600;
    auto setOld = [&](const std::string& devicePath) {
        timespec times[2] = {{0, UTIME_OMIT}, {old, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, device.Host(devicePath).c_str(), times, 0), 0);
    };
    auto inodeOf = [](const std::string& devicePath) -> uint64_t {
        std::optional<kv::device::FileIdentity> id =
            kv::device::IdentifyFile(U16(devicePath).c_str());
        return id ? id->inode : 0;
    };
    // The host's view of a path, by a plain stat that does not go through the device's lookup; the
    // results of inodeOf are held against it.
    auto hostInode = [&](const std::string& devicePath) -> uint64_t {
        struct stat st;
        return stat(device.Host(devicePath).c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
    };
    // Goes through both steps, HostPath and OpenHostFile, and reads up to 16 bytes. The files hold
    // one letter each, a, b or c, which tells the folders apart; an empty file or any failed step
    // gives "none".
    auto readHeld = [](const std::string& devicePath) {
        std::optional<std::string> host = HostPath(U16(devicePath).c_str());
        int fd = host ? kv::device::OpenHostFile(*host, O_RDONLY | O_CLOEXEC) : -1;
        char bytes[16] = {};
        ssize_t n = fd >= 0 ? read(fd, bytes, sizeof bytes) : -1;
        if (fd >= 0)
            close(fd);
        return n > 0 ? std::string(bytes, size_t(n)) : std::string("none");
    };
    // Four rounds: the changed folder stands in the root or in \Top, and its parent's time is left
    // as changed or set back.
    struct Case {
        const char* top; // the folder the changed folder stands in
        bool timeSetBack;
    } cases[] = {{"", false}, {"", true}, {"\\Top", false}, {"\\Top", true}};
    for (const Case& c : cases) {
        std::string top = c.top;
        SCOPED_TRACE(top + (c.timeSetBack ? ", its time set back" : ", its time as changed"));
        // The root itself is made anew for each round, so folders held from the round before are
        // out of date as well.
        std::filesystem::remove_all(device.Dir() + "/root");
        std::filesystem::create_directories(device.Dir() + "/root");
        std::string dir = top + "\\Dir", file = dir + "\\tool.exe";
        device.WriteFile(file, "a");
        auto settle = [&] {
            setOld(dir);
            if (!top.empty())
                setOld(top);
            setOld("\\");
        };
        settle();
        EXPECT_EQ(inodeOf(file), hostInode(file));
        EXPECT_EQ(inodeOf(file), hostInode(file)) << "through the folders held";
        EXPECT_EQ(readHeld(file), "a");
        // passwd does not exist here, yet the path maps, since a missing name keeps its spelling.
        // The same path must stop mapping once the folder leads to /etc.
        EXPECT_FALSE(HostPath(U16(dir + "\\passwd").c_str()) == std::nullopt);
        EXPECT_EQ(inodeOf(top + "\\DIR\\tool.exe"), hostInode(file)) << "ignoring case";
        auto after = [&] { // the parent's time as the change left it, or set back
            if (c.timeSetBack)
                setOld(top.empty() ? "\\" : top);
        };

        // The old folder lives on as Old with "a" in its file, so a descriptor still held on it
        // would go on working and give the wrong file without any error.
        std::filesystem::rename(device.Host(dir), device.Host(top + "\\Old"));
        device.WriteFile(file, "b");
        setOld(dir);
        after();
        EXPECT_EQ(inodeOf(file), hostInode(file)) << "the folder replaced";
        EXPECT_EQ(readHeld(file), "b") << "opened in the folder that stands now";
        EXPECT_NE(inodeOf(file), hostInode(top + "\\Old\\tool.exe"));

        // Dir and DIR now stand side by side. The spelling DIR was answered with Dir a moment ago,
        // and from here on must lead to the folder that matches it exactly.
        std::filesystem::create_directories(device.Host(top + "\\DIR"));
        device.WriteFile(top + "\\DIR\\tool.exe", "c");
        setOld(top + "\\DIR");
        after();
        EXPECT_EQ(inodeOf(top + "\\DIR\\tool.exe"), hostInode(top + "\\DIR\\tool.exe"))
            << "the exact spelling made";

        std::filesystem::remove_all(device.Host(dir));
        // Dir is now a link out while DIR with its tool.exe still stands. The exact name wins, so
        // the lookup is refused and does not fall back to DIR.
        ASSERT_EQ(symlink("/etc", device.Host(dir).c_str()), 0);
        after();
        EXPECT_EQ(HostPath(U16(dir + "\\passwd").c_str()), std::nullopt) << "a link leading out";
        EXPECT_EQ(inodeOf(file), 0u);
    }
}

TEST(DevicePaths, AreAtMost259Characters) {
    TempDevice device;
    // One backslash and 258 letters make 259 characters. HostPath only maps the path, so it does
    // not matter that the name is longer than the 255 bytes common Linux file systems allow.
    std::u16string longest = u"\\" + std::u16string(258, u'a');
    EXPECT_TRUE(HostPath(longest.c_str()).has_value());
    std::u16string tooLong = longest + u"a";
    EXPECT_FALSE(HostPath(tooLong.c_str()).has_value());
    EXPECT_EQ(_wfopen(tooLong.c_str(), u"wb"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(tooLong.c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST(DeviceFiles, OpenInBinaryModeOnTheHostFile) {
    TempDevice device;
    device.MakeFolder("\\Windows");
    FILE* f = _wfopen(u"\\windows\\korvane.dat", u"wb");
    ASSERT_NE(f, nullptr);
    // Mixes CR LF with a bare LF, so translation in either direction would change the bytes.
    std::fputs("a\r\nb\n", f);
    std::fclose(f);
    EXPECT_EQ(device.ReadFile("\\Windows\\korvane.dat"), "a\r\nb\n");
    // Another spelling must append to the same file; the read below finds a, CR, LF, b, LF and c,
    // six bytes.
    f = _wfopen(u"\\WINDOWS\\KORVANE.DAT", u"ab");
    ASSERT_NE(f, nullptr);
    std::fputs("c", f);
    std::fclose(f);
    f = _wfopen(u"\\Windows\\Korvane.dat", u"rb");
    ASSERT_NE(f, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 6u);
    std::fclose(f);
    EXPECT_STREQ(buffer, "a\r\nb\nc");

    // A missing last name is a file not found, a missing folder before it a path not found. A path
    // above the root is reported like a missing folder.
    struct Failure {
        const char16_t* path;
        const char16_t* mode;
        DWORD error;
    } failures[] = {
        {u"\\Windows\\missing.dat", u"rb", ERROR_FILE_NOT_FOUND},
        {u"\\NoFolder\\x.dat", u"wb", ERROR_PATH_NOT_FOUND},
        {u"\\Windows", u"rb", ERROR_ACCESS_DENIED},
        {u"\\Windows\\Korvane.dat", u"xb", ERROR_INVALID_PARAMETER},
        {u"\\..\\x", u"wb", ERROR_PATH_NOT_FOUND},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(kv::test::U8(c.path));
        SetLastError(0);
        EXPECT_EQ(_wfopen(c.path, c.mode), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(DeviceFiles, MoveReplacesAtomicallyOnlyWhenAsked) {
    TempDevice device;
    device.WriteFile("\\Windows\\Korvane.dat", "old");
    device.WriteFile("\\Windows\\Korvane.tmp", "new");
    // The target is found ignoring case, so the existing file blocks the move under a spelling
    // that is not on the host.
    EXPECT_FALSE(MoveFileExW(u"\\Windows\\Korvane.tmp", u"\\windows\\KORVANE.DAT", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(device.ReadFile("\\Windows\\Korvane.dat"), "old");
    EXPECT_TRUE(MoveFileExW(u"\\Windows\\Korvane.tmp", u"\\windows\\KORVANE.DAT",
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(device.ReadFile("\\Windows\\Korvane.dat"), "new");
    EXPECT_FALSE(device.Exists("\\Windows\\Korvane.tmp"));
    // A new name that differs only in case renames the entry.
    EXPECT_TRUE(MoveFileExW(u"\\Windows\\Korvane.dat", u"\\Windows\\KORVANE.dat", 0));
    EXPECT_TRUE(device.Exists("\\Windows\\KORVANE.dat"));
    EXPECT_FALSE(device.Exists("\\Windows\\Korvane.dat"));
    EXPECT_FALSE(MoveFileExW(u"\\Windows\\gone", u"\\Windows\\x", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFileExW(u"\\Windows\\KORVANE.dat", u"\\..\\x", MOVEFILE_REPLACE_EXISTING));
    // A folder moves, but never over an existing entry.
    device.MakeFolder("\\Folder");
    EXPECT_FALSE(MoveFileExW(u"\\Folder", u"\\Windows\\KORVANE.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(MoveFileExW(u"\\Folder", u"\\Windows\\Folder", 0));
}

TEST(DeviceFiles, CopyKeepsContentAndAttributesAndHonoursFailIfExists) {
    TempDevice device;
    device.WriteFile("\\a.txt", "content");
    device.SetHidden("\\a.txt");
    // TRUE asks the copy to fail if the target exists. \b.txt does not exist yet, so this one goes
    // through and brings the hidden attribute along.
    EXPECT_TRUE(CopyFileW(u"\\A.TXT", u"\\b.txt", TRUE));
    EXPECT_EQ(device.ReadFile("\\b.txt"), "content");
    EXPECT_EQ(GetFileAttributesW(u"\\b.txt") & FILE_ATTRIBUTE_HIDDEN,
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    device.WriteFile("\\a.txt", "changed");
    EXPECT_FALSE(CopyFileW(u"\\a.txt", u"\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFileW(u"\\a.txt", u"\\B.TXT", FALSE));
    EXPECT_EQ(device.ReadFile("\\b.txt"), "changed");
    // A copy onto itself has to be refused before the target is opened for writing, since
    // truncating it would empty the source.
    EXPECT_FALSE(CopyFileW(u"\\a.txt", u"\\a.txt", FALSE));
    EXPECT_EQ(device.ReadFile("\\a.txt"), "changed");
    EXPECT_FALSE(CopyFileW(u"\\missing", u"\\c.txt", FALSE));
    EXPECT_FALSE(device.Exists("\\c.txt"));
}

TEST(DeviceFiles, DeleteAndCreateFolder) {
    TempDevice device;
    device.WriteFile("\\Windows\\Korvane.dat", "x");
    EXPECT_TRUE(DeleteFileW(u"\\WINDOWS\\korvane.dat"));
    EXPECT_FALSE(device.Exists("\\Windows\\Korvane.dat"));
    EXPECT_FALSE(DeleteFileW(u"\\Windows\\Korvane.dat"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFileW(u"\\Windows"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    EXPECT_TRUE(CreateDirectoryW(u"\\Windows\\New", nullptr));
    EXPECT_FALSE(CreateDirectoryW(u"\\windows\\NEW", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(u"\\No\\Such", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(CreateDirectoryW(u"\\", nullptr));
}

TEST(DeviceFiles, AttributesHiddenAndReadOnly) {
    TempDevice device;
    // The hidden bit is kept in an extended attribute, so the test cannot run on a file system
    // without user.* ones.
    ASSERT_TRUE(kv::test::XattrSupported(device.Dir()))
        << kv::test::XattrMissingMessage(device.Dir());
    device.WriteFile("\\f.txt", "x");
    device.MakeFolder("\\Folder");
    EXPECT_EQ(GetFileAttributesW(u"\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"\\FOLDER"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(u"\\none"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(SetFileAttributesW(u"\\f.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(u"\\f.txt"),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    char stored[16] = {};
    // The value is the three characters 0x2 with no null; the zeroed buffer ends the string.
    // FILE_ATTRIBUTE_HIDDEN is 2, and the read-only bit is absent here because it lives in the
    // file's permissions, checked next.
    ASSERT_EQ(getxattr(device.Host("\\f.txt").c_str(), "user.DOSATTRIB", stored, sizeof stored), 3);
    EXPECT_STREQ(stored, "0x2");
    struct stat st;
    ASSERT_EQ(stat(device.Host("\\f.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    // A read-only file is neither written, replaced nor deleted.
    EXPECT_EQ(_wfopen(u"\\f.txt", u"wb"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(u"\\f.txt"));
    device.WriteFile("\\g.txt", "y");
    EXPECT_FALSE(MoveFileExW(u"\\g.txt", u"\\f.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(device.ReadFile("\\f.txt"), "x");

    EXPECT_TRUE(SetFileAttributesW(u"\\f.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    // With the hidden bit gone the attribute is removed, not stored as zero.
    EXPECT_LT(getxattr(device.Host("\\f.txt").c_str(), "user.DOSATTRIB", stored, sizeof stored), 0);
    EXPECT_TRUE(DeleteFileW(u"\\f.txt"));
    // Samba's and Wine's forms with other bits.
    ASSERT_EQ(setxattr(device.Host("\\g.txt").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
    // 0x22 is hidden (0x2) with archive (0x20); the second bit is read and not reported.
    EXPECT_EQ(GetFileAttributesW(u"\\g.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

// Every change between the four states of the two bits, each from a file
// made read-only by its owner first: a user.* attribute of a read-only file
// can be changed by its owner only while the file is writable.
TEST(DeviceFiles, AttributesChangeInEveryOrderForTheOwner) {
    TempDevice device;
    ASSERT_TRUE(kv::test::XattrSupported(device.Dir()))
        << kv::test::XattrMissingMessage(device.Dir());
    const DWORD kStates[] = {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY};
    for (DWORD from : kStates) {
        for (DWORD to : kStates) {
            device.WriteFile("\\f.txt", "x");
            // Starting read-only makes the step to from itself a change on a file without write
            // permission.
            ASSERT_TRUE(SetFileAttributesW(u"\\f.txt", FILE_ATTRIBUTE_READONLY));
            ASSERT_TRUE(SetFileAttributesW(u"\\f.txt", from)) << from;
            EXPECT_TRUE(SetFileAttributesW(u"\\f.txt", to)) << from << " to " << to;
            // For a file with neither bit this is FILE_ATTRIBUTE_NORMAL, not 0.
            EXPECT_EQ(GetFileAttributesW(u"\\f.txt"), to) << from << " to " << to;
            ASSERT_TRUE(SetFileAttributesW(u"\\f.txt", FILE_ATTRIBUTE_NORMAL));
            ASSERT_TRUE(DeleteFileW(u"\\f.txt"));
        }
    }
}
