// The program's run from start to end: the editor, then the reload broadcast,
// the notification window and the exit timer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/support/headless/headless_run.h"
#include "tests/support/temp_device.h"
#include "win32.h"
#include "win32/internal/host_path.h"

namespace kv::test {
namespace {

const char SettingsPath[] = "\\Windows\\Korvane.dat";

class RunSequenceTest : public ::testing::Test {
  protected:
    // Gives each test a device with one saved group holding one shortcut. The list is sized before
    // Items[0][0] is touched, and the folder is made before the file is saved into it. The saved
    // bytes are kept as the yardstick for "unchanged".
    void SetUp() override {
        ResetLauncherConfig();
        LauncherConfig.Language = 0;
        ASSERT_EQ(ReplaceShortcutList(0, 1), 1);
        LauncherConfig.Items[0][0].Name = u"Only";
        LauncherConfig.Items[0][0].FilePath = u"\\Windows\\only.exe";
        device_.MakeFolder("\\Windows");
        ASSERT_EQ(SaveSettingsFile(), 1);
        original_ = device_.ReadFile(SettingsPath);
    }

    // Any deviceDir in the options is overwritten, so each run works on the file that SetUp saved.
    HeadlessRun Run(const std::string& script, HeadlessOptions options = {}) {
        options.deviceDir = device_.Dir();
        return RunProgram(script, options);
    }

    // A dump that was never taken comes back as null JSON. Parsing runs without exceptions, so
    // malformed text yields a discarded value instead of a throw.
    static nlohmann::json Dump(const HeadlessRun& run, const std::string& name) {
        auto found = run.dumps.find(name);
        return found == run.dumps.end() ? nlohmann::json()
                                        : nlohmann::json::parse(found->second, nullptr, false);
    }

    static bool HasWindow(const nlohmann::json& dump, const std::string& className) {
        for (const auto& w : dump["windows"])
            if (w["class"] == className)
                return true;
        return false;
    }

    TempDevice device_;
    std::string original_;
};

TEST_F(RunSequenceTest, CancelLeavesTheFileBroadcastsAndEndsAfterEightHundredMilliseconds) {
    // Control 2 is IDCANCEL. One millisecond before the limit the notification window must still
    // be there.
    auto run = Run("tap 2\nwait 799\ndump notifying\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(device_.ReadFile(SettingsPath), original_);

    auto notifying = Dump(run, "notifying");
    EXPECT_TRUE(HasWindow(notifying, "KvSetup"));
    ASSERT_EQ(notifying["broadcasts"].size(), 1u);
    EXPECT_EQ(notifying["broadcasts"][0]["message"], WM_WININICHANGE);
    EXPECT_EQ(notifying["broadcasts"][0]["wParam"], 0xF2);
    EXPECT_EQ(notifying["broadcasts"][0]["lParam"], 0);

    // At 800 milliseconds the program has ended: no step runs after it.
    auto late = Run("tap 2\nwait 800\ndump late\n");
    // The run stops while the script still has a dump to do, which shows as exit code 4 and no
    // dump called "late".
    EXPECT_EQ(late.exitCode, 4) << late.output;
    EXPECT_EQ(late.dumps.count("late"), 0u);
}

// A top-level window of the test, inside the program, that looks at the
// settings file when the reload broadcast reaches it.
std::string* ExpectedAtBroadcast = nullptr;
// Starts false, so the "written" check also fails when no broadcast reaches the listener. It is a
// global because a window procedure has no access to the fixture.
bool FileWasWrittenAtBroadcast = false;

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_WININICHANGE && wParam == 0xF2) {
        std::ifstream in(*kv::device::HostPath(u"\\Windows\\Korvane.dat"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // "Written" means different from the bytes saved by SetUp, so the script has to make a
        // real change before it confirms.
        FileWasWrittenAtBroadcast = bytes.str() != *ExpectedAtBroadcast;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(RunSequenceTest, OkWritesTheFileBeforeTheBroadcast) {
    HeadlessOptions options;
    // The checks run inside the program at their place in the script. "listen" comes first so that
    // its window exists when the broadcast goes out; having no parent makes it top-level, the kind
    // of window that broadcasts reach.
    options.checks["listen"] = [this](std::string&) {
        ExpectedAtBroadcast = &original_;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ListenerProc;
        wc.lpszClassName = u"TodayListener";
        RegisterClassW(&wc);
        return CreateWindowExW(0, u"TodayListener", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                               nullptr) != nullptr;
    };
    options.checks["written"] = [](std::string& message) {
        message = "the settings file was not written before the broadcast";
        return FileWasWrittenAtBroadcast;
    };
    // Delete the only row, confirm: the file changes, then the reload comes.
    auto run = Run("check listen\ntap 1036\ntap 1004\nanswer yes\ntap 1\ncheck written\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(device_.ReadFile(SettingsPath), original_);
}

TEST_F(RunSequenceTest, TheScreenWidthDecidesTheScreenClass) {
    struct Case {
        int width, height, hiRes;
    };
    // One case for each class: 240 wide must give HiRes 0, and 480 wide must give 1. The tab
    // strips, for example, choose their height of 20 or 28 by this flag.
    for (Case c : {Case{240, 320, 0}, Case{480, 640, 1}}) {
        HeadlessOptions options;
        options.screenWidth = c.width;
        options.screenHeight = c.height;
        // HiRes is read from inside the run, and its value goes into the message so that a failure
        // shows what was found. The later "tap 2" cancels the editor to end the run normally.
        options.checks["class"] = [c](std::string& message) {
            message = "HiRes is " + std::to_string(HiRes);
            return HiRes == c.hiRes;
        };
        auto run = Run("check class\ntap 2\n", options);
        EXPECT_EQ(run.exitCode, 0) << c.width << ": " << run.output;
    }
}

TEST_F(RunSequenceTest, AMenuBarThatCannotBeCreatedIsReportedAndTheProgramGoesOn) {
    HeadlessOptions options;
    options.failMenuBar = true;
    // The main window's bar, then the editor's empty bar.
    auto run = Run("dump main\nanswer ok\ndump editor\nanswer ok\ndump open\ntap 2\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"main", "editor"}) {
        auto box = Dump(run, name)["messageBox"];
        ASSERT_FALSE(box.is_null()) << name;
        EXPECT_EQ(box["caption"], "test");
        // rfind with position 0 can match only at the very start, so this asks whether the text
        // begins with "err=".
        EXPECT_EQ(box["text"].get<std::string>().rfind("err=", 0), 0u) << box["text"];
        EXPECT_EQ(box["type"], MB_OK);
    }
    // With both boxes answered no third one may follow, and the editor must still take the Cancel.
    EXPECT_TRUE(Dump(run, "open")["messageBox"].is_null());
    EXPECT_EQ(device_.ReadFile(SettingsPath), original_);
}

} // namespace
} // namespace kv::test
