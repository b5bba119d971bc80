// Files changed under running programs in ways that keep their size and
// times: a program rewritten in place with its times restored (as cp -p,
// rsync -t and restoring a backup do), one deleted and made again on the
// same inode, a name whose case changed in a folder whose time was set
// back. The running editor's next refresh and the Today screen's next
// reload show each file as it now is.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/reliability/program_processes.h"
#include "tests/support/headless/dump_reader.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_device.h"
#include "win32.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace kv::test {
namespace {

const uint32_t kOld = 0xFFC03070; // what the programs show first
const uint32_t kNew = 0xFF30A0C0; // what they show once changed

Bytes Program(uint32_t colour) {
    return PeFile(
        {{100, {{SolidPixmap(16, 16, colour), 24}, {SolidPixmap(32, 32, colour), 24}}, u""}});
}

timespec Times(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim;
}

void SetTimes(const std::string& path, const timespec& t) {
    timespec times[2] = {t, t};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

ino_t Inode(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_ino;
}

// The pixels of colour argb in the part r of a PNG file.
int PixelsOf(const std::string& png, const json& r, uint32_t argb) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    int count = 0;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
        for (int y = std::max(0, r[1].get<int>()); y < std::min(height, r[3].get<int>()); ++y)
            for (int x = std::max(0, r[0].get<int>()); x < std::min(width, r[2].get<int>()); ++x) {
                uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                count += (p | 0xFF000000) == argb;
            }
    }
    cairo_surface_destroy(s);
    return count;
}

// Whether an icon shows old or new in part r of a shot: "old", "new",
// "neither" (another picture, the missing file's icon), "both".
std::string Shows(const std::string& png, const json& r) {
    bool old = PixelsOf(png, r, kOld) > 20, now = PixelsOf(png, r, kNew) > 20;
    return old && now ? "both" : old ? "old" : now ? "new" : "neither";
}

// Lets a program held at hold go on once it is there and change() has run.
bool ReleaseHoldAfter(const std::string& hold, pid_t pid, const std::function<void()>& change) {
    int fd = OpenHoldEarly(hold);
    if (fd < 0)
        return false;
    bool held = WaitUntilHeld(fd, 30s);
    if (held)
        change();
    bool released = held && DrainHold(fd, pid, 30s);
    close(fd);
    return released;
}

// A device whose one group holds a shortcut to each program below, the
// programs settled (times and change times more than two seconds old), as
// a device is that the programs then meet.
class ChangedFiles : public testing::Test {
  protected:
    // Device path as the shortcut spells it, host name of the file.
    struct Program {
        const char* shortcutPath;
        const char* hostName;
    };
    static constexpr Program kPrograms[] = {
        {"\\Windows\\inplace.exe", "inplace.exe"}, // rewritten, times restored
        {"\\Windows\\reused.exe", "reused.exe"},   // deleted and made again on its inode
        {"\\Windows\\CALC.EXE", "calc.exe"},       // renamed away; Calc.Exe made
    };

    void SetUp() override {
        ResetLauncherConfig();
        LauncherConfig.Language = 0;
        ASSERT_EQ(ReplaceShortcutList(0, int(std::size(kPrograms))), 1);
        for (size_t i = 0; i < std::size(kPrograms); ++i) {
            ShortcutItem& item = LauncherConfig.Items[0][i];
            item.Name = U16("P" + std::to_string(i)).c_str();
            item.FilePath = U16(kPrograms[i].shortcutPath).c_str();
        }
        device_.MakeFolder("\\Windows");
        ASSERT_EQ(SaveSettingsFile(), 1);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Korvane",
                                  0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        timespec hourAgo{time(nullptr) - 3600, 0};
        for (const Program& p : kPrograms) {
            WriteHostFile(Windows(p.hostName), kv::test::Program(kOld));
            SetTimes(Windows(p.hostName), hourAgo);
        }
        SetTimes(Windows(""), hourAgo);
        std::this_thread::sleep_for(2100ms); // the change times settle
    }

    std::string Windows(const std::string& name) const {
        return device_.Dir() + "/root/Windows" + (name.empty() ? "" : "/" + name);
    }

    // The changes, made while the programs run.
    void ChangeThePrograms() {
        timespec folderWas = Times(Windows(""));
        // Rewritten in place with other bytes of the same size, times put back.
        std::string inplace = Windows("inplace.exe");
        timespec was = Times(inplace);
        Bytes blue = kv::test::Program(kNew);
        {
            std::fstream out(inplace, std::ios::binary | std::ios::in | std::ios::out);
            out.write(reinterpret_cast<const char*>(blue.data()), std::streamsize(blue.size()));
        }
        SetTimes(inplace, was);

        // Deleted and made again, with its old size and times, on its old
        // inode (the file system hands a freed inode out again soon).
        std::string reused = Windows("reused.exe");
        was = Times(reused);
        ino_t inode = Inode(reused);
        std::vector<std::string> aside;
        ASSERT_EQ(unlink(reused.c_str()), 0);
        for (int tries = 0;; ++tries) {
            WriteHostFile(reused, blue);
            if (Inode(reused) == inode || tries == 200)
                break;
            aside.push_back(reused + "-" + std::to_string(tries));
            ASSERT_EQ(rename(reused.c_str(), aside.back().c_str()), 0);
        }
        for (const std::string& name : aside)
            unlink(name.c_str());
        reusedInode_ = Inode(reused) == inode;
        SetTimes(reused, was);

        // Renamed away, the name made again in other case; the folder's time
        // put back to what it was before all of these.
        ASSERT_EQ(rename(Windows("calc.exe").c_str(), Windows("old-calc.bak").c_str()), 0);
        WriteHostFile(Windows("Calc.Exe"), blue);
        SetTimes(Windows(""), folderWas);
    }

    TempDevice device_;
    ScratchFolder scratch_;
    bool reusedInode_ = false;
};

TEST_F(ChangedFiles, TheRunningEditorShowsTheNewFilesAtItsNextRefresh) {
    std::string hold = scratch_ / "hold", before = scratch_ / "before.png",
                after = scratch_ / "after.png", dump = scratch_ / "rows.json";
    MakeHold(hold);
    // A copying paste of every row refreshes the icons of all of them.
    Spit(scratch_ / "steps", "dump " + dump + "\nshot " + before + "\ndump " + hold +
                                 "\ntap 1036\ntap 1010\ntap 1011\nshot " + after + "\ntap 2\n");
    pid_t editor =
        StartProgram({"--device", device_.Dir(), "--script", scratch_ / "steps"}, scratch_ / "err");
    ASSERT_TRUE(ReleaseHoldAfter(hold, editor, [&] { ChangeThePrograms(); }));
    int code = WaitForExit(editor, 30s);
    if (code == -1)
        KillAndReap(editor);
    EXPECT_EQ(code, 0) << Slurp(scratch_ / "err");

    json list = VisibleWindow(json::parse(Slurp(dump), nullptr, false), "SysListView32", 1000);
    ASSERT_FALSE(list.is_null());
    // Row i's icon: the row's band at the list's left (below the header).
    const int rowHeight = 32, headerHeight = 36;
    for (size_t i = 0; i < std::size(kPrograms); ++i) {
        SCOPED_TRACE(kPrograms[i].shortcutPath);
        int left = list["rect"][0].get<int>(),
            top = list["rect"][1].get<int>() + 1 + headerHeight + rowHeight * int(i);
        json band = json::array({left, top, left + 48, top + rowHeight});
        EXPECT_EQ(Shows(before, band), "old");
        EXPECT_EQ(Shows(after, band), "new");
    }
    if (!reusedInode_) // another process took the inode: a new one is the weaker case
        std::printf("note: reused.exe was made again on a new inode\n");
}

TEST_F(ChangedFiles, TheTodayScreenShowsTheNewFilesAfterAReload) {
    std::string before = scratch_ / "before.png", after = scratch_ / "after.png",
                dump = scratch_ / "today.json";
    Spit(scratch_ / "today",
         "shot " + before + "\ndump " + dump + "\nawait-broadcast 30\nshot " + after + "\n");
    pid_t today = StartProgram({"--device", device_.Dir(), "--script", scratch_ / "today"},
                               scratch_ / "today-err", nullptr, KORVANE_TODAY);
    json launcher;
    for (int i = 0; i < 2000 && launcher.is_null(); ++i) {
        for (const json& w : AllWindows(json::parse(Slurp(dump), nullptr, false)))
            if (w.contains("launcher"))
                launcher = w["launcher"];
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_FALSE(launcher.is_null());
    ChangeThePrograms();
    // The editor's Cancel still makes the Today screen reload.
    Spit(scratch_ / "editor", "tap 2\n");
    pid_t editor = StartProgram({"--device", device_.Dir(), "--script", scratch_ / "editor"},
                                scratch_ / "editor-err");
    EXPECT_EQ(WaitForExit(editor, 30s), 0) << Slurp(scratch_ / "editor-err");
    int code = WaitForExit(today, 40s);
    if (code == -1)
        KillAndReap(today);
    EXPECT_EQ(code, 0) << Slurp(scratch_ / "today-err");

    ASSERT_EQ(launcher["icons"].size(), std::size(kPrograms));
    for (size_t i = 0; i < std::size(kPrograms); ++i) {
        SCOPED_TRACE(kPrograms[i].shortcutPath);
        const json& r = launcher["icons"][i]["rect"];
        EXPECT_EQ(Shows(before, r), "old");
        EXPECT_EQ(Shows(after, r), "new");
    }
    if (!reusedInode_) // another process took the inode: a new one is the weaker case
        std::printf("note: reused.exe was made again on a new inode\n");
}

} // namespace
} // namespace kv::test
