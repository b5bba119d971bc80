// Replacing a file whole: the new contents or the old ones, never a mixture;
// taken names and links are never written through; leftovers of dead writers
// go, those of live ones stay; the fault seam fails the chosen step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_device.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/file_faults.h"
#include "win32/internal/replace_file.h"

using kv::device::FileStep;
using kv::test::TempDevice;

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file, so tests that
// care whether a name exists ask the file system instead.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream's destructor flushes and closes the file, so the bytes can be read back as soon as
// this returns. An existing file is emptied first and keeps its inode, which plain replacement
// would not do.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names in folder other than keep.
std::set<std::string> Names(const std::string& folder) {
    // Folders and links are listed like files, without descending into them. Comparing the whole
    // set is how the tests notice a temporary file left beside the target; the set's order makes
    // the result independent of the directory's.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The folder stands for \Windows of the device, whose tree begins at root. The outside file lies
// next to root, so it is out of the device's reach by path yet close enough to be hard linked into
// it.
class ReplaceFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An injected fault is not tied to one Replacement, so it would carry over into the next
        // test. Clearing on both sides also covers a test that an ASSERT ends early.
        kv::device::ClearFileFaults();
        folder = device.Dir() + "/root/Windows";
        std::filesystem::create_directories(folder);
        target = folder + "/Korvane.dat";
        outside = device.Dir() + "/outside.txt";
        Write(outside, "outside");
    }
    void TearDown() override { kv::device::ClearFileFaults(); }

    TempDevice device;
    std::string folder, target, outside;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
    // The old text is longer on purpose: overwriting in place without cutting the file would leave
    // its tail behind "new".
    Write(target, "old contents that are longer than the new");
    ASSERT_EQ(kv::device::ReplaceFileContents(target, "new", 3), 0);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Names(folder), std::set<std::string>{"Korvane.dat"});
    // A missing target is created.
    ASSERT_EQ(kv::device::ReplaceFileContents(folder + "/fresh", "x", 1), 0);
    EXPECT_EQ(Read(folder + "/fresh"), "x");
}

TEST_F(ReplaceFileTest, LinksOfTakenNamesAreNeverWrittenThrough) {
    Write(target, "old");
    // Both names have the form of a writer's temporary name: the target, ".tmp-", a number, a dash
    // and sixteen hex digits. One is a symbolic link and one a hard link, because opening either
    // for writing would reach the outside file.
    std::string symlinked = target + ".tmp-1-00000000000000aa";
    std::string hardLinked = target + ".tmp-2-00000000000000bb";
    ASSERT_EQ(symlink(outside.c_str(), symlinked.c_str()), 0);
    ASSERT_EQ(link(outside.c_str(), hardLinked.c_str()), 0);
    // The fixed names older writers used, as links out of the device.
    ASSERT_EQ(link(outside.c_str(), (target + ".tmp").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (device.Dir() + "/registry.reg.tmp").c_str()), 0);

    ASSERT_EQ(kv::device::ReplaceFileContents(target, "new", 3), 0);
    ASSERT_EQ(kv::device::ReplaceFileContents(device.Dir() + "/registry.reg", "reg", 3), 0);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Read(device.Dir() + "/registry.reg"), "reg");
    EXPECT_EQ(Read(outside), "outside");
    // Links of temporary names are leftovers: their names are gone, the file
    // they shared is not; links of the fixed names of older writers are left
    // alone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(hardLinked)));
    // symlink_status looks at the link itself. A plain exists follows it, so a link whose file had
    // vanished would pass for a link that was removed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(symlinked)));
    EXPECT_TRUE(std::filesystem::is_symlink(device.Dir() + "/registry.reg.tmp"));
    EXPECT_TRUE(std::filesystem::exists(target + ".tmp"));
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(ReplaceFileTest, LeftoversGoOnceTheirWriterIsGone) {
    std::string live = target + ".tmp-77-0000000000000001";
    std::string dead = target + ".tmp-78-0000000000000002";
    // This has the temporary form too, but with another target's name in front, so replacing
    // Korvane.dat must not touch it.
    std::string otherFile = folder + "/Other.dat.tmp-79-0000000000000003";
    Write(live, "being written");
    Write(dead, "left by a killed writer");
    Write(otherFile, "another target's");
    // A flock belongs to the open file description, not to the process. The lock held here
    // therefore conflicts with one tried through another open in this same process, and the test
    // can play the live writer without forking.
    int holder = open(live.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    ASSERT_EQ(kv::device::ReplaceFileContents(target, "new", 3), 0);
    EXPECT_EQ(Read(live), "being written");
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(otherFile));

    // Closing the only descriptor drops the lock, which turns the live file into a leftover for
    // the next replacement to remove.
    close(holder);
    ASSERT_EQ(kv::device::ReplaceFileContents(target, "newer", 5), 0);
    EXPECT_FALSE(std::filesystem::exists(live));
    EXPECT_EQ(Names(folder),
              (std::set<std::string>{"Korvane.dat", "Other.dat.tmp-79-0000000000000003"}));
}

TEST_F(ReplaceFileTest, FixedNameLeftoversOfOlderWritersGoWhenTheyArePlainFiles) {
    const std::string registry = device.Dir() + "/registry.reg";
    Write(target + ".tmp", "left by an older build");
    Write(registry + ".tmp", "left by an older build");
    // Not plain files of their own: a folder, and a file with a second name.
    std::string other = folder + "/Other.dat";
    std::filesystem::create_directory(other + ".tmp");
    Write(folder + "/Kept.dat.tmp", "kept");
    ASSERT_EQ(link((folder + "/Kept.dat.tmp").c_str(), (folder + "/second-name").c_str()), 0);

    ASSERT_EQ(kv::device::ReplaceFileContents(target, "new", 3), 0);
    ASSERT_EQ(kv::device::ReplaceFileContents(registry, "reg", 3), 0);
    ASSERT_EQ(kv::device::ReplaceFileContents(other, "other", 5), 0);
    ASSERT_EQ(kv::device::ReplaceFileContents(folder + "/Kept.dat", "k", 1), 0);
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(registry + ".tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(other + ".tmp"));
    EXPECT_EQ(Read(folder + "/Kept.dat.tmp"), "kept");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"Korvane.dat", "Other.dat", "Other.dat.tmp",
                                                    "Kept.dat", "Kept.dat.tmp", "second-name"}));
}

// Only the settings file and the registry had older writers of a fixed
// name: a plain file named like it beside any other target is the user's
// (a copy's target, korvane-dat's OUT) and stays.
TEST_F(ReplaceFileTest, FixedNamesOfOtherTargetsAreNotLeftovers) {
    // The leftover flag tells whether the ".tmp" file beside that name should go. "korvane.DAT"
    // shows that case does not matter, and "Korvane.dat.bak" that the whole name has to match, not
    // just its beginning.
    struct Case {
        const char* name;
        bool leftover;
    } cases[] = {{"Korvane.dat", true}, {"korvane.DAT", true}, {"registry.reg", true},
                 {"notes.txt", false},  {"out.json", false},   {"Korvane.dat.bak", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "/" + c.name;
        Write(path + ".tmp", "the user's own");
        ASSERT_EQ(kv::device::ReplaceFileContents(path, "new", 3), 0);
        EXPECT_EQ(Read(path), "new");
        EXPECT_EQ(std::filesystem::exists(path + ".tmp"), !c.leftover);
        std::filesystem::remove(path);
        // Removing a name that is already gone only returns false, so the same cleanup serves both
        // outcomes.
        std::filesystem::remove(path + ".tmp");
    }
    // The settings file's fixed name with a second name is not a leftover either.
    Write(target + ".tmp", "shared");
    ASSERT_EQ(link((target + ".tmp").c_str(), (folder + "/second-name").c_str()), 0);
    ASSERT_EQ(kv::device::ReplaceFileContents(target, "new", 3), 0);
    EXPECT_EQ(Read(target + ".tmp"), "shared");
}

TEST_F(ReplaceFileTest, AFaultOfAnyStepLeavesTheOldFileByteForByte) {
    // A fault reads step:occurrence:error, so "write:2:EFBIG" lets the first write pass and fails
    // the second with EFBIG. The error may also be a number: 122 is EDQUOT on Linux.
    struct Case {
        const char* fault;
        int error;
    };
    const Case cases[] = {
        {"write:1:ENOSPC", ENOSPC}, {"write:3:EIO", EIO},     {"sync:1:EIO", EIO},
        {"rename:1:EROFS", EROFS},  {"write:2:EFBIG", EFBIG}, {"write:1:122", EDQUOT},
    };
    std::string old(200000, 'o');
    Write(target, old);
    std::string fresh(300000, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(kv::device::InjectFileFault(c.fault));
        kv::device::Replacement file;
        ASSERT_EQ(kv::device::BeginReplacement(target, &file), 0);
        int error = 0;
        // The 300000 bytes go out in three chunks, at 0, 100000 and 200000, so that "write:3:EIO"
        // has a third write to hit. The loop stops at the first error, and for the sync and rename
        // faults it runs through and leaves the failure to the commit.
        for (size_t at = 0; at < fresh.size() && error == 0; at += 100000)
            error = kv::device::WriteReplacement(&file, fresh.data() + at, 100000);
        // A replacement ends in exactly one of the two calls. A commit that fails is not followed
        // by an abandon; the check of the names below shows that it removed its temporary file
        // itself.
        if (error == 0)
            error = kv::device::CommitReplacement(&file);
        else
            kv::device::AbandonReplacement(&file);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(file.replaced);
        EXPECT_EQ(Read(target), old);
        EXPECT_EQ(Names(folder), std::set<std::string>{"Korvane.dat"});
        kv::device::ClearFileFaults();
    }
    // The fault fired once: the next replacement goes through.
    ASSERT_EQ(kv::device::ReplaceFileContents(target, fresh.data(), fresh.size()), 0);
    EXPECT_EQ(Read(target), fresh);
}

TEST_F(ReplaceFileTest, AFailedFolderSyncAfterTheRenameSaysTheNewFileIsInPlace) {
    Write(target, "old");
    ASSERT_TRUE(kv::device::InjectFileFault("sync:2:EIO")); // the file's sync, then the folder's
    kv::device::Replacement file;
    ASSERT_EQ(kv::device::BeginReplacement(target, &file), 0);
    ASSERT_EQ(kv::device::WriteReplacement(&file, "new", 3), 0);
    // An error from the commit does not by itself mean that the old file is still there. Once the
    // rename is done the new contents are visible and only their durability is in doubt, so
    // callers have to look at replaced as well.
    EXPECT_EQ(kv::device::CommitReplacement(&file), EIO);
    EXPECT_TRUE(file.replaced);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Names(folder), std::set<std::string>{"Korvane.dat"});

    // The device stream says the same.
    ASSERT_TRUE(kv::device::InjectFileFault("sync:2:EIO"));
    FILE* stream = OpenReplacement(u"\\Windows\\Korvane.dat");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fwrite("newer", 1, 5, stream), 5u);
    // The flag starts as the opposite of what is expected, here and in the rename case below, so
    // the check passes only if the close really sets it.
    BOOL replaced = FALSE;
    EXPECT_FALSE(CloseReplacement(stream, TRUE, &replaced));
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(Read(target), "newer");
    // Any other failure leaves it FALSE.
    ASSERT_TRUE(kv::device::InjectFileFault("rename:1:EROFS"));
    stream = OpenReplacement(u"\\Windows\\Korvane.dat");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fwrite("newest", 1, 6, stream), 6u);
    replaced = TRUE;
    EXPECT_FALSE(CloseReplacement(stream, TRUE, &replaced));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(Read(target), "newer");
}

TEST(FileFaultText, BadTextsAreRefused) {
    // A valid text has a known step, an occurrence of at least 1 and an error that is a known name
    // or a nonzero number. "write:1:0" is refused because error 0 would mean success.
    for (const char* text : {"", "write", "write:1", "write:0:EIO", "write:x:EIO", "flush:1:EIO",
                             "write:1:ENOTANERROR", "write:1:", "write:-2:EIO", "write:1:0"}) {
        EXPECT_FALSE(kv::device::InjectFileFault(std::string(text))) << text;
    }
    // This test has no fixture to clear up after it, so a text accepted by mistake would otherwise
    // stay armed for later tests.
    kv::device::ClearFileFaults();
}

TEST_F(ReplaceFileTest, DeviceStreamsReplaceOnCommitOnly) {
    device.WriteFile("\\Windows\\Korvane.dat", "old");
    FILE* f = OpenReplacement(u"\\windows\\KORVANE.DAT");
    ASSERT_NE(f, nullptr);
    std::fputs("dropped", f);
    // Dropping the new contents is a success, not a failure: the close returns TRUE although the
    // target keeps its old bytes.
    EXPECT_TRUE(CloseReplacement(f, FALSE));
    EXPECT_EQ(Read(target), "old");

    f = OpenReplacement(u"\\Windows\\Korvane.dat");
    ASSERT_NE(f, nullptr);
    std::fputs("kept", f);
    EXPECT_TRUE(CloseReplacement(f, TRUE));
    EXPECT_EQ(Read(target), "kept");
    EXPECT_EQ(Names(folder), std::set<std::string>{"Korvane.dat"});

    // A failing write is reported by the commit, with its reason.
    ASSERT_TRUE(kv::device::InjectFileFault("write:1:ENOSPC"));
    f = OpenReplacement(u"\\Windows\\Korvane.dat");
    ASSERT_NE(f, nullptr);
    std::fputs("lost", f);
    EXPECT_FALSE(CloseReplacement(f, TRUE));
    // The reason is given twice, as errno and as the matching Win32 code. Both are checked before
    // the file is read again, since later calls may overwrite them.
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(Read(target), "kept");

    // No folder, or a read-only target: nothing to write to.
    EXPECT_EQ(OpenReplacement(u"\\Missing\\file"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // A rename needs write permission on the folder only, so it would replace a read-only file
    // without complaint. The refusal has to come from a check of the target itself, made when the
    // stream is opened.
    chmod(target.c_str(), 0444);
    EXPECT_EQ(OpenReplacement(u"\\Windows\\Korvane.dat"), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Names(folder), std::set<std::string>{"Korvane.dat"});
}

// Writers in processes of their own replace one file over and over while a
// reader watches it: every read is one writer's whole file.
TEST_F(ReplaceFileTest, WritersAtOnceLeaveExactlyOneWritersFile) {
    const int kWriters = 4;
    const int kRounds = 40;
    // Each writer has its own letter and length: 65536 bytes of 'a', 66535 of 'b', 67534 of 'c'
    // and 68533 of 'd'. A mixture of two files or a file cut short therefore equals none of them.
    std::vector<std::string> contents;
    for (int w = 0; w < kWriters; ++w)
        contents.push_back(std::string(64 * 1024 + w * 999, static_cast<char>('a' + w)));
    // The file exists before the first fork, so the reader never has an excuse for finding it
    // missing; an empty read counts as mixed.
    Write(target, contents[0]);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int r = 0; r < kRounds; ++r) {
                if (kv::device::ReplaceFileContents(target, contents[w].data(),
                                                    contents[w].size()) != 0)
                    _exit(1);
            }
            // The child leaves by _exit, because returning would run the fixture's teardown and
            // the rest of the test program a second time, in the child.
            _exit(0);
        }
        children.push_back(child);
    }
    int reads = 0, mixed = 0, failed = 0;
    for (size_t left = children.size(); left > 0; ++reads) {
        std::string seen = Read(target);
        if (std::find(contents.begin(), contents.end(), seen) == contents.end())
            ++mixed;
        int status = 0;
        // WNOHANG makes waitpid return 0 while no further child has ended, so the parent goes back
        // to reading instead of blocking. A child killed by a signal counts as failed, like one
        // that exits with 1.
        while (left > 0 && waitpid(-1, &status, WNOHANG) > 0) {
            --left;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++failed;
        }
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(mixed, 0) << reads << " reads";
    // Which writer comes last is not fixed, so any one of the four contents is right.
    EXPECT_NE(std::find(contents.begin(), contents.end(), Read(target)), contents.end());
    EXPECT_EQ(Names(folder), std::set<std::string>{"Korvane.dat"});
}

} // namespace

// A save keeps what the user set up: the old file's permissions; a
// read-only file, a FIFO or a folder is refused and left as it was; a link
// that leads inside is written through (its target replaced in its own
// folder, the link kept), one leading out is refused. Both by host path
// (beneath the target's folder) and by device path (beneath the root).
TEST_F(ReplaceFileTest, SavesKeepWhatTheUserSetUp) {
    std::filesystem::create_directories(device.Dir() + "/root/Data");
    std::string data = device.Dir() + "/root/Data/real.dat";
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int error;           // 0: replaced
        const char* written; // the file that then holds "new"
        mode_t mode;         // its permissions afterwards
    } cases[] = {
        {"0600 kept", [&] { Write(target, "old"), chmod(target.c_str(), 0600); }, 0, "", 0600},
        {"0640 kept", [&] { Write(target, "old"), chmod(target.c_str(), 0640); }, 0, "", 0640},
        {"0755 kept", [&] { Write(target, "old"), chmod(target.c_str(), 0755); }, 0, "", 0755},
        {"read-only refused", [&] { Write(target, "old"), chmod(target.c_str(), 0444); }, EACCES,
         nullptr, 0444},
        {"FIFO refused", [&] { mkfifo(target.c_str(), 0644); }, kv::device::kNotRegularFile,
         nullptr, 0644},
        {"folder refused", [&] { mkdir(target.c_str(), 0755); }, EISDIR, nullptr, 0755},
        {"link beside followed",
         [&] {
             Write(folder + "/real.dat", "old"), chmod((folder + "/real.dat").c_str(), 0640);
             EXPECT_EQ(symlink("real.dat", target.c_str()), 0);
         },
         0, "/root/Windows/real.dat", 0640},
        {"link out refused", [&] { EXPECT_EQ(symlink(outside.c_str(), target.c_str()), 0); },
         kv::device::kLeadsOutside, nullptr, 0},
        {"link up and out refused",
         [&] { EXPECT_EQ(symlink("../../outside.txt", target.c_str()), 0); },
         kv::device::kLeadsOutside, nullptr, 0},
    };
    for (bool byDevicePath : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byDevicePath ? " (device path)" : " (host path)"));
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            c.setUp();
            struct stat before {};
            lstat(target.c_str(), &before);
            int error = 0;
            if (byDevicePath) {
                FILE* f = OpenReplacement(u"\\Windows\\Korvane.dat");
                error = f ? 0 : errno;
                if (f) {
                    std::fputs("new", f);
                    EXPECT_TRUE(CloseReplacement(f, TRUE));
                }
            } else {
                error = kv::device::ReplaceFileContents(target, "new", 3);
            }
            EXPECT_EQ(error, c.error) << kv::device::FileErrorText(error);
            struct stat after {};
            lstat(target.c_str(), &after);
            if (c.written == nullptr) {
                EXPECT_EQ(after.st_mode, before.st_mode) << "left as it was";
                EXPECT_EQ(after.st_ino, before.st_ino);
            } else {
                std::string written = *c.written ? device.Dir() + c.written : target;
                EXPECT_EQ(Read(written), "new");
                struct stat st {};
                ASSERT_EQ(stat(written.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, c.mode);
                if (*c.written) {
                    EXPECT_TRUE(S_ISLNK(after.st_mode)) << "the link stays a link";
                }
            }
            EXPECT_EQ(Read(outside), "outside");
        }
    }
    // A link to another folder of the device: beneath the root it is
    // followed, beneath the target's folder (a host path) it leads out.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Write(data, "old");
    ASSERT_EQ(symlink("../Data/real.dat", target.c_str()), 0);
    EXPECT_EQ(kv::device::ReplaceFileContents(target, "new", 3), kv::device::kLeadsOutside);
    FILE* f = OpenReplacement(u"\\Windows\\Korvane.dat");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    EXPECT_TRUE(CloseReplacement(f, TRUE));
    EXPECT_EQ(Read(data), "new");
    EXPECT_EQ(Names(device.Dir() + "/root/Data"), std::set<std::string>{"real.dat"});
}
