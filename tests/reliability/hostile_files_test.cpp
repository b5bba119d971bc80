// A device folder from a stranger, met by the real programs: FIFOs and
// links to devices where files are read; names swapped for links leading
// out of the device while the programs open and replace them; and saves
// over files the user set up (their permissions, read-only files, links).
// Nothing outside the device is ever opened or written, no program hangs,
// and what cannot be read or written is said.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>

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

const uint32_t kInside = 0xFFC03070;  // the device's program
const uint32_t kOutside = 0xFF30A0C0; // the file outside, which must never show

Bytes Program(uint32_t colour) {
    return PeFile(
        {{100, {{SolidPixmap(16, 16, colour), 24}, {SolidPixmap(32, 32, colour), 24}}, u""}});
}

// The pixels of part band (left, top, right, bottom) of a shot near colour
// in hue: a selected row tints its icon.
int PixelsLike(const std::string& png, const int band[4], uint32_t colour) {
    auto red = [](uint32_t p) { return int(p >> 16 & 0xFF); };
    auto green = [](uint32_t p) { return int(p >> 8 & 0xFF); };
    bool reddish = red(colour) > green(colour);
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    int count = 0;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
        for (int y = std::max(0, band[1]); y < std::min(height, band[3]); ++y)
            for (int x = std::max(0, band[0]); x < std::min(width, band[2]); ++x) {
                uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                count += reddish ? red(p) > 150 && green(p) < 90 : green(p) > 120 && red(p) < 100;
            }
    }
    cairo_surface_destroy(s);
    return count;
}

// The exit value of a program run to its end within the deadline, or -1
// (then killed) when it hung.
int Finish(pid_t pid, std::chrono::milliseconds within = 20s) {
    int code = WaitForExit(pid, within);
    if (code == -1)
        KillAndReap(pid);
    return code;
}

// Swaps two names back and forth (RENAME_EXCHANGE) in a process of its own
// until stopped.
class Swapper {
  public:
    Swapper(const std::string& a, const std::string& b) {
        pid_ = fork();
        if (pid_ == 0) {
            for (;;)
                renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
        }
    }
    ~Swapper() { Stop(); }
    void Stop() {
        if (pid_ > 0)
            KillAndReap(pid_);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

// Opens of files in a folder, counted by inotify (the test itself opens
// none; the queue holds 16,384 events by default).
class OpenCounter {
  public:
    explicit OpenCounter(const std::string& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(fd_, 0);
        // Closes watched too, so that successive opens are not merged into one event.
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE), 0) << folder;
    }
    ~OpenCounter() { close(fd_); }
    int Count() {
        alignas(inotify_event) char buffer[65536];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                count_ += (e->mask & IN_OPEN) != 0;
                p += sizeof *e + e->len;
            }
        }
        return count_;
    }

  private:
    int fd_ = -1;
    int count_ = 0;
};

class HostileFiles : public testing::Test {
  protected:
    void SetUp() override {
        ResetLauncherConfig();
        LauncherConfig.Language = 0;
        device_.MakeFolder("\\Windows");
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Korvane",
                                  0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Group 0 holds count shortcuts to file (icon iconPath); saved.
    void SaveShortcuts(const std::string& file, int count, const std::string& iconPath = "") {
        ASSERT_EQ(ReplaceShortcutList(0, count), 1);
        for (int i = 0; i < count; ++i) {
            LauncherConfig.Items[0][i].Name = U16("S" + std::to_string(i)).c_str();
            LauncherConfig.Items[0][i].FilePath = U16(file).c_str();
            LauncherConfig.Items[0][i].IconPath = U16(iconPath).c_str();
        }
        ASSERT_EQ(SaveSettingsFile(), 1);
    }

    std::string Host(const std::string& devicePath) const { return device_.Host(devicePath); }

    // Runs a program on the device with steps; its exit value (-1: hung).
    int Run(const char* program, const std::string& steps, std::string* err = nullptr) {
        Spit(scratch_ / "steps", steps);
        int code = Finish(StartProgram({"--device", device_.Dir(), "--script", scratch_ / "steps"},
                                       scratch_ / "err", nullptr, program));
        if (err)
            *err = Slurp(scratch_ / "err");
        return code;
    }

    TempDevice device_;
    ScratchFolder scratch_;
};

// A FIFO, or a link to /dev/zero, where a program reads a file: the settings
// file, a shortcut's program, its shortcut file, its bitmap. No program
// hangs; the editor's OK says why the settings file cannot be written;
// korvane-dat show says "not a regular file".
TEST_F(HostileFiles, FifosAndDevicesWhereFilesAreReadHangNothing) {
    struct Case {
        const char* what;
        const char* hostile; // device path made a FIFO or link
        bool fifo;           // else a link to /dev/zero
        const char* file;    // the shortcuts' file
        const char* iconPath;
    } cases[] = {
        {"settings file", "\\Windows\\Korvane.dat", true, "\\Windows\\calc.exe", ""},
        {"settings file", "\\Windows\\Korvane.dat", false, "\\Windows\\calc.exe", ""},
        {"program", "\\Windows\\calc.exe", true, "\\Windows\\calc.exe", ""},
        {"program", "\\Windows\\calc.exe", false, "\\Windows\\calc.exe", ""},
        {"shortcut file", "\\Windows\\calc.lnk", true, "\\Windows\\calc.lnk", ""},
        {"bitmap", "\\Windows\\icon.bmp", true, "\\Windows\\calc.exe", "\\Windows\\icon.bmp"},
        {"bitmap", "\\Windows\\icon.bmp", false, "\\Windows\\calc.exe", "\\Windows\\icon.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.fifo ? " as a FIFO" : " as a link to /dev/zero"));
        std::filesystem::remove_all(Host("\\Windows"));
        device_.MakeFolder("\\Windows");
        SaveShortcuts(c.file, 3, c.iconPath);
        std::string hostile = Host(c.hostile);
        unlink(hostile.c_str());
        ASSERT_EQ(c.fifo ? mkfifo(hostile.c_str(), 0644) : symlink("/dev/zero", hostile.c_str()),
                  0);
        bool settings = std::string(c.hostile) == "\\Windows\\Korvane.dat";
        std::string err, box = scratch_ / "box.json";
        // The editor: its OK, and for a settings file that cannot be
        // written, the box that says so, answered.
        std::string steps =
            settings ? "tap 1\ndump " + box + "\nanswer ok\ntap 2\n" : std::string("tap 1\n");
        EXPECT_EQ(Run(KORVANE_SETUP, steps, &err), 0) << err;
        if (settings) {
            json dump = json::parse(Slurp(box), nullptr, false);
            EXPECT_EQ(dump["messageBox"].value("text", ""),
                      std::string("Can't write \\Windows\\Korvane.dat: ") +
                          (c.fifo ? "not a regular file" : "a link leads outside the device"))
                << dump.dump();
        }
        std::string todayDump = scratch_ / "today.json";
        EXPECT_EQ(Run(KORVANE_TODAY, "dump " + todayDump + "\n", &err), 0) << err;
        if (settings) {
            bool found = false;
            for (const json& w : AllWindows(json::parse(Slurp(todayDump), nullptr, false)))
                if (w.contains("loadResult")) {
                    found = true;
                    EXPECT_EQ(w["loadResult"], 0);
                }
            EXPECT_TRUE(found);
            pid_t show =
                StartProgram({"show", hostile}, scratch_ / "show-err", nullptr, KORVANE_DAT);
            EXPECT_EQ(Finish(show), 1);
            if (c.fifo) {
                EXPECT_NE(Slurp(scratch_ / "show-err").find("not a regular file"),
                          std::string::npos)
                    << Slurp(scratch_ / "show-err");
            }
        }
        unlink(hostile.c_str());
    }
}

// A program of the device swapped, over and over, with a link to a program
// outside while the editor refreshes its icons: the outside file is never
// opened, and its icon never shows.
TEST_F(HostileFiles, AProgramSwappedForALinkOutIsNeverOpened) {
    std::string outside = scratch_ / "outside";
    std::filesystem::create_directories(outside);
    WriteHostFile(outside + "/calc.exe", Program(kOutside));
    WriteHostFile(Host("\\Windows\\calc.exe"), Program(kInside));
    ASSERT_EQ(symlink((outside + "/calc.exe").c_str(), Host("\\Windows\\swap").c_str()), 0);
    SaveShortcuts("\\Windows\\calc.exe", 12);

    // Every round goes to the second group and back, which refreshes the
    // first group's icons; the tabs' places come from a first run.
    std::string rows = scratch_ / "rows.json";
    ASSERT_EQ(Run(KORVANE_SETUP, "dump " + rows + "\ntap 2\n"), 0);
    json tabs = VisibleWindow(json::parse(Slurp(rows), nullptr, false), "SysTabControl32", 1049);
    ASSERT_FALSE(tabs.is_null());
    auto tapTab = [&](int tab) {
        const json& r = tabs["tabs"][tab]["rect"];
        return "tap-at " + std::to_string((r[0].get<int>() + r[2].get<int>()) / 2) + " " +
               std::to_string((r[1].get<int>() + r[3].get<int>()) / 2) + "\n";
    };
    const int kRounds = 150, kShots = 15;
    std::string steps;
    for (int i = 0; i < kRounds; ++i) {
        steps += tapTab(1) + tapTab(0);
        if (i % (kRounds / kShots) == 0)
            steps += "shot " + (scratch_ / ("shot-" + std::to_string(i) + ".png")) + "\n";
    }
    // Then, once the swapping has stopped, one more round.
    std::string hold = scratch_ / "hold", last = scratch_ / "last.png";
    MakeHold(hold);
    steps += "dump " + hold + "\n" + tapTab(1) + tapTab(0) + "shot " + last + "\ntap 2\n";
    OpenCounter opens(outside);
    Swapper swapper(Host("\\Windows\\calc.exe"), Host("\\Windows\\swap"));
    Spit(scratch_ / "steps", steps);
    pid_t editor =
        StartProgram({"--device", device_.Dir(), "--script", scratch_ / "steps"}, scratch_ / "err");
    int fd = OpenHoldEarly(hold);
    bool held = fd >= 0 && WaitUntilHeld(fd, 30s);
    swapper.Stop();
    if (std::filesystem::is_symlink(Host("\\Windows\\calc.exe"))) {
        ASSERT_EQ(renameat2(AT_FDCWD, Host("\\Windows\\calc.exe").c_str(), AT_FDCWD,
                            Host("\\Windows\\swap").c_str(), RENAME_EXCHANGE),
                  0);
    }
    EXPECT_TRUE(held && DrainHold(fd, editor, 30s));
    if (fd >= 0)
        close(fd);
    EXPECT_EQ(Finish(editor), 0) << Slurp(scratch_ / "err");
    EXPECT_EQ(opens.Count(), 0) << "files outside the device were opened";
    // The rows' icons: a band at the list's left, below its header.
    json list = VisibleWindow(json::parse(Slurp(rows), nullptr, false), "SysListView32", 1000);
    ASSERT_FALSE(list.is_null());
    const json& r = list["rect"];
    int band[4] = {r[0].get<int>(), r[1].get<int>() + 37, r[0].get<int>() + 48, r[3].get<int>()};
    int outsideShown = 0;
    for (int i = 0; i < kRounds; i += kRounds / kShots)
        outsideShown +=
            PixelsLike(scratch_ / ("shot-" + std::to_string(i) + ".png"), band, kOutside) > 20;
    EXPECT_EQ(outsideShown, 0) << "of " << kShots << " shots";
    EXPECT_GT(PixelsLike(last, band, kInside), 20) << "the program shows once the swapping stops";
    EXPECT_EQ(PixelsLike(last, band, kOutside), 0);
    Bytes program = Program(kOutside);
    EXPECT_EQ(Slurp(outside + "/calc.exe"), std::string(program.begin(), program.end()));
}

// \Windows swapped, over and over, with a link to a folder outside while
// the editor saves: the outside folder's settings file is never replaced;
// each save lands in the device or is refused.
TEST_F(HostileFiles, AFolderSwappedForALinkOutIsNeverWrittenThrough) {
    std::string outside = scratch_ / "outside";
    std::filesystem::create_directories(outside);
    Spit(outside + "/Korvane.dat", "the user's own file");
    SaveShortcuts("\\Windows\\calc.exe", 2);
    std::string windows = Host("\\Windows"), swap = Host("\\Swap");
    ASSERT_EQ(symlink(outside.c_str(), swap.c_str()), 0);
    const int kRuns = 20;
    int saved = 0, refused = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        std::string box = scratch_ / "box.json";
        unlink(box.c_str());
        std::string err;
        int code;
        {
            Swapper swapper(windows, swap);
            // OK; a box that says the file cannot be written is left open.
            code = Run(KORVANE_SETUP, "tap 1\ndump " + box + "\n", &err);
        }
        // Saved and ended (0), or said why not and waits (3).
        json dump = json::parse(Slurp(box), nullptr, false);
        bool said = dump["messageBox"].is_object();
        EXPECT_EQ(code, said ? 3 : 0) << err;
        if (said) {
            EXPECT_EQ(dump["messageBox"]
                          .value("text", "")
                          .rfind("Can't write \\Windows\\Korvane.dat: ", 0),
                      0u);
        }
        (said ? refused : saved) += 1;
        if (std::filesystem::is_symlink(windows)) {
            ASSERT_EQ(renameat2(AT_FDCWD, windows.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE),
                      0);
        }
        ASSERT_EQ(Slurp(outside + "/Korvane.dat"), "the user's own file");
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(outside))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Korvane.dat"}) << "nothing left outside";
    }
    std::printf("%d of %d saves landed in the device, %d were refused\n", saved, kRuns, refused);
}

// \Windows swapped the same way while the editor removes the launcher's
// data, which deletes the settings file: the outside folder's file stays.
TEST_F(HostileFiles, AFolderSwappedForALinkOutLosesNothingToTheRemoval) {
    std::string outside = scratch_ / "outside";
    std::filesystem::create_directories(outside);
    Spit(outside + "/Korvane.dat", "the user's own file");
    std::string windows = Host("\\Windows"), swap = Host("\\Swap");
    ASSERT_EQ(symlink(outside.c_str(), swap.c_str()), 0);
    const int kRuns = 20;
    int deleted = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        SaveShortcuts("\\Windows\\calc.exe", 2);
        std::string err;
        int code;
        {
            Swapper swapper(windows, swap);
            // Options, About's removal, yes to it, no to the launcher's end.
            code = Run(KORVANE_SETUP, "tap 1008\ntap 1008\nanswer yes\nanswer no\n", &err);
        }
        EXPECT_NE(code, -1) << "hung";
        if (std::filesystem::is_symlink(windows)) {
            ASSERT_EQ(renameat2(AT_FDCWD, windows.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE),
                      0);
        }
        deleted += !device_.Exists("\\Windows\\Korvane.dat");
        ASSERT_EQ(Slurp(outside + "/Korvane.dat"), "the user's own file");
    }
    std::printf("%d of %d removals deleted the device's file\n", deleted, kRuns);
}

// The editor's OK over a settings file the user set up: its permissions
// stay; a read-only file is refused and said; a link inside is written
// through, one leading out refused. And korvane-dat's OUT alike.
TEST_F(HostileFiles, SavesKeepWhatTheUserSetUp) {
    std::string outsideFile = scratch_ / "outside.dat";
    std::string data = Host("\\Data\\Korvane.dat");
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> setUp;
        const char* refusal; // the box's reason, or nullptr: saved
        const char* written; // device path of the file saved
        mode_t mode;         // its permissions then
    } cases[] = {
        {"0600", [](const std::string& f) { chmod(f.c_str(), 0600); }, nullptr,
         "\\Windows\\Korvane.dat", 0600},
        {"0640", [](const std::string& f) { chmod(f.c_str(), 0640); }, nullptr,
         "\\Windows\\Korvane.dat", 0640},
        {"read-only", [](const std::string& f) { chmod(f.c_str(), 0444); }, "Permission denied",
         nullptr, 0444},
        {"a link inside",
         [&](const std::string& f) {
             std::filesystem::create_directories(Host("\\Data"));
             ASSERT_EQ(rename(f.c_str(), data.c_str()), 0);
             chmod(data.c_str(), 0640);
             ASSERT_EQ(symlink("../Data/Korvane.dat", f.c_str()), 0);
         },
         nullptr, "\\Data\\Korvane.dat", 0640},
        {"a link outside",
         [&](const std::string& f) {
             ASSERT_EQ(rename(f.c_str(), outsideFile.c_str()), 0);
             ASSERT_EQ(symlink(outsideFile.c_str(), f.c_str()), 0);
         },
         "a link leads outside the device", nullptr, 0},
    };
    std::string file = Host("\\Windows\\Korvane.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Host("\\Data"));
        std::filesystem::remove(outsideFile);
        std::filesystem::remove(file);
        SaveShortcuts("\\Windows\\calc.exe", 1);
        c.setUp(file);
        std::string before = Slurp(file), box = scratch_ / "box.json", err;
        if (c.refusal) {
            EXPECT_EQ(
                Run(KORVANE_SETUP, "tap 1003\ntap 1\ndump " + box + "\nanswer ok\ntap 2\n", &err),
                0)
                << err;
            json dump = json::parse(Slurp(box), nullptr, false);
            EXPECT_EQ(dump["messageBox"].value("text", ""),
                      std::string("Can't write \\Windows\\Korvane.dat: ") + c.refusal);
        } else {
            EXPECT_EQ(Run(KORVANE_SETUP, "tap 1\n", &err), 0) << err;
        }
        struct stat st {};
        if (c.written) {
            ASSERT_EQ(stat(Host(c.written).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_EQ(std::string(c.what) == "a link inside", std::filesystem::is_symlink(file))
                << "a link stays a link";
        } else {
            EXPECT_EQ(Slurp(file), before) << "left as it was";
            if (c.mode) {
                ASSERT_EQ(stat(file.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, c.mode);
            }
        }
    }
    ASSERT_TRUE(std::filesystem::exists(outsideFile));

    // korvane-dat's OUT: its permissions kept, a read-only one refused.
    std::string in = scratch_ / "in.dat", out = scratch_ / "out.dat";
    EXPECT_EQ(Finish(StartProgram({"defaults", in}, scratch_ / "err", nullptr, KORVANE_DAT)), 0);
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0444)}) {
        SCOPED_TRACE(mode);
        Spit(out, "old");
        chmod(out.c_str(), mode);
        int code =
            Finish(StartProgram({"convert", in, out}, scratch_ / "err", nullptr, KORVANE_DAT));
        struct stat st {};
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        if (mode & S_IWUSR) {
            EXPECT_EQ(code, 0) << Slurp(scratch_ / "err");
            EXPECT_NE(Slurp(out), "old");
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(Slurp(out), "old");
            EXPECT_NE(Slurp(scratch_ / "err").find("Permission denied"), std::string::npos)
                << Slurp(scratch_ / "err");
        }
    }
}

// A hundred font files in \Windows, with few descriptors to spare: the
// editor holds at most 64 of them open, and its OK still saves.
TEST_F(HostileFiles, AHundredFontFilesLeaveDescriptorsToSave) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(font.size(), 10000u) << "no DejaVu Sans Mono on the host";
    for (int i = 0; i < 100; ++i)
        device_.WriteFile("\\Windows\\font" + std::to_string(i) + ".ttf", font);
    WriteHostFile(Host("\\Windows\\calc.exe"), Program(kInside));
    SaveShortcuts("\\Windows\\calc.exe", 3);
    const std::string saved = Slurp(Host("\\Windows\\Korvane.dat"));

    // Held at its first step, the editor's descriptors are counted; then it
    // deletes every shortcut and saves.
    std::string hold = scratch_ / "hold";
    MakeHold(hold);
    Spit(scratch_ / "steps", "dump " + hold + "\ntap 1036\ntap 1004\nanswer yes\ntap 1\n");
    int heldFd = OpenHoldEarly(hold);
    ASSERT_GE(heldFd, 0);
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
    rlimit few = was;
    few.rlim_cur = 96; // the editor needs some 24 besides the fonts
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    pid_t editor =
        StartProgram({"--device", device_.Dir(), "--script", scratch_ / "steps"}, scratch_ / "err");
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &was), 0);
    ASSERT_TRUE(WaitUntilHeld(heldFd, 30s)) << Slurp(scratch_ / "err");
    std::set<std::string> fonts; // the device's font files open, each once
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator("/proc/" + std::to_string(editor) + "/fd", ec))
        if (std::string target = std::filesystem::read_symlink(e.path(), ec).string();
            target.rfind(Host("\\Windows\\font"), 0) == 0)
            fonts.insert(target);
    EXPECT_TRUE(DrainHold(heldFd, editor, 30s));
    close(heldFd);
    EXPECT_EQ(Finish(editor), 0) << Slurp(scratch_ / "err");
    EXPECT_LE(fonts.size(), 64u);
    EXPECT_FALSE(fonts.empty()) << "the device's fonts are read";
    EXPECT_NE(Slurp(Host("\\Windows\\Korvane.dat")), saved) << "the OK saved nothing";
    EXPECT_NE(Slurp(scratch_ / "err").find("more than 64 font files"), std::string::npos)
        << Slurp(scratch_ / "err");
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// A device folder whose root is a link out of it (an archive can hold one):
// neither program takes it as a device; the folder it leads to is left as
// it was.
TEST(HostileRoot, ARootThatLeadsOutIsNoDevice) {
    ScratchFolder scratch;
    std::string outside = scratch / "home", dir = scratch / "device";
    std::filesystem::create_directories(outside + "/Windows");
    std::filesystem::create_directories(dir);
    Spit(outside + "/Windows/Korvane.dat", "the user's own file");
    ASSERT_EQ(symlink(outside.c_str(), (dir + "/root").c_str()), 0);
    // And one whose root is a link to a folder not made yet.
    std::string dangling = scratch / "dangling", unmade = scratch / "unmade";
    std::filesystem::create_directories(dangling);
    ASSERT_EQ(symlink(unmade.c_str(), (dangling + "/root").c_str()), 0);
    Spit(scratch / "steps", "tap 1\n");
    struct Device {
        std::string dir;
        const char* said;
    } devices[] = {{dir, "is a link that leads out of the device folder"},
                   {dangling, "is a link to no folder"}};
    for (const Device& device : devices)
        for (const char* program : {KORVANE_SETUP, KORVANE_TODAY}) {
            SCOPED_TRACE(device.dir + " " + program);
            pid_t pid = StartProgram({"--device", device.dir, "--script", scratch / "steps"},
                                     scratch / "err", nullptr, program);
            int code = WaitForExit(pid, 20s);
            if (code == -1)
                KillAndReap(pid);
            EXPECT_NE(code, 0);
            EXPECT_NE(code, -1);
            EXPECT_NE(Slurp(scratch / "err").find(device.said), std::string::npos)
                << Slurp(scratch / "err");
        }
    EXPECT_EQ(Slurp(outside + "/Windows/Korvane.dat"), "the user's own file");
    EXPECT_FALSE(std::filesystem::exists(unmade)) << "nothing made where the link leads";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(outside + "/Windows"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Korvane.dat"});
}

} // namespace
} // namespace kv::test
