// The headless driver running small programs of the test's own.
#include <gtest/gtest.h>

#include "tests/support/headless/headless_run.h"
#include "win32/shell.h"
#include "win32/window.h"

using kv::test::HeadlessOptions;
using kv::test::RunHeadlessEntry;

namespace {

// What the test program does; set before each run (the child inherits it).
struct ProgramSettings {
    bool exitTimer = false;   // destroys the main window 800 ms after start
    bool askOnFive = false;   // command 5 asks a Yes/No question
    bool ownedPopup = false;  // a popup owned by the main window, also with a 5
    bool tickForever = false; // a 100 ms timer that is never killed
    bool shellChrome = false; // the shell's chrome (navigation bar and its clock) is up
};
ProgramSettings settings;

// What the test program saw (inside the child, read by checks).
int taps = 0;
// The popup and the main window share MainProc and both have a control 5, so presses are counted
// apart by the window that received the command.
int popupTaps = 0;
int answer = 0;
// UTF-16 units in the order WM_CHAR brought them; control characters are appended like any other,
// so Backspace adds a \b and removes nothing.
std::u16string typed;
HWND mainWindow = nullptr;

// On release of the left button, sends the parent a WM_COMMAND holding the control's id. The send
// is synchronous, so the parent has handled the command before this procedure returns.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONUP) {
        SendMessageW(GetParent(hwnd), WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // This test has to come before the next one: both windows use id 5, and without it a tap
        // on the popup would also raise taps.
        if (LOWORD(wParam) == 5 && hwnd != mainWindow) {
            ++popupTaps;
            return 0;
        }
        if (LOWORD(wParam) == 5) {
            ++taps;
            // MessageBoxW returns only after the question is answered, so the tap that led here
            // stays unfinished until then. The tap is already counted and answer still holds its
            // old value while the box is open.
            if (settings.askOnFive)
                answer = MessageBoxW(hwnd, u"Sure?", u"Question", MB_YESNO | MB_ICONQUESTION);
        }
        if (LOWORD(wParam) == 7)
            DestroyWindow(hwnd);
        return 0;
    case WM_CHAR: typed += char16_t(wParam); return 0;
    case WM_TIMER:
        // Timer 2 is the endless tick and must survive; any other timer ends the program once.
        if (wParam == 2)
            return 0;
        KillTimer(hwnd, wParam);
        DestroyWindow(hwnd);
        return 0;
    // The value posted here comes back from GetMessageW in wParam, so a normal end of TestEntry
    // returns 0.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Builds the windows before starting any timer, then pumps messages until WM_DESTROY posts the
// quit. The settings only add to this: without them the program has no timer of its own and waits
// for input, and a tap on control 7 ends it.
int WINAPI TestEntry(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"KvDriverMain";
    RegisterClassW(&wc);
    wc.lpfnWndProc = ButtonProc;
    wc.lpszClassName = u"KvDriverButton";
    RegisterClassW(&wc);
    // A frameless popup at 0,0 makes client and screen coordinates the same, so control 5 appears
    // in a dump with the rectangle it was given, 10,40,60,70.
    mainWindow = CreateWindowExW(0, u"KvDriverMain", u"Driver main", WS_POPUP | WS_VISIBLE, 0, 0,
                                 240, 320, nullptr, nullptr, instance, nullptr);
    struct Child {
        int id;
        // Bits added to WS_CHILD. Control 6 gets none, so it exists but is hidden: the dump can
        // list it while a tap must refuse it.
        DWORD style;
        RECT r;
    };
    // Below the shell's navigation bar.
    for (Child c : {Child{5, WS_VISIBLE, {10, 40, 60, 70}}, Child{6, 0, {10, 80, 60, 110}},
                    Child{7, WS_VISIBLE, {10, 120, 60, 150}}})
        CreateWindowExW(0, u"KvDriverButton", u"", WS_CHILD | c.style, int(c.r.left), int(c.r.top),
                        int(c.r.right - c.r.left), int(c.r.bottom - c.r.top), mainWindow,
                        reinterpret_cast<HMENU>(uintptr_t(c.id)), instance, nullptr);
    if (settings.ownedPopup) {
        // Created hidden so that it can be shown below without activation. Its control repeats id
        // 5 on purpose, which makes the search order of a tap visible in the counters.
        HWND popup = CreateWindowExW(0, u"KvDriverMain", u"Popup", WS_POPUP, 100, 200, 100, 80,
                                     mainWindow, nullptr, instance, nullptr);
        CreateWindowExW(0, u"KvDriverButton", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, popup,
                        reinterpret_cast<HMENU>(uintptr_t(5)), instance, nullptr);
        ShowWindow(popup, SW_SHOWNA); // the main window stays active
    }
    SetFocus(mainWindow);
    if (settings.exitTimer)
        SetTimer(mainWindow, 1, 800, nullptr);
    if (settings.tickForever)
        SetTimer(mainWindow, 2, 100, nullptr);
    if (settings.shellChrome)
        SHSipPreference(mainWindow, SIP_DOWN);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

class Driver : public ::testing::Test {
  protected:
    // Settings live in the parent and would carry over to the next test, so they are cleared here.
    // The counters change in the child and need no reset.
    void SetUp() override { settings = ProgramSettings{}; }
    // The screen has the size of the main window, 240 x 320. Each check returns whether it passed
    // and may put an explanation in its string argument.
    HeadlessOptions Checks(std::map<std::string, std::function<bool(std::string&)>> checks) {
        HeadlessOptions o;
        o.screenWidth = 240;
        o.screenHeight = 320;
        o.checks = std::move(checks);
        return o;
    }
};

// The taps are counted by the check before control 7 ends the program, and exit code 0 needs both
// the check to pass and the program to return 0.
TEST_F(Driver, TapsReachControlsOfTheActiveWindowAndTheProgramsExitValueIsKept) {
    auto run = RunHeadlessEntry(TestEntry, "tap 5\ntap 5\ncheck two-taps\ntap 7\n",
                                Checks({{"two-taps", [](std::string& m) {
                                             m = std::to_string(taps) + " taps";
                                             return taps == 2;
                                         }}}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The first check shows that the popup did not take the activation; only then does a count of 1 on
// the popup and 0 on the main window prove that the popup was searched first.
TEST_F(Driver, TapSearchesTheActiveWindowsOwnedPopupsFirst) {
    settings.ownedPopup = true;
    auto run = RunHeadlessEntry(
        TestEntry, "check main-active\ntap 5\ncheck popup\ntap 7\n",
        Checks({{"main-active", [](std::string&) { return GetActiveWindow() == mainWindow; }},
                {"popup", [](std::string& m) {
                     m = std::to_string(popupTaps) + " on the popup, " + std::to_string(taps) +
                         " on the main window";
                     return popupTaps == 1 && taps == 0;
                 }}}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(Driver, AScriptThatRunsOutWhileTheProgramWaitsFailsNamingTheActiveWindow) {
    auto run = RunHeadlessEntry(TestEntry, "# nothing but\ntap 5\n", Checks({}));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.output.find("script:2: the script ran out"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("class \"KvDriverMain\", title \"Driver main\""), std::string::npos)
        << run.output;
}

// The tick count must be exactly 500, which a real clock could not promise. The exit timer is due
// at 800, so the window still exists at the check, and the remaining 300 ms must pass after the
// script for the program to end with 0.
TEST_F(Driver, TimeIsVirtualAndPendingTimersFireOnceTheScriptIsDone) {
    settings.exitTimer = true;
    auto run = RunHeadlessEntry(TestEntry, "wait 500\ncheck at-500\n",
                                Checks({{"at-500", [](std::string& m) {
                                             m = "tick " + std::to_string(GetTickCount());
                                             return GetTickCount() == 500 && IsWindow(mainWindow);
                                         }}}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// With the endless tick there is always another message to come, so the end of the script has to
// be judged without waiting for the timers to stop.
TEST_F(Driver, ATimerThatRepeatsForeverDoesNotKeepAFinishedScriptRunning) {
    settings.tickForever = true;
    auto run = RunHeadlessEntry(TestEntry, "tap 5\n", Checks({}));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.output.find("script:1: the script ran out"), std::string::npos) << run.output;
}

// The navigation bar's clock starts at the driver's fixed device time and
// moves on the minute with the virtual clock; its timer keeps neither a
// finished script running nor a program from ending.
TEST_F(Driver, TheShellClockRunsOnTheVirtualClockAndKeepsNothingWaiting) {
    // The waits add up to 59999 + 1 = 60000 ms, one full minute: the clock must still read 10:00
    // one millisecond before it and 10:01 on it.
    settings.shellChrome = true;
    auto run = RunHeadlessEntry(
        TestEntry, "dump start\nwait 59999\ndump before\nwait 1\ndump after\n", Checks({}));
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("script:5: the script ran out"), std::string::npos) << run.output;
    EXPECT_NE(run.dumps["start"].find(R"("clock":"10:00")"), std::string::npos)
        << run.dumps["start"];
    EXPECT_NE(run.dumps["before"].find(R"("clock":"10:00")"), std::string::npos);
    EXPECT_NE(run.dumps["after"].find(R"("clock":"10:01")"), std::string::npos)
        << run.dumps["after"];

    // The chrome stays on for this second run. The script is over at 100 ms, the exit timer fires
    // at 800, and the program must end with 0 although the clock is still up.
    settings.exitTimer = true;
    auto ends = RunHeadlessEntry(TestEntry, "wait 100\n", Checks({}));
    EXPECT_EQ(ends.exitCode, 0) << ends.output;
}

TEST_F(Driver, AProgramThatEndsBeforeTheScriptFailsNamingTheFirstStepNotRun) {
    settings.exitTimer = true;
    auto run = RunHeadlessEntry(TestEntry, "wait 2000\ntap 5\n", Checks({}));
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.output.find("script:2: the program ended"), std::string::npos) << run.output;
}

// A script and a fragment that the output must contain; the fragment need not be the whole
// message.
struct FailingStep {
    const char* script;
    const char* message;
};

class DriverErrors : public Driver, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(DriverErrors, StepsThatCannotBeCarriedOutFailWithTheirLine) {
    auto run = RunHeadlessEntry(TestEntry, GetParam().script, Checks({}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
}

// Covers an unknown id, a hidden control, an answer without a box, an unregistered check and
// missing arguments. The first case puts a good step before the bad one, so the reported line must
// be 2. The cases are named Case0, Case1 and so on by index.
INSTANTIATE_TEST_SUITE_P(
    Steps, DriverErrors,
    ::testing::Values(FailingStep{"tap 5\ntap 999\n", "script:2: no visible control 999"},
                      FailingStep{"tap 6\n", "script:1: no visible control 6"},
                      FailingStep{"answer yes\n", "script:1: no message box is open"},
                      FailingStep{"check missing\n", "no check named \"missing\""},
                      FailingStep{"tap-at\n", "script:1: tap-at takes two screen coordinates"}),
    [](const ::testing::TestParamInfo<FailingStep>& info) {
        return "Case" + std::to_string(info.index);
    });

// The bytes C3 A9 are UTF-8 for the single unit U+00E9, so five characters are typed. Backspace
// adds \b as a sixth, and Left produces no WM_CHAR, so it must leave no trace.
TEST_F(Driver, TextAndKeysGoToTheFocus) {
    auto run = RunHeadlessEntry(
        TestEntry, "type h\xC3\xA9llo\nkey Backspace\nkey Left\ncheck typed\ntap 7\n",
        Checks({{"typed", [](std::string&) { return typed == u"h\u00e9llo\b"; }}}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Looks for fragments instead of comparing the whole text, so other fields and their order may
// change. The hidden control 6 gives at least one false for visible.
TEST_F(Driver, DumpDescribesTheWindowTree) {
    auto run = RunHeadlessEntry(TestEntry, "dump state.json\ntap 7\n", Checks({}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& json = run.dumps["state.json"];
    for (const char* part :
         {"\"class\":\"KvDriverMain\"", "\"text\":\"Driver main\"", "\"rect\":[10,40,60,70]",
          "\"id\":5", "\"visible\":false", "\"active\":true", "\"broadcasts\":[]",
          "\"messageBox\":null", "\"waitCursor\":false", "\"ctrlDown\":false",
          "\"screen\":{\"width\":240,\"height\":320,\"dpi\":96}"})
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
}

TEST_F(Driver, AnswerPressesTheButtonOfTheOpenMessageBox) {
    WNDCLASSW info{};
    // Either class missing is enough to skip, since the message box is expected to be made of
    // both.
    if (!GetClassInfoW(nullptr, u"BUTTON", &info) || !GetClassInfoW(nullptr, u"STATIC", &info))
        GTEST_SKIP() << "the basic controls are not built in";
    settings.askOnFive = true;
    // The dump is taken while MessageBoxW is still waiting inside the first tap. Only the answer
    // lets that call return, so the check for IDNO has to follow it.
    auto run = RunHeadlessEntry(TestEntry, "tap 5\ndump box.json\nanswer no\ncheck no\ntap 7\n",
                                Checks({{"no", [](std::string& m) {
                                             m = "answer " + std::to_string(answer);
                                             return answer == IDNO;
                                         }}}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string& json = run.dumps["box.json"];
    EXPECT_NE(json.find("\"messageBox\":{"), std::string::npos) << json;
    EXPECT_NE(json.find("\"caption\":\"Question\",\"text\":\"Sure?\""), std::string::npos) << json;
}

} // namespace
