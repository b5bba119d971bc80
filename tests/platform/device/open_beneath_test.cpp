// Opening beneath a held folder: what stays inside opens, what leads out
// never does, through the kernel's resolution and through the walk that
// stands in for it alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "tests/support/temp_device.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/internal/device_open.h"

using kv::device::Confinement;
using kv::device::DevicePlace;
using kv::device::DeviceRoot;
using kv::device::OpenBeneath;
using kv::device::PathEnd;
using kv::device::ResolveBeneath;
using kv::test::TempDevice;

namespace {

// Runs each TEST_P of the suite once with the kernel's resolution and once with the walk, chosen
// by the parameter before the test body starts.
class KernelResolution : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { kv::device::UseKernelResolution(GetParam()); }
    // The choice outlives the test, so it goes back to the kernel's resolution whichever way the
    // test ran.
    void TearDown() override { kv::device::UseKernelResolution(true); }
};

// Takes over fd and closes it. A read error ends the loop as the end of the file does, and what
// was read so far is returned.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(fd);
    return text;
}

} // namespace

TEST_P(KernelResolution, OpensWhatStaysInsideAndNothingThatLeadsOut) {
    TempDevice device;
    device.WriteFile("\\Windows\\calc.exe", "inside");
    device.WriteFile("\\Programs\\notes.exe", "notes");
    std::string outside = device.Dir() + "/outside.txt";
    { std::ofstream(outside) << "outside"; }
    // The absolute link below must name the root as it really stands, so links in the path of the
    // temporary folder are resolved first.
    char real[PATH_MAX];
    ASSERT_NE(realpath((device.Dir() + "/root").c_str(), real), nullptr);
    auto link = [&](const std::string& to, const std::string& at) {
        ASSERT_EQ(symlink(to.c_str(), device.Host(at).c_str()), 0) << at;
    };
    link("../Programs/notes.exe", "\\Windows\\up.exe");
    link(std::string(real) + "/Programs/notes.exe", "\\Windows\\absolute.exe");
    link(outside, "\\Windows\\out.exe");
    // From \Windows the first ".." is the root and the second the folder that holds outside.txt.
    // The target exists, so a refusal comes from the confinement and not from a missing file.
    link("../../outside.txt", "\\Windows\\climb.exe");
    link("/dev/zero", "\\Windows\\zero.ico");
    link("/proc/self/fd/0", "\\Windows\\magic");
    link("loop2", "\\Windows\\loop1");
    link("loop1", "\\Windows\\loop2");
    // Gives a path whose ".." must be taken after the link: Programs/win/.. is the root, being the
    // folder above Windows, and Programs/notes.exe is found from there. Striking out "win/.." as
    // text would look for Programs/Programs/notes.exe, which does not exist.
    link("../Windows", "\\Programs\\win");

    struct Case {
        const char* relative;
        const char* contents; // nullptr: refused with error
        int error;
    } cases[] = {
        {"Windows/calc.exe", "inside", 0},
        {"Windows/up.exe", "notes", 0},
        {"Windows/absolute.exe", "notes", 0},
        {"Programs/win/calc.exe", "inside", 0},
        {"Programs/win/../Programs/notes.exe", "notes", 0},
        {"Windows/out.exe", nullptr, EXDEV},
        {"Windows/climb.exe", nullptr, EXDEV},
        {"Windows/zero.ico", nullptr, EXDEV},
        {"Windows/magic", nullptr, EXDEV},
        {"../outside.txt", nullptr, EXDEV},
        {"Windows/../../outside.txt", nullptr, EXDEV},
        {"Windows/loop1", nullptr, ELOOP},
        {"Windows/missing", nullptr, ENOENT},
    };
    Confinement root = DeviceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        int fd = OpenBeneath(root, c.relative, O_RDONLY | O_NONBLOCK);
        if (c.contents) {
            ASSERT_GE(fd, 0) << strerror(errno);
            EXPECT_EQ(ReadAll(fd), c.contents);
        } else {
            EXPECT_LT(fd, 0);
            if (fd >= 0)
                close(fd);
            // errno is still the one OpenBeneath left, as close runs only for a descriptor that
            // should not be there.
            EXPECT_EQ(errno, c.error) << strerror(errno);
        }
    }
}

// A path's end through links is the folder that holds the file they lead to.
TEST_P(KernelResolution, APathEndIsTheFolderOfWhatItsLinksLeadTo) {
    TempDevice device;
    device.WriteFile("\\Programs\\notes.exe", "notes");
    ASSERT_EQ(symlink("Programs/notes.exe", device.Host("\\Notes").c_str()), 0);
    ASSERT_EQ(mkdir(device.Host("\\Links").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../Programs", device.Host("\\Links\\p").c_str()), 0);
    // Two links in a row: new leads to p/new.txt, and p leads to Programs. No new.txt is made, so
    // only its folder can be found.
    ASSERT_EQ(symlink("p/new.txt", device.Host("\\Links\\new").c_str()), 0);
    Confinement root = DeviceRoot();
    struct stat programs;
    ASSERT_EQ(stat(device.Host("\\Programs").c_str(), &programs), 0);
    // Asks the held descriptor and not a path, so the inode is that of the folder actually
    // resolved. A failed fstat leaves 0, which does not match Programs.
    auto folderOf = [](const PathEnd& end) {
        struct stat st {};
        fstat(end.folder->fd, &st);
        return st.st_ino;
    };
    struct Case {
        const char* relative;
        bool followLast;
        const char* name;
        bool inPrograms;
    } cases[] = {
        {"Notes", true, "notes.exe", true},
        {"Notes", false, "Notes", false},
        {"Links/new", true, "new.txt", true}, // a link to a file not made yet
        {"Links/p/notes.exe", true, "notes.exe", true},
        {"Links/p", true, "Programs", false}, // in the root
        {"Links/p/..", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        PathEnd end;
        ASSERT_EQ(ResolveBeneath(root, c.relative, c.followLast, &end), 0);
        EXPECT_EQ(end.name, c.name);
        EXPECT_EQ(folderOf(end) == programs.st_ino, c.inPrograms);
    }
    PathEnd end;
    // p leads to Programs, the first ".." to the root, and the second would leave it. The error is
    // the return value here, where OpenBeneath puts it in errno.
    EXPECT_EQ(ResolveBeneath(root, "Links/p/../../..", true, &end), EXDEV);
}

INSTANTIATE_TEST_SUITE_P(OpenBeneath, KernelResolution, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Kernel" : "Walk"; });

// A folder swapped, over and over, with a link to a folder outside while
// it is listed, and while files in it are deleted, written and moved:
// nothing outside is ever listed or touched.
TEST(OpenBeneathRaces, AFolderSwappedForALinkOutLeadsNowhereOutside) {
    TempDevice device;
    std::string outside = device.Dir() + "/outside";
    std::filesystem::create_directories(outside);
    // a.txt has the name used inside, so a delete, write or move that went through the link would
    // change it; secret.txt stands only outside, so listing it once proves a leak.
    auto plant = [&] {
        for (const char* name : {"a.txt", "secret.txt"})
            std::ofstream(outside + "/" + name) << "outside";
    };
    plant();
    device.WriteFile("\\Docs\\a.txt", "inside");
    std::string docs = device.Host("\\Docs"), swap = device.Host("\\Swap");
    ASSERT_EQ(symlink(outside.c_str(), swap.c_str()), 0);
    pid_t swapper = fork();
    // The child swaps the two names in one step until it is killed, so both names exist at every
    // moment. It must not return from here, or it would run the rest of the test too.
    if (swapper == 0)
        for (;;)
            renameat2(AT_FDCWD, docs.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
    int listedOutside = 0, inside = 0;
    // Calls in this loop may fail whenever the link stands at \Docs, so their results are not
    // checked one by one.
    for (int i = 0; i < 3000; ++i) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(u"\\Docs\\*", &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                listedOutside += std::u16string(found.cFileName) == u"secret.txt";
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        DeleteFileW(u"\\Docs\\a.txt");
        if (FILE* f = _wfopen(u"\\Docs\\a.txt", u"wb")) {
            std::fputs("written", f);
            std::fclose(f);
        }
        MoveFileExW(u"\\Docs\\a.txt", u"\\Docs\\b.txt", 0);
        MoveFileExW(u"\\Docs\\b.txt", u"\\Docs\\a.txt", 0);
        inside +=
            std::filesystem::exists(docs + "/a.txt") || std::filesystem::exists(swap + "/a.txt");
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(listedOutside, 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(outside))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "secret.txt"}));
    std::ifstream in(outside + "/a.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A write through the link would have left "written" here.
    EXPECT_EQ(text, "outside");
    EXPECT_GT(inside, 0) << "the device's own folder was reached between the swaps";
}
