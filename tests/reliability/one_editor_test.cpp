// One editor and one Today screen per device: editors started together on
// one device, exactly one runs; the others say so on one line, end with 0
// and bring it to the front (a second Today screen alike); a killed
// editor's claim blocks no one; other devices are never blocked.
#include <gtest/gtest.h>

#include <sys/file.h>

#include <filesystem>
#include <random>
#include <set>

#include "tests/reliability/program_processes.h"

using namespace std::chrono_literals;

namespace kv::test {
namespace {

// An editor that stops inside the program at `dump HOLD`, then cancels.
struct HeldEditor {
    std::string script, hold, err;
    pid_t pid = -1;
};

HeldEditor StartHeld(const ScratchFolder& scratch, const std::string& device,
                     const std::string& tag, const int* barrier = nullptr) {
    HeldEditor e;
    e.script = scratch / ("steps-" + tag);
    e.hold = scratch / ("hold-" + tag);
    e.err = scratch / ("err-" + tag);
    MakeHold(e.hold);
    Spit(e.script, "dump " + e.hold + "\ntap 2\n");
    std::filesystem::create_directories(device + "/root/Windows"); // as every device has
    e.pid = StartProgram({"--device", device, "--script", e.script}, e.err, barrier);
    return e;
}

std::string AlreadyOpenLine(const std::string& device) {
    return "korvane-setup: an editor is already open on " + device + "\n";
}

TEST(OneEditor, OfFiveStartedTogetherExactlyOneRuns) {
    const int kTrials = 10, kEditors = 5;
    int trialsWithOneRunning = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ScratchFolder scratch;
        std::string device = scratch / "device";
        int barrier[2];
        ASSERT_EQ(pipe(barrier), 0);
        std::vector<HeldEditor> editors;
        for (int e = 0; e < kEditors; ++e)
            editors.push_back(StartHeld(scratch, device, std::to_string(e), barrier));
        close(barrier[0]);
        close(barrier[1]); // all go

        // The ones that do not run end at once; the one that runs waits at
        // its hold until the others are gone.
        std::vector<int> codes(kEditors, -1);
        auto deadline = std::chrono::steady_clock::now() + 20s;
        int ended = 0;
        while (ended < kEditors - 1 && std::chrono::steady_clock::now() < deadline) {
            for (int e = 0; e < kEditors; ++e) {
                if (codes[e] == -1 && (codes[e] = WaitForExit(editors[e].pid, 0ms)) != -1)
                    ++ended;
            }
            std::this_thread::sleep_for(2ms);
        }
        std::this_thread::sleep_for(50ms); // a second runner would end now, or never
        std::vector<int> running;
        for (int e = 0; e < kEditors; ++e) {
            if (codes[e] == -1 && (codes[e] = WaitForExit(editors[e].pid, 0ms)) == -1)
                running.push_back(e);
        }
        EXPECT_EQ(running.size(), 1u);
        for (int e : running) {
            std::string dump;
            EXPECT_TRUE(ReleaseHold(editors[e].hold, editors[e].pid, 10s, &dump));
            EXPECT_NE(dump.find("\"class\":\"KvSetupWin\""), std::string::npos);
            codes[e] = WaitForExit(editors[e].pid, 20s);
            if (codes[e] == -1)
                KillAndReap(editors[e].pid);
            EXPECT_EQ(codes[e], 0);
            EXPECT_EQ(Slurp(editors[e].err), "");
        }
        for (int e = 0; e < kEditors; ++e) {
            if (running.size() == 1 && e == running[0])
                continue;
            EXPECT_EQ(codes[e], 0) << e;
            EXPECT_EQ(Slurp(editors[e].err), AlreadyOpenLine(device)) << e;
        }
        if (running.size() == 1)
            ++trialsWithOneRunning;
        for (const HeldEditor& e : editors) {
            if (WaitForExit(e.pid, 0ms) == -1)
                KillAndReap(e.pid);
        }
    }
    EXPECT_EQ(trialsWithOneRunning, kTrials);
}

TEST(OneEditor, ASecondEditorBringsTheRunningOneToTheFrontAndChangesNothing) {
    ScratchFolder scratch;
    std::string device = scratch / "device", other = scratch / "other";
    // Held inside the program, past every wait of its message loop that
    // could take up a front request before the second one has run.
    HeldEditor first;
    first.script = scratch / "steps-first";
    first.hold = scratch / "hold-first";
    first.err = scratch / "err-first";
    MakeHold(first.hold);
    int hold = OpenHoldEarly(first.hold);
    ASSERT_GE(hold, 0);
    std::string after = scratch / "after.json";
    // The wait gives the first its turn after the hold, to take the request.
    Spit(first.script, "dump " + first.hold + "\nwait 1\ndump " + after + "\ntap 2\n");
    first.pid = StartProgram({"--device", device, "--script", first.script}, first.err);
    ASSERT_TRUE(WaitUntilHeld(hold, 20s));
    std::string before = Slurp(device + "/root/Windows/Korvane.dat");

    std::string err = scratch / "err-second";
    EXPECT_EQ(WaitForExit(StartProgram({"--device", device, "--script", first.script}, err), 20s),
              0);
    EXPECT_EQ(Slurp(err), AlreadyOpenLine(device));
    EXPECT_EQ(Slurp(device + "/root/Windows/Korvane.dat"), before);

    // Another device is not blocked by this one.
    HeldEditor elsewhere = StartHeld(scratch, other, "other");
    std::string dump;
    EXPECT_TRUE(ReleaseHold(elsewhere.hold, elsewhere.pid, 20s, &dump));
    EXPECT_EQ(WaitForExit(elsewhere.pid, 20s), 0);
    EXPECT_EQ(Slurp(elsewhere.err), "");

    EXPECT_TRUE(DrainHold(hold, first.pid, 20s));
    close(hold);
    EXPECT_EQ(WaitForExit(first.pid, 20s), 0);
    EXPECT_NE(Slurp(after).find("\"frontRequests\":1,"), std::string::npos)
        << "the first one was asked to come to the front, once";
    EXPECT_FALSE(std::filesystem::exists(device + "/live-windows")) << "nothing kept there";
}

TEST(OneEditor, TheTodayScreenOnTheDeviceDoesNotBlockTheEditor) {
    ScratchFolder scratch;
    std::string device = scratch / "device";
    std::string todayHold = scratch / "hold-today", todayScript = scratch / "steps-today";
    MakeHold(todayHold);
    Spit(todayScript, "dump " + todayHold + "\n");
    pid_t today = StartProgram({"--device", device, "--script", todayScript}, scratch / "err-today",
                               nullptr, KORVANE_TODAY);
    int hold = OpenHoldEarly(todayHold);
    ASSERT_GE(hold, 0);
    ASSERT_TRUE(WaitUntilHeld(hold, 20s)) << Slurp(scratch / "err-today");

    HeldEditor editor = StartHeld(scratch, device, "editor");
    std::string dump;
    EXPECT_TRUE(ReleaseHold(editor.hold, editor.pid, 20s, &dump));
    EXPECT_NE(dump.find("\"class\":\"KvSetupWin\""), std::string::npos);
    EXPECT_EQ(WaitForExit(editor.pid, 20s), 0);
    EXPECT_EQ(Slurp(editor.err), "");

    EXPECT_TRUE(DrainHold(hold, today, 20s));
    close(hold);
    int code = WaitForExit(today, 20s);
    if (code == -1)
        KillAndReap(today);
    EXPECT_EQ(code, 0) << Slurp(scratch / "err-today");
}

TEST(OneTodayScreen, ASecondOneBringsTheFirstToTheFrontAndSaysSo) {
    ScratchFolder scratch;
    std::string device = scratch / "device", after = scratch / "after.json";
    std::string todayHold = scratch / "hold-today", todayScript = scratch / "steps-today";
    MakeHold(todayHold);
    // The wait gives the first its turn after the hold, to take the request.
    Spit(todayScript, "dump " + todayHold + "\nwait 1\ndump " + after + "\n");
    pid_t today = StartProgram({"--device", device, "--script", todayScript}, scratch / "err-today",
                               nullptr, KORVANE_TODAY);
    Reaper reapToday{today};
    // Its dump is too small to fill a pipe: it is held opening the hold.
    ASSERT_TRUE(WaitUntilListening(today, device, "claim/", 20s)) << Slurp(scratch / "err-today");

    std::string err = scratch / "err-second";
    EXPECT_EQ(WaitForExit(StartProgram({"--device", device, "--script", todayScript}, err, nullptr,
                                       KORVANE_TODAY),
                          20s),
              0);
    EXPECT_EQ(Slurp(err), "korvane-today: a Today screen is already open on " + device + "\n");

    EXPECT_TRUE(ReleaseHold(todayHold, today, 20s));
    int code = WaitForExit(today, 20s);
    if (code == -1)
        KillAndReap(today);
    EXPECT_EQ(code, 0) << Slurp(scratch / "err-today");
    EXPECT_NE(Slurp(after).find("\"frontRequests\":1,"), std::string::npos)
        << "the first one was asked to come to the front, once";
}

TEST(OneEditor, TheClaimOfAKilledEditorOrAReusedPidBlocksNoOne) {
    ScratchFolder scratch;
    std::string device = scratch / "device";
    HeldEditor killed = StartHeld(scratch, device, "killed");
    std::string dump;
    // Let it get into the program, then kill it while it holds the claim.
    bool claimed = false;
    for (int i = 0; i < 5000 && !(claimed = Listens(killed.pid, device, "claim/")); ++i)
        std::this_thread::sleep_for(2ms);
    KillAndReap(killed.pid);
    ASSERT_TRUE(claimed);

    HeldEditor next = StartHeld(scratch, device, "next");
    EXPECT_TRUE(ReleaseHold(next.hold, next.pid, 20s));
    EXPECT_EQ(WaitForExit(next.pid, 20s), 0);
    EXPECT_EQ(Slurp(next.err), "");

    // A claim file of older programs naming a live process (this test's).
    std::filesystem::create_directories(device + "/live-windows");
    Spit(device + "/live-windows/claim-KVSETUPWIN", std::to_string(getpid()) + "\n");
    HeldEditor again = StartHeld(scratch, device, "again");
    EXPECT_TRUE(ReleaseHold(again.hold, again.pid, 20s));
    EXPECT_EQ(WaitForExit(again.pid, 20s), 0);
    EXPECT_EQ(Slurp(again.err), "");
}

TEST(OneEditor, ProgramsKilledAtRandomLeaveTheDeviceFreeAndClean) {
    const int kRounds = 30, kEach = 3;
    ScratchFolder scratch;
    std::string device = scratch / "device";
    std::string never = scratch / "never"; // a hold nobody releases
    MakeHold(never);
    Spit(scratch / "steps-held", "dump " + never + "\n");
    std::mt19937 random(12345);
    int kills = 0, heldWhenKilled = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<pid_t> programs;
        for (int i = 0; i < 2 * kEach; ++i)
            programs.push_back(StartProgram(
                {"--device", device, "--script", scratch / "steps-held"}, scratch / "err-held",
                nullptr, i < kEach ? KORVANE_SETUP : KORVANE_TODAY));
        // Each is killed at a random moment of its start, or once it runs.
        std::shuffle(programs.begin(), programs.end(), random);
        for (pid_t pid : programs) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            heldWhenKilled += Listens(pid, device, "claim/");
            KillAndReap(pid);
            ++kills;
        }
        // The device is free at once: an editor and a Today screen run.
        struct Fresh {
            const char* program;
            const char* after; // what ends it
        };
        for (Fresh fresh : {Fresh{KORVANE_SETUP, "tap 2\n"}, Fresh{KORVANE_TODAY, ""}}) {
            const char* program = fresh.program;
            std::string dump = scratch / "dump.json";
            std::filesystem::remove(dump);
            Spit(scratch / "steps", "dump " + dump + "\n" + fresh.after);
            pid_t pid = StartProgram({"--device", device, "--script", scratch / "steps"},
                                     scratch / "err", nullptr, program);
            int code = WaitForExit(pid, 20s);
            if (code == -1)
                KillAndReap(pid);
            EXPECT_EQ(code, 0) << program << ": " << Slurp(scratch / "err");
            EXPECT_EQ(Slurp(scratch / "err"), "") << program;
            EXPECT_NE(Slurp(dump).find("\"windows\""), std::string::npos) << program << " ran";
        }
    }
    for (const auto& e : std::filesystem::directory_iterator(device)) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "root" || name == "registry.reg") << name << ": nothing else in DIR";
    }
    EXPECT_EQ(ListeningNames(DeviceSockets(device)).size(), 0u) << "nothing left listening";
    std::printf("%d programs killed, %d of them while holding a claim\n", kills, heldWhenKilled);
    EXPECT_GT(heldWhenKilled, 0) << "no kill came while a program held the device";
}

} // namespace
} // namespace kv::test
