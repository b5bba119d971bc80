// A device folder from anywhere, and other processes of the same user, as an
// attacker would use them against the programs on the device: links, FIFOs
// and fake entries where older programs kept their live windows
// (DIR/live-windows), a peer that connects to the programs' sockets and
// sends what must not cross, and a device folder that cannot be written.
// Nothing outside the device is written or deleted, nothing hangs or
// crashes, nothing from outside is obeyed, and nobody is locked out.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/prctl.h>

#include <linux/capability.h>

#include <map>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/reliability/program_processes.h"
#include "tests/support/temp_device.h"
#include "win32/window.h"

using namespace std::chrono_literals;

namespace kv::test {
namespace {

using kv::win::kBroadcast;
using kv::win::kDelivered;
using kv::win::kFront;
using kv::win::ProgramMessage;

const std::string kLiveWindows = "/live-windows";

// A device whose group 0 holds three shortcuts; the settings file's bytes.
std::string MakeDevice(TempDevice& device) {
    ResetLauncherConfig();
    EXPECT_EQ(ReplaceShortcutList(0, 3), 1);
    for (int i = 0; i < 3; ++i) {
        LauncherConfig.Items[0][i].Name = u"Tool";
        LauncherConfig.Items[0][i].FilePath = u"\\Windows\\tool.exe";
    }
    device.MakeFolder("\\Windows");
    EXPECT_EQ(SaveSettingsFile(), 1);
    return device.ReadFile("\\Windows\\Korvane.dat");
}

// Every file below dir with its bytes (links as "-> TARGET").
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        if (e.is_symlink())
            files[name] = "-> " + std::filesystem::read_symlink(e.path(), ec).string();
        else if (e.is_fifo())
            files[name] = "fifo";
        else
            files[name] = Slurp(e.path().string());
    }
    return files;
}

// Runs a program to its end on the device with a script; its exit value
// (-1 when it had not ended within the deadline and was killed).
int RunToEnd(const ScratchFolder& scratch, const std::string& device, const std::string& steps,
             const std::string& tag, const char* program = KORVANE_SETUP,
             std::string* err = nullptr) {
    std::string script = scratch / ("steps-" + tag), errPath = scratch / ("err-" + tag);
    Spit(script, steps);
    pid_t pid = StartProgram({"--device", device, "--script", script}, errPath, nullptr, program);
    int code = WaitForExit(pid, 20s);
    if (code == -1)
        KillAndReap(pid);
    if (err)
        *err = Slurp(errPath);
    return code;
}

TEST(HostileDevice, LinksInTheOldLiveWindowsFolderAreNeverFollowed) {
    TempDevice device;
    MakeDevice(device);
    ScratchFolder scratch;
    const std::string victim = scratch / "victim.txt";
    Spit(victim, "victim");

    // A fake live program (pid 1 is always alive), a real Today screen, and
    // links at every name the editor's closing broadcast was written under.
    std::string live = device.Dir() + kLiveWindows;
    std::filesystem::create_directories(live);
    Spit(live + "/1-1", "Other\nx\n\n");
    std::string todayHold = scratch / "hold-today";
    MakeHold(todayHold);
    Spit(scratch / "steps-today",
         "dump " + todayHold + "\nawait-broadcast 20\ndump " + (scratch / "after.json") + "\n");
    pid_t today = StartProgram({"--device", device.Dir(), "--script", scratch / "steps-today"},
                               scratch / "err-today", nullptr, KORVANE_TODAY);
    Reaper reapToday{today};
    ASSERT_TRUE(ReleaseHold(todayHold, today, 20s)) << Slurp(scratch / "err-today");
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    Spit(scratch / "steps-editor", "tap 2\n");
    pid_t editor = StartProgram({"--device", device.Dir(), "--script", scratch / "steps-editor"},
                                scratch / "err-editor", barrier);
    Reaper reapEditor{editor};
    for (pid_t target : {pid_t(1), today})
        for (int n = 0; n < 4; ++n) {
            std::string name = "broadcast-" + std::to_string(target) + "-" +
                               std::to_string(editor) + "-" + std::to_string(n);
            ASSERT_EQ(symlink(victim.c_str(), (live + "/.sending-" + name).c_str()), 0);
        }
    auto before = Snapshot(live);
    close(barrier[0]);
    close(barrier[1]);
    int code = WaitForExit(editor, 20s);
    if (code == -1)
        KillAndReap(editor);
    EXPECT_EQ(code, 0) << Slurp(scratch / "err-editor");
    int todayCode = WaitForExit(today, 20s);
    if (todayCode == -1)
        KillAndReap(today);
    EXPECT_EQ(todayCode, 0) << "the real Today screen got the broadcast: "
                            << Slurp(scratch / "err-today");
    EXPECT_EQ(Slurp(victim), "victim");
    EXPECT_EQ(Snapshot(live), before);

    // live-windows itself a link to an outside folder of entries and a claim.
    const std::string outside = scratch / "outside";
    std::filesystem::create_directories(outside);
    Spit(outside + "/12-1f", "someone's\n");
    Spit(outside + "/2a-10010", "KvSetupWin\nx\n1\n");
    Spit(outside + "/claim-KVSETUPWIN", "12345\n");
    Spit(outside + "/claim-KVTODAYWIN", "12345\n");
    std::filesystem::remove_all(live);
    ASSERT_EQ(symlink(outside.c_str(), live.c_str()), 0);
    auto outsideBefore = Snapshot(outside);
    std::string dump = "dump " + (scratch / "d") + "\n";
    EXPECT_EQ(RunToEnd(scratch, device.Dir(), dump + "tap 2\n", "linked-editor"), 0);
    EXPECT_EQ(RunToEnd(scratch, device.Dir(), dump, "linked-today", KORVANE_TODAY), 0);
    EXPECT_EQ(Snapshot(outside), outsideBefore);
}

// The program records of the attack, each well formed.
ProgramMessage Record(uint32_t kind, uint64_t message, uint64_t wParam) {
    ProgramMessage m;
    m.kind = kind;
    m.message = message;
    m.wParam = wParam;
    return m;
}

TEST(HostileDevice, AHostilePeerIsNotObeyed) {
    struct Case {
        const char* what;
        const char* program;
        std::string before, after; // steps around the attack
        const char* window;        // the class the program's window is of
    };
    const Case cases[] = {
        // All shortcuts selected and deleted, not confirmed.
        {"editor", KORVANE_SETUP, "tap 1036\ntap 1004\nanswer yes\n", "tap 2\n", "KvSetupWin"},
        {"today", KORVANE_TODAY, "", "", "KvTodayWin"},
    };
    const std::pair<uint64_t, uint64_t> obeyNot[] = {
        {0x3E0, 0}, // the dump
        {273, 1},   // WM_COMMAND IDOK: save and end
        {273, 2},   // WM_COMMAND IDCANCEL
        {16, 0},    // WM_CLOSE
        {2, 0},     // WM_DESTROY
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDevice device;
        const std::string settings = MakeDevice(device);
        ScratchFolder scratch;
        std::string hold = scratch / "hold", after = scratch / "after.json";
        MakeHold(hold);
        // The wait gives the program its turn after the hold, to take what came.
        Spit(scratch / "steps",
             c.before + "dump " + hold + "\nwait 1\ndump " + after + "\n" + c.after);
        pid_t pid = StartProgram({"--device", device.Dir(), "--script", scratch / "steps"},
                                 scratch / "err", nullptr, c.program);
        Reaper reap{pid};
        ASSERT_TRUE(WaitUntilListening(pid, device.Dir(), "w/", 20s)) << Slurp(scratch / "err");

        // The old folder's request files.
        std::string live = device.Dir() + kLiveWindows;
        std::filesystem::create_directories(live);
        int n = 0;
        for (auto [message, wParam] : obeyNot)
            Spit(live + "/broadcast-" + std::to_string(pid) + "-1-" + std::to_string(n++),
                 std::to_string(message) + " " + std::to_string(wParam) + "\n");
        Spit(live + "/front-" + std::to_string(pid), "1\n");

        // Every socket of the program: what must not cross, fronts naming
        // windows that are not there, and bytes that are no record at all.
        int sockets = 0;
        for (const std::string& name : ListeningNames(DeviceSockets(device.Dir()))) {
            pid_t holder = -1;
            int fd = ConnectToName(name, &holder);
            if (fd < 0)
                continue;
            if (holder != pid) {
                close(fd);
                continue;
            }
            ++sockets;
            std::vector<ProgramMessage> records;
            for (auto [message, wParam] : obeyNot)
                records.push_back(Record(kBroadcast, message, wParam));
            records.push_back(Record(kFront, 0xDEAD0, 0));
            records.push_back(Record(kDelivered, 0, 0));
            records.push_back(Record(99, WM_WININICHANGE, 0xF2));
            ProgramMessage badMagic = Record(kBroadcast, WM_WININICHANGE, 0xF2);
            badMagic.magic = 0;
            records.push_back(badMagic);
            for (const ProgramMessage& m : records)
                EXPECT_EQ(send(fd, &m, sizeof m, MSG_NOSIGNAL), ssize_t(sizeof m));
            std::string garbage(sizeof(ProgramMessage) + 1, 'x');
            EXPECT_EQ(send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL),
                      ssize_t(garbage.size()));
            EXPECT_EQ(send(fd, "dump", 4, MSG_NOSIGNAL), 4);
            close(fd);
        }
        EXPECT_GE(sockets, 1) << "the program listens on the device";

        EXPECT_TRUE(ReleaseHold(hold, pid, 20s));
        int code = WaitForExit(pid, 20s);
        if (code == -1)
            KillAndReap(pid);
        std::string err = Slurp(scratch / "err");
        EXPECT_EQ(code, 0) << err;
        std::string dump = Slurp(after);
        EXPECT_NE(dump.find(std::string("\"class\":\"") + c.window + "\""), std::string::npos)
            << "the program goes on after the attack";
        if (std::string(c.what) == "editor") {
            EXPECT_NE(dump.find("\"class\":\"KvSetupWin\""), std::string::npos);
            EXPECT_EQ(dump.find("\"rows\":[{"), std::string::npos)
                << "the unsaved deletion is kept";
        }
        EXPECT_EQ(device.ReadFile("\\Windows\\Korvane.dat"), settings) << "nothing saved";
        if (sockets > 0) {
            // Said once: the first message that may not cross, nothing per message.
            EXPECT_NE(err.find("message 992"), std::string::npos) << err;
            EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 4) << err;
        }
    }
}

TEST(HostileDevice, FifosAtTheOldEntryNamesHangNothing) {
    TempDevice device;
    MakeDevice(device);
    ScratchFolder scratch;
    std::string live = device.Dir() + kLiveWindows;
    std::filesystem::create_directories(live);
    for (const char* name : {"1-1", "claim-KVSETUPWIN", "claim-KVTODAYWIN"})
        ASSERT_EQ(mkfifo((live + "/" + name).c_str(), 0644), 0);
    struct Case {
        const char* what;
        const char* program;
        std::string steps;
    };
    std::string dump = "dump " + (scratch / "d") + "\n";
    const Case cases[] = {
        {"editor", KORVANE_SETUP, dump + "tap 2\n"},
        {"today", KORVANE_TODAY, dump},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int barrier[2];
        ASSERT_EQ(pipe(barrier), 0);
        Spit(scratch / "steps", c.steps);
        pid_t pid = StartProgram({"--device", device.Dir(), "--script", scratch / "steps"},
                                 scratch / "err", barrier, c.program);
        Reaper reap{pid};
        // The names a running program's requests were taken from.
        std::string own = std::to_string(pid);
        for (std::string name : {"front-" + own, "broadcast-" + own + "-1-0", own + "-10010"})
            ASSERT_EQ(mkfifo((live + "/" + name).c_str(), 0644), 0);
        close(barrier[0]);
        close(barrier[1]);
        int code = WaitForExit(pid, 20s);
        if (code == -1)
            KillAndReap(pid);
        EXPECT_EQ(code, 0) << "-1: hung; " << Slurp(scratch / "err");
        for (std::string name : {"front-" + own, "broadcast-" + own + "-1-0", own + "-10010"})
            unlink((live + "/" + name).c_str());
    }
}

TEST(HostileDevice, FakeEntriesLockNoOneOutAndNothingIsWrittenThere) {
    TempDevice device;
    MakeDevice(device);
    ScratchFolder scratch;
    std::string live = device.Dir() + kLiveWindows;
    std::filesystem::create_directories(live);
    // pid 1 and -1 are always "alive"; this test's own pid is a live process
    // that is no program of the device.
    Spit(live + "/1-1", "KvSetupWin\nx\n\n");
    Spit(live + "/-1-1", "KvSetupWin\nx\n\n");
    Spit(live + "/1-2", "KvTodayWin\nx\n\n");
    Spit(live + "/" + std::to_string(getpid()) + "-3", "KvTodayWin\nx\n\n");
    Spit(live + "/claim-KVSETUPWIN", std::to_string(getpid()) + "\n");
    auto before = Snapshot(live);
    std::string err;
    EXPECT_EQ(RunToEnd(scratch, device.Dir(), "dump " + (scratch / "editor.json") + "\ntap 2\n",
                       "editor", KORVANE_SETUP, &err),
              0);
    EXPECT_EQ(err, "");
    EXPECT_NE(Slurp(scratch / "editor.json").find("\"class\":\"KvSetupWin\""), std::string::npos)
        << "the editor ran";
    EXPECT_EQ(RunToEnd(scratch, device.Dir(), "dump " + (scratch / "today.json") + "\n", "today",
                       KORVANE_TODAY, &err),
              0);
    EXPECT_EQ(err, "");
    EXPECT_NE(Slurp(scratch / "today.json").find("\"class\":\"KvTodayWin\""), std::string::npos)
        << "the Today screen ran";
    EXPECT_EQ(Snapshot(live), before) << "nothing written or removed there";
}

// A socket listening on an abstract name, -1 when it cannot be had.
int ListenOnName(const std::string& name) {
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd, 16) != 0)
        return -1;
    return fd;
}

// The hash a class name's claim is named by (program_messages.h): FNV-1a of
// its UTF-16LE units in ASCII upper case.
std::string ClassHash(const std::string& upperName) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : upperName)
        for (int byte : {int(c), 0}) {
            h ^= uint64_t(byte);
            h *= 0x100000001b3ULL;
        }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
}

// As another user (nobody): holds the editor's claim and a window name of
// its own on the device, sends the settings-changed broadcast to every
// window of the Today screen, then counts the records that come to it
// until stop is closed; the count is its exit value.
[[noreturn]] void Stranger(const std::string& device, pid_t today, int ready, int stop) {
    std::string prefix = DeviceSockets(device);
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0)
        _exit(90);
    int listeners[] = {
        ListenOnName(prefix + "claim/" + ClassHash("KVSETUPWIN")),
        ListenOnName(prefix + "w/" + std::to_string(getpid()) + "-10010/" + std::string(16, '0') +
                     "/" + std::string(16, '0')),
    };
    if (listeners[0] < 0 || listeners[1] < 0)
        _exit(91);
    for (const std::string& name : ListeningNames(prefix + "w/" + std::to_string(today) + "-")) {
        int fd = ConnectToName(name);
        ProgramMessage m;
        m.kind = kBroadcast;
        m.message = WM_WININICHANGE;
        m.wParam = 0xF2;
        if (fd >= 0 && send(fd, &m, sizeof m, MSG_NOSIGNAL) != ssize_t(sizeof m))
            _exit(92);
        if (fd >= 0)
            close(fd);
    }
    if (write(ready, "r", 1) != 1)
        _exit(93);
    int records = 0;
    std::vector<int> connections;
    for (;;) {
        pollfd p = {stop, POLLIN, 0};
        if (poll(&p, 1, 5) == 1)
            break;
        for (int l : listeners)
            for (int fd; (fd = accept4(l, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
                connections.push_back(fd);
        for (int fd : connections) {
            ProgramMessage m;
            while (recv(fd, &m, sizeof m, MSG_DONTWAIT) == ssize_t(sizeof m))
                ++records;
        }
    }
    _exit(std::min(records, 100));
}

TEST(HostileDevice, AnotherUsersProcessIsNeitherHeardNorTold) {
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's process needs root to be made";
    TempDevice device;
    MakeDevice(device);
    ScratchFolder scratch;
    std::string hold = scratch / "hold", first = scratch / "first.json",
                second = scratch / "second.json";
    MakeHold(hold);
    Spit(scratch / "steps-today", "dump " + hold + "\nwait 1\ndump " + first +
                                      "\nawait-broadcast 20\ndump " + second + "\n");
    pid_t today = StartProgram({"--device", device.Dir(), "--script", scratch / "steps-today"},
                               scratch / "err-today", nullptr, KORVANE_TODAY);
    Reaper reapToday{today};
    ASSERT_TRUE(WaitUntilListening(today, device.Dir(), "w/", 20s));

    int ready[2], stop[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    std::fflush(stdout);
    pid_t stranger = fork();
    if (stranger == 0) {
        close(ready[0]);
        close(stop[1]);
        Stranger(device.Dir(), today, ready[1], stop[0]);
    }
    Reaper reapStranger{stranger};
    close(ready[1]);
    close(stop[0]);
    char c = 0;
    pollfd p = {ready[0], POLLIN, 0};
    EXPECT_TRUE(poll(&p, 1, 20000) == 1 && read(ready[0], &c, 1) == 1) << "the stranger is set";

    // The Today screen takes the stranger's broadcast, and drops it.
    EXPECT_TRUE(ReleaseHold(hold, today, 20s));
    // The editor finds its claim held by the stranger, goes on, and tells the
    // Today screen, not the stranger.
    std::string err;
    EXPECT_EQ(RunToEnd(scratch, device.Dir(), "tap 2\n", "editor", KORVANE_SETUP, &err), 0);
    EXPECT_EQ(err, "korvane-setup: the claim of " + device.Dir() +
                       " is held by a process of another user (uid 65534); going on without it\n");
    int code = WaitForExit(today, 20s);
    if (code == -1)
        KillAndReap(today);
    std::string todayErr = Slurp(scratch / "err-today");
    EXPECT_EQ(code, 0) << todayErr;
    EXPECT_NE(Slurp(first).find("\"reloads\":0"), std::string::npos) << "the stranger is not heard";
    EXPECT_NE(Slurp(second).find("\"reloads\":1"), std::string::npos) << "the editor is";
    EXPECT_NE(todayErr.find("of another user (uid 65534)"), std::string::npos) << todayErr;

    close(stop[1]);
    EXPECT_EQ(WaitForExit(stranger, 20s), 0) << "records the stranger was told";
    close(ready[0]);
}

// Starts program so that the device folder's permissions hold for it even
// under root (the capabilities that pass them by are dropped before exec).
pid_t StartWithoutOverride(const std::vector<std::string>& args, const std::string& errPath) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        if (geteuid() == 0 && prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
            _exit(72);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDWR);
    if (err < 0 || null < 0 || dup2(err, 2) < 0 || dup2(null, 1) < 0 || dup2(null, 0) < 0)
        _exit(70);
    std::vector<char*> argv{const_cast<char*>(args[0].c_str())};
    for (size_t i = 1; i < args.size(); ++i)
        argv.push_back(const_cast<char*>(args[i].c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(71);
}

void MakeReadOnly(const std::string& dir, bool readOnly) {
    std::error_code ec;
    auto mode = [&](const std::filesystem::path& p) {
        bool folder = std::filesystem::is_directory(p, ec);
        std::filesystem::permissions(
            p,
            readOnly ? (folder ? std::filesystem::perms(0555) : std::filesystem::perms(0444))
                     : (folder ? std::filesystem::perms(0755) : std::filesystem::perms(0644)),
            ec);
    };
    mode(dir);
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        mode(e.path());
}

TEST(HostileDevice, AReadOnlyDeviceFolderWorks) {
    TempDevice device;
    const std::string settings = MakeDevice(device);
    ScratchFolder scratch;
    MakeReadOnly(device.Dir(), true);
    struct Restore {
        std::string dir;
        ~Restore() { MakeReadOnly(dir, false); }
    } restore{device.Dir()};
    // Whether the folder is read-only for the programs started so.
    std::string probe = device.Dir() + "/probe";
    pid_t prober = StartWithoutOverride({"/usr/bin/touch", probe}, scratch / "err-probe");
    if (WaitForExit(prober, 20s) == 0 || std::filesystem::exists(probe)) {
        std::filesystem::remove(probe);
        GTEST_SKIP() << "the device folder cannot be made read-only here";
    }

    // The editor: the deletion's OK cannot be saved and says so; the
    // editor stays open with the edits, and a second one is turned away.
    std::string hold = scratch / "hold", box = scratch / "box.json";
    MakeHold(hold);
    int holdFd = OpenHoldEarly(hold);
    ASSERT_GE(holdFd, 0);
    Spit(scratch / "steps", "tap 1036\ntap 1004\nanswer yes\ndump " + hold + "\ntap 1\ndump " +
                                box + "\nanswer ok\ntap 2\n");
    pid_t editor = StartWithoutOverride(
        {KORVANE_SETUP, "--device", device.Dir(), "--script", scratch / "steps"}, scratch / "err");
    Reaper reapEditor{editor};
    ASSERT_TRUE(WaitUntilHeld(holdFd, 20s)) << Slurp(scratch / "err");
    Spit(scratch / "steps-second", "tap 2\n");
    pid_t second = StartWithoutOverride(
        {KORVANE_SETUP, "--device", device.Dir(), "--script", scratch / "steps-second"},
        scratch / "err-second");
    EXPECT_EQ(WaitForExit(second, 20s), 0);
    EXPECT_EQ(Slurp(scratch / "err-second"),
              "korvane-setup: an editor is already open on " + device.Dir() + "\n");
    EXPECT_TRUE(DrainHold(holdFd, editor, 20s));
    close(holdFd);
    int code = WaitForExit(editor, 20s);
    if (code == -1)
        KillAndReap(editor);
    EXPECT_EQ(code, 0) << Slurp(scratch / "err");
    EXPECT_EQ(Slurp(scratch / "err"), "");
    std::string shown = Slurp(box);
    EXPECT_NE(shown.find("Can't write \\\\Windows\\\\Korvane.dat"), std::string::npos) << shown;
    EXPECT_EQ(device.ReadFile("\\Windows\\Korvane.dat"), settings);
    EXPECT_FALSE(std::filesystem::exists(device.Dir() + kLiveWindows));

    // The Today screen shows the device.
    Spit(scratch / "steps-today", "dump " + (scratch / "today.json") + "\n");
    pid_t today = StartWithoutOverride(
        {KORVANE_TODAY, "--device", device.Dir(), "--script", scratch / "steps-today"},
        scratch / "err-today");
    EXPECT_EQ(WaitForExit(today, 20s), 0);
    EXPECT_EQ(Slurp(scratch / "err-today"), "");
    EXPECT_NE(Slurp(scratch / "today.json").find("\"class\":\"KvTodayWin\""), std::string::npos);
}

} // namespace
} // namespace kv::test
