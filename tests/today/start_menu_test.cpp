// The shell's Start menu and folder view, run headless in the Today screen
// and in the editor as built: what the menu lists from the device's Start
// Menu folder, its keys and taps, the folder view of Programs, starting an
// installed program, and the device's language; read from the state dump
// and the screen's pixels on both screens.
#include <signal.h>
#include <sys/wait.h>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/support/temp_device.h"
#include "tests/today/today_fixture.h"
#include "today/today_screen.h"
#include "win32/internal/window_host.h"

namespace {

using namespace today_test;
using kv::test::HeadlessRun;
using nlohmann::json;

// Each test gets a fresh temporary device with a small Start Menu tree, then drives a program with
// a text script of taps, keys, dumps and shots. A place to tap can't be known beforehand, so a
// test first runs a short script, reads rectangles from its dump, and builds the next script from
// them. That works because a layout comes out the same from run to run on one screen size. Most
// checks read the named dumps of a run; tests of the built programs start real processes on the
// same device folder and look for their windows there.
class StartMenuTest : public testing::Test {
  protected:
    void SetUp() override {
        // The configuration is global to the test process, so it is reset before it is saved;
        // otherwise an earlier test's changes would reach this device. The folder is made before
        // the save because the settings file lives in \Windows.
        ResetLauncherConfig();
        device_.MakeFolder("\\Windows");
        ASSERT_EQ(SaveSettingsFile(), 1);
        HKEY key = nullptr;
        // The key is created without values: its presence is the whole of this setup step.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TodayItemKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        const std::string menu = "\\Windows\\Start Menu\\";
        // Shortcut writes the length of the quoted target, a # and the target: \Windows\calc.exe
        // has 17 characters, 19 with its quotes, so the file holds 19#"\Windows\calc.exe".
        device_.WriteFile(menu + "Calculator.lnk", Shortcut("\\Windows\\calc.exe"));
        device_.WriteFile(menu + "Korvane Setup.lnk", Shortcut("\\Windows\\korvane-setup.exe"));
        device_.WriteFile(menu + "Tools\\Clock.lnk", Shortcut("\\Windows\\clock.exe"));
        // This file and the hidden shortcut below are there to be left out: the menu's expected
        // list has neither, so an entry for one of them fails the first test.
        device_.WriteFile(menu + "readme.txt", "not a shortcut");
        device_.WriteFile(menu + "Hidden.lnk", Shortcut("\\Windows\\calc.exe"));
        device_.SetHidden(menu + "Hidden.lnk");
        // The menu's Settings entry is expected to start this shortcut's program rather than show
        // the folder.
        device_.WriteFile(menu + "Settings\\Control Panel.lnk", Shortcut("\\Windows\\ctlpnl.exe"));
        device_.WriteFile(menu + "Programs\\Notes.lnk", Shortcut("\\Windows\\notes.exe"));
        // The target is spelled differently from the shortcut, so the label Solitaire in the
        // folder view can come from the file's name but not from the program's.
        device_.WriteFile(menu + "Programs\\Games\\Solitaire.lnk",
                          Shortcut("\\Windows\\solitare.exe"));
    }

    // Every call starts the Today screen anew on the same device folder, so no menu or dialog
    // stays open between calls, and a script that needs the menu has to begin with the flag's tap.
    // What a run writes to the device does stay.
    HeadlessRun Run(const std::string& script, const Screen& screen) {
        return RunToday(device_.Dir(), script, screen);
    }

    // The navigation bar's dump, for the flag, the title and the done button.
    json Bar(const HeadlessRun& run, const std::string& name) {
        return kv::test::VisibleWindow(kv::test::ParsedDump(run, name), "KvNavigationBar", 0);
    }

    // Gives a null value when the dump has no visible menu. Tests use that both ways: as the proof
    // that the menu closed, and as a guard before they index its items.
    json Menu(const HeadlessRun& run, const std::string& name) {
        return kv::test::VisibleWindow(kv::test::ParsedDump(run, name), "KvStartMenu", 0);
    }

    // The flag's place, from a first run.
    std::string TapFlag(const Screen& screen) {
        HeadlessRun run = Run("dump s\n", screen);
        json bar = Bar(run, "s");
        EXPECT_FALSE(bar.is_null()) << run.output;
        // An ASSERT can't be used in a function that returns a value, so a missing bar is reported
        // above and an empty string goes back. The caller's script then runs without the tap and
        // fails at its own check for the menu.
        return bar.is_null() ? "" : TapAt(bar["flagRect"]);
    }

    kv::test::TempDevice device_;
};

// Keeps the dump's order, so a comparison with a list checks the order of the entries as well as
// their names.
std::vector<std::string> Texts(const json& items) {
    std::vector<std::string> texts;
    for (const json& item : items)
        texts.push_back(item["text"]);
    return texts;
}

TEST_F(StartMenuTest, TheFlagOpensTheDevicesStartMenuAndEscapeClosesOnlyIt) {
    for (const Screen& s : Screens) {
        std::string flag = TapFlag(s);
        // One run covers both states: the dump and the shot are taken while the menu is open, and
        // the second dump after Escape.
        HeadlessRun run = Run(flag + "dump open\nshot open.png\nkey Escape\ndump closed\n", s);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        json menu = Menu(run, "open");
        ASSERT_FALSE(menu.is_null()) << s.width;
        // Programs would sort before Tools by name, so this order also shows that Programs and
        // Settings are placed last, apart from the other entries, as Today is placed first. The
        // .lnk endings are gone from the labels.
        EXPECT_EQ(Texts(menu["items"]),
                  (std::vector<std::string>{"Today", "Calculator", "Korvane Setup", "Tools",
                                            "Programs", "Settings"}));
        EXPECT_EQ(menu["items"][3]["kind"], "folder");
        EXPECT_EQ(Bar(run, "open")["title"], "Start");
        // Under the flag, at the screen's left, over the Today screen.
        json bar = Bar(run, "open");
        // Rectangles are left, top, right, bottom, so the menu's top has to equal the bar's
        // bottom.
        EXPECT_EQ(menu["rect"][0], 0);
        EXPECT_EQ(menu["rect"][1], bar["rect"][3]);

        // Drawn: a black frame, the flag pressed (navy behind it), each
        // entry's icon in its row.
        Shot shot = Decode(run.dumps["open.png"]);
        // Shot::At doesn't check its range and a failed decode leaves a width of 0, so the test
        // has to stop here before it reads pixels.
        ASSERT_EQ(shot.width, s.width);
        int left = menu["rect"][0], top = menu["rect"][1];
        // The mask drops the alpha byte. Five pixels down the left edge is on the frame's side,
        // away from its corner.
        EXPECT_EQ(shot.At(left, top + 5) & 0xFFFFFF, 0u) << "frame";
        EXPECT_EQ(shot.At(1, 1) & 0xFFFFFF, 0x000080u) << "pressed flag";
        for (const json& item : menu["items"]) {
            json r = item["rect"];
            // The icon's area is a square at the row's left, as wide as the row is high: a row of
            // [1, 30, 101, 52] is 22 high and gives [1, 30, 23, 52]. The label to its right is
            // thus mostly kept out of the count.
            json icon = {r[0], r[1], r[0].get<int>() + (r[3].get<int>() - r[1].get<int>()), r[3]};
            EXPECT_GT(DrawnPixels(shot, icon), 10) << item["text"];
        }

        // A missing menu alone would also fit a Today screen that had closed, so its window and
        // the bar's title, back from Start, are checked too.
        json closed = kv::test::ParsedDump(run, "closed");
        EXPECT_TRUE(kv::test::VisibleWindow(closed, "KvStartMenu", 0).is_null());
        EXPECT_FALSE(kv::test::VisibleWindow(closed, "KvTodayWin", 0).is_null())
            << "Escape closes the menu only";
        EXPECT_EQ(Bar(run, "closed")["title"], "Today");
    }
}

TEST_F(StartMenuTest, KeysDriveTheMenuAndATapOutsideReachesNothingBelow) {
    const Screen& s = Screens[0];
    std::string flag = TapFlag(s);
    // This run shows by itself that the flag opens the menu, so a failure further down points at
    // the keys or the outside tap.
    HeadlessRun first = Run(flag + "dump open\n", s);
    json menu = Menu(first, "open");
    ASSERT_FALSE(menu.is_null()) << first.output;
    // Down from nothing lights Today, then Calculator; Enter starts it, which
    // this host only names.
    std::string script = flag + "key Down\nkey Down\ndump hot\nkey Enter\ndump box\nanswer ok\n" +
                         flag + "tap-at " + std::to_string(s.width - 20) + " " +
                         std::to_string(s.height / 2) + "\ndump outside\n";
    // The box is answered before the flag is tapped again, as it would otherwise still be up. On
    // this 480 by 640 screen the outside tap lands at 460, 320, near the right edge and half way
    // down.
    HeadlessRun run = Run(script, s);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    json hot = Menu(run, "hot");
    ASSERT_FALSE(hot.is_null());
    // The first Down lights entry 0 and the second entry 1, Calculator.
    EXPECT_EQ(hot["items"][1]["hot"], 1);
    json box = kv::test::ParsedDump(run, "box")["messageBox"];
    ASSERT_FALSE(box.is_null());
    // Just the program's path is looked for, so the wording around it may change.
    EXPECT_NE(box["text"].get<std::string>().find("\\Windows\\calc.exe"), std::string::npos);
    // This dump was taken before the box was answered: the menu is already gone while the notice
    // is up.
    EXPECT_TRUE(
        kv::test::VisibleWindow(kv::test::ParsedDump(run, "box"), "KvStartMenu", 0).is_null());
    json outside = kv::test::ParsedDump(run, "outside");
    EXPECT_TRUE(kv::test::VisibleWindow(outside, "KvStartMenu", 0).is_null());
    EXPECT_TRUE(outside["messageBox"].is_null()) << "the tap outside reached nothing";
}

TEST_F(StartMenuTest, ProgramsOpensAFolderViewAndOkGoesBack) {
    for (const Screen& s : Screens) {
        std::string flag = TapFlag(s);
        // Three runs are needed for each screen: one finds Programs in the menu, one finds Games
        // and the done button in the folder view, and the last one plays the whole path.
        json menu = Menu(Run(flag + "dump open\n", s), "open");
        ASSERT_FALSE(menu.is_null());
        std::string programs = TapAt(menu["items"][4]["rect"]);
        HeadlessRun second = Run(flag + programs + "dump programs\n", s);
        json view =
            kv::test::VisibleWindow(kv::test::ParsedDump(second, "programs"), "KvFolderView", 0);
        ASSERT_FALSE(view.is_null()) << second.output;
        ASSERT_EQ(Texts(view["items"]), (std::vector<std::string>{"Games", "Notes"}));
        json done = Bar(second, "programs")["doneRect"];
        // The done button's place is measured in Programs and used again in Games, one level down.
        // The first tap on it has to lead back to Programs and the second has to close the view,
        // so the script takes a dump after each.
        std::string script = flag + programs + TapAt(view["items"][0]["rect"]) + "dump games\n" +
                             "shot games.png\n" + TapAt(done) + "dump back\n" + TapAt(done) +
                             "dump closed\n";
        HeadlessRun run = Run(script, s);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Bar(run, "games")["title"], "Games");
        json games = kv::test::VisibleWindow(kv::test::ParsedDump(run, "games"), "KvFolderView", 0);
        ASSERT_FALSE(games.is_null());
        ASSERT_EQ(Texts(games["items"]), (std::vector<std::string>{"Solitaire"}));
        // The view covers the screen between the bars; the icon is drawn.
        EXPECT_EQ(games["rect"][2], s.width);
        EXPECT_GT(DrawnPixels(Decode(run.dumps["games.png"]), games["items"][0]["rect"]), 20);
        EXPECT_EQ(Bar(run, "back")["title"], "Programs");
        json closed = kv::test::ParsedDump(run, "closed");
        EXPECT_TRUE(kv::test::VisibleWindow(closed, "KvFolderView", 0).is_null());
        EXPECT_EQ(Bar(run, "closed")["title"], "Today");
    }
}

TEST_F(StartMenuTest, TheShellsTextsFollowTheDevicesLanguage) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0, 0,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The locale is kept as hexadecimal text, and 0411 is Japanese. The size passed below counts
    // the terminating null, as REG_SZ data should: 9 units of 2 bytes, 18 in all.
    const WCHAR japanese[] = u"00000411";
    RegSetValueExW(key, u"Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>(japanese),
                   sizeof japanese);
    RegCloseKey(key);
    LauncherConfig.Language = 0; // the launcher's own language changes none of them
    // SetUp has already saved the default settings, so the changed language needs a save of its
    // own to reach the device's file.
    ASSERT_EQ(SaveSettingsFile(), 1);
    const Screen& s = Screens[1];
    HeadlessRun run = Run(TapFlag(s) + "dump open\n", s);
    json menu = Menu(run, "open");
    ASSERT_FALSE(menu.is_null()) << run.output;
    // Today keeps its name in Japanese. The two entries below are translated although their
    // folders on the device are still called Programs and Settings.
    EXPECT_EQ(menu["items"][0]["text"], "Today");
    EXPECT_EQ(menu["items"][4]["text"], "プログラム");
    EXPECT_EQ(menu["items"][5]["text"], "設定");
    EXPECT_EQ(Bar(run, "open")["title"], "スタート");
}

// Runs a built program headless on the device with a script; its exit code.
int RunBuilt(const std::string& program, const std::string& device, const std::string& script,
             const std::string& screen) {
    std::string path = std::string(KV_BINARY_DIR) + "/" + program;
    pid_t pid = fork();
    if (pid == 0) {
        // A program it starts opens a window of its own: SDL's display-less driver.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // The last argument makes this replace a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The child leaves through _exit on failure, so it neither runs the test process's exit
        // handlers nor writes out stdio buffers copied by the fork.
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(126);
        // execl returns only if it fails, which leads to exit code 127 below. The list's end needs
        // the cast because a variadic call doesn't convert a plain null constant to a pointer.
        execl(path.c_str(), path.c_str(), "--device", device.c_str(), "--screen", screen.c_str(),
              "--script", script.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A program ended by a signal gives 128 plus the signal's number, as in a shell: 15 for
    // SIGTERM gives 143. A crash therefore can't pass for exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(StartMenuTest, TheEditorsFlagOpensTheSameMenuAndEscapeLeavesTheEditorOpen) {
    std::string work = device_.Dir() + "/work";
    std::filesystem::create_directories(work);
    // The flag's place is measured in the Today screen and used in the editor, whose bar has it at
    // the same place. The size given to RunBuilt has to match this screen, 240 by 320.
    std::string flag = TapFlag(Screens[1]);
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the program reads it. Here dump takes a full path, since the results
    // come back as files. The last Escape is for the editor itself, so that the program ends and
    // the wait for it returns.
    std::ofstream(work + "/editor.txt") << flag << "dump " << work << "/open.json\n"
                                        << "key Escape\ndump " << work << "/closed.json\n"
                                        << "key Escape\n";
    EXPECT_EQ(RunBuilt("korvane-setup", device_.Dir(), work + "/editor.txt", "240x320"), 0);
    // With exceptions switched off, a missing or broken dump gives a discarded value instead of
    // throwing, and the test fails at a check.
    json open = json::parse(Slurp(work + "/open.json"), nullptr, false);
    json menu = kv::test::VisibleWindow(open, "KvStartMenu", 0);
    ASSERT_FALSE(menu.is_null());
    EXPECT_EQ(Texts(menu["items"]).size(), 6u);
    json closed = json::parse(Slurp(work + "/closed.json"), nullptr, false);
    EXPECT_TRUE(kv::test::VisibleWindow(closed, "KvStartMenu", 0).is_null());
    EXPECT_FALSE(kv::test::VisibleWindow(closed, "KvSetupWin", 0).is_null())
        << "the first Escape left the editor open";
}

TEST_F(StartMenuTest, AShortcutToAnInstalledProgramStartsIt) {
    std::string work = device_.Dir() + "/work";
    std::filesystem::create_directories(work);
    std::string flag = TapFlag(Screens[1]);
    json menu = Menu(Run(flag + "dump open\n", Screens[1]), "open");
    ASSERT_FALSE(menu.is_null());
    // Makes sure that entry 2 is still the editor's shortcut before its rectangle is tapped.
    ASSERT_EQ(menu["items"][2]["text"], "Korvane Setup");
    std::ofstream(work + "/today.txt") << flag << TapAt(menu["items"][2]["rect"]);
    EXPECT_EQ(RunBuilt("korvane-today", device_.Dir(), work + "/today.txt", "240x320"), 0);
    long editor = 0;
    // The editor is a process of its own that starts in its own time, so its window is polled for:
    // 1000 tries 10 ms apart, about ten seconds at most. The id stays 0 until a window is found.
    for (int i = 0;
         i < 1000 && !(editor = kv::win::WindowProcessId(FindWindowW(u"KvSetupWin", nullptr))); i++)
        usleep(10000);
    // This has to stop the test: kill with a process id of 0 would signal the test's own process
    // group.
    ASSERT_NE(editor, 0) << "no editor window on the device";
    kill(pid_t(editor), SIGTERM);
    // Signal 0 only asks whether the process exists. It isn't this process's child, so waitpid
    // can't be used; the loop gives it about five seconds to go before the fixture's device is
    // destroyed.
    for (int i = 0; i < 500 && kill(pid_t(editor), 0) == 0; i++)
        usleep(10000);
}

} // namespace

namespace {

TEST_F(StartMenuTest, EachEntryDoesWhatTheDevicesDoes) {
    const Screen& s = Screens[1];
    std::string flag = TapFlag(s);
    json menu = Menu(Run(flag + "dump open\n", s), "open");
    ASSERT_FALSE(menu.is_null());
    // A null field is a claim as well: it says that no notice, or no view, may appear.
    struct Case {
        int entry;
        const char* notice;    // in the notice's text, or null: no notice
        const char* viewTitle; // the folder view's title, or null: no view
    };
    const Case cases[] = {
        {0, nullptr, nullptr},                 // Today: already on show
        {3, nullptr, "Tools"},                 // a folder of the menu
        {5, "\\Windows\\ctlpnl.exe", nullptr}, // Settings, the device's own program
        {1, "\\Windows\\calc.exe", nullptr},   // a shortcut to a program not ours
    };
    for (const Case& c : cases) {
        // Each entry gets its own run, so a box or view left open by one case can't affect the
        // next.
        HeadlessRun run = Run(flag + TapAt(menu["items"][c.entry]["rect"]) + "dump chosen\n", s);
        json chosen = kv::test::ParsedDump(run, "chosen");
        EXPECT_TRUE(kv::test::VisibleWindow(chosen, "KvStartMenu", 0).is_null());
        json box = chosen["messageBox"];
        // Comparing the two truth values catches both mistakes, a box that is missing and one that
        // shouldn't be there. The check for the view works in the same way.
        EXPECT_EQ(box.is_null(), c.notice == nullptr) << c.entry;
        // A failed EXPECT goes on, so the box is tested again before its text is read.
        if (c.notice && !box.is_null()) {
            EXPECT_NE(box["text"].get<std::string>().find(c.notice), std::string::npos) << box;
        }
        json view = kv::test::VisibleWindow(chosen, "KvFolderView", 0);
        EXPECT_EQ(view.is_null(), c.viewTitle == nullptr) << c.entry;
        if (c.viewTitle && !view.is_null()) {
            EXPECT_EQ(view["text"], c.viewTitle);
            // Tools is the one case with a view, so its single shortcut can be written here
            // directly.
            EXPECT_EQ(Texts(view["items"]), std::vector<std::string>{"Clock"});
        }
        // With nothing else to show for the tap, the title tells that the bar went back from Start
        // to Today.
        if (!c.notice && !c.viewTitle) {
            EXPECT_EQ(Bar(run, "chosen")["title"], "Today");
        }
    }
}

TEST_F(StartMenuTest, TodayInTheEditorsMenuStartsTheTodayScreen) {
    std::string work = device_.Dir() + "/work";
    std::filesystem::create_directories(work);
    std::string flag = TapFlag(Screens[1]);
    // The editor shows the same menu at the same place, so the entry's rectangle can be taken from
    // the Today screen.
    json menu = Menu(Run(flag + "dump open\n", Screens[1]), "open");
    ASSERT_FALSE(menu.is_null());
    std::ofstream(work + "/editor.txt")
        << flag << TapAt(menu["items"][0]["rect"]) << "key Escape\n";
    // The tap starts the Today screen as another process and the Escape after it closes the
    // editor, so this returns while the new process may still be starting.
    EXPECT_EQ(RunBuilt("korvane-setup", device_.Dir(), work + "/editor.txt", "240x320"), 0);
    long today = 0;
    // The headless runs above have ended, so a window of this class can belong to the process the
    // editor started.
    for (int i = 0;
         i < 1000 && !(today = kv::win::WindowProcessId(FindWindowW(TodayWindowClass, nullptr)));
         i++)
        usleep(10000);
    ASSERT_NE(today, 0) << "no Today screen on the device";
    kill(pid_t(today), SIGTERM);
    for (int i = 0; i < 500 && kill(pid_t(today), 0) == 0; i++)
        usleep(10000);
}

} // namespace
