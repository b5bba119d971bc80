// The Today screen run headless: the launcher's layout read from the state
// dump for a table of configurations on both screens, its taps, the
// registration, and the reload when the editor broadcasts.
#include <cairo.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "resources/program_resources.h"
#include "tests/support/headless/dump_reader.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_device.h"
#include "today/today_screen.h"
#include "win32.h"
#include "win32/entry.h"
#include "win32/internal/module.h"
#include "win32/internal/window_host.h"

namespace kv::test {
// Runs the Today screen on a temporary device and checks what its window dumps report. Cases fill
// the global LauncherConfig, save it to the device's settings file, run the program with a script
// and compare the rectangles, texts and groups in the JSON it dumps. Taps go by coordinates, so
// many tests run twice: a first run yields the rectangles, and a second with the same settings
// taps at their centres. Registration and settings have to be on the device before a run. Tests
// that involve the editor start the built programs as separate processes and meet them through
// files and published windows.
HeadlessRun RunHeadlessWith(ProgramEntry entry, const std::string& script,
                            const HeadlessOptions& options, HINSTANCE (*prepare)());
}

namespace {

using kv::test::HeadlessRun;
using nlohmann::json;

// Both screens measure the same in inches, 480 / 192 and 240 / 96 being 2.5 wide, so they differ
// in pixel density. Font sizes in points scale with dpi, while the tab widths, margins and icon
// sizes checked below are plain pixels on both.
struct Screen {
    int width, height, dpi;
};
const Screen Screens[] = {{480, 640, 192}, {240, 320, 96}};

// Passed to RunHeadlessWith as the prepare callback. It registers the program's resource bytes as
// a module and makes that module the program instance, so resources are looked up there and not in
// the test binary.
HINSTANCE PrepareProgram() {
    HINSTANCE instance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    kv::res::SetProgramInstance(instance);
    return instance;
}

// A rectangle in the dump is an array of left, top, right and bottom. Right and bottom lie just
// outside, so widths and heights are plain differences and touching neighbours share a coordinate.
int Left(const json& r) {
    return r[0].get<int>();
}
int Top(const json& r) {
    return r[1].get<int>();
}
int Right(const json& r) {
    return r[2].get<int>();
}
int Bottom(const json& r) {
    return r[3].get<int>();
}
int Width(const json& r) {
    return Right(r) - Left(r);
}
int Height(const json& r) {
    return Bottom(r) - Top(r);
}

// Gives the script command for the centre of r, rounded down: [2, 33, 18, 49] becomes "tap-at 10
// 41". The newline is included so that commands can be joined by plain concatenation.
std::string TapAt(const json& r) {
    return "tap-at " + std::to_string((Left(r) + Right(r)) / 2) + " " +
           std::to_string((Top(r) + Bottom(r)) / 2) + "\n";
}

// GoogleTest builds a new fixture, and so a new device, for each test. LauncherConfig is global
// and outlives the fixture, which is why SetUp has to reset it.
class TodayTest : public testing::Test {
  protected:
    // Tests that loop over settings also call this directly. It puts back the configuration and
    // the three shortcuts of group 0 but leaves device_ alone, so the registration and files made
    // earlier in the test stay in place.
    void SetUp() override {
        ResetLauncherConfig();
        LauncherConfig.Language = 0;
        Shortcuts(0, 3);
    }

    // Group g gets count shortcuts "Item i" starting "\Windows\tool-i.exe".
    void Shortcuts(int group, int count) {
        // The list must hold count entries before the loop writes to them; if the replacement
        // fails, the assertion leaves this helper before that.
        ASSERT_EQ(ReplaceShortcutList(group, count), 1);
        for (int i = 0; i < count; i++) {
            ShortcutItem& item = LauncherConfig.Items[group][i];
            item.Name = kv::test::U16("Item " + std::to_string(i)).c_str();
            item.FilePath = kv::test::U16("\\Windows\\tool-" + std::to_string(i) + ".exe").c_str();
            item.CommandLine = kv::test::U16("-run " + std::to_string(i)).c_str();
        }
    }

    // Creating the key is all there is to the registration here: no value is written, and the
    // key's presence is enough for the launcher to appear. Call it once per test, before the first
    // run.
    void Register() {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TodayItemKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Writes LauncherConfig as it stands now, so changes to the settings belong before this call.
    // The folder is made first because the settings file lives in \Windows.
    void Save() {
        device_.MakeFolder("\\Windows");
        ASSERT_EQ(SaveSettingsFile(), 1);
    }

    // Hands WinMain itself to the harness, unlike Start below, which executes a built program. Of
    // the screen just width and height are passed on; dpi serves the expected values.
    // closeWhenDone ends the program after the script, as the scripts hold no command for that.
    HeadlessRun Run(const std::string& script, const Screen& screen) {
        kv::test::HeadlessOptions options;
        options.deviceDir = device_.Dir();
        options.screenWidth = screen.width;
        options.screenHeight = screen.height;
        options.closeWhenDone = true;
        return kv::test::RunHeadlessWith(WinMain, script, options, PrepareProgram);
    }

    // The launcher's parts after the script (which ends with `dump s`).
    json Launcher(const HeadlessRun& run, const std::string& name = "s") {
        // Returns a copy of the first "launcher" object among the dumped windows. Without one it
        // records a failure that does not stop the test and returns null, so callers assert on
        // is_null() before they index into the result.
        json dump = kv::test::ParsedDump(run, name);
        for (const json& w : kv::test::AllWindows(dump))
            if (w.contains("launcher"))
                return w["launcher"];
        ADD_FAILURE() << "no launcher in the dump " << name << "\n" << run.output;
        return json();
    }

    // Shared by all runs of one test: what one run or helper leaves in its files and registry is
    // there for the next.
    kv::test::TempDevice device_;
};

// Tabs of width that show between the settings icon and the arrows.
size_t TabsShown(const Screen& s, int width, size_t tabs) {
    // The division rounds up because a tab that is cut off at the arrows still counts. With tabs
    // 35 wide, 240 pixels leave 158 and give (158 + 34) / 35 = 5; 480 pixels leave 398 and give
    // 12, which the minimum cuts to the 8 groups.
    int room = s.width - 22 - 60;
    return std::min(tabs, size_t((room + width - 1) / width));
}

// The menu bar's height: the font's pixel height plus 7.
int BarHeight(const Screen& s, int points) {
    // Points become pixels by integer division: 9 points are 24 pixels at 192 dpi and 12 at 96, so
    // the bar is 31 or 19 high.
    return points * s.dpi / 72 + 7;
}

// One row of the layout table. change edits LauncherConfig after a reset and before the save;
// check then gets the launcher's dump once per screen, so its expectations must hold on both or be
// worked out from s.
struct LayoutCase {
    const char* name;
    std::function<void()> change;
    std::function<void(const json& l, const Screen& s)> check;
};

// Rows do not build on each other, since the settings are reset before each change. A value that a
// check expects but its row does not set, such as the margins of 1, is therefore a default.
const LayoutCase LayoutCases[] = {
    {"defaults", [] {},
     [](const json& l, const Screen& s) {
         const json& bar = l["menuBar"];
         EXPECT_EQ(Top(bar), Top(l["item"]));
         EXPECT_EQ(Height(bar), BarHeight(s, 9));
         EXPECT_EQ(Width(l["item"]), s.width);
         EXPECT_EQ(Height(l["item"]), 100);
         ASSERT_EQ(l["tabs"].size(), TabsShown(s, 35, 8));
         // The last tab is left out because it may be cut short: on the small screen five tabs
         // would need 175 pixels and 158 are free.
         for (size_t i = 0; i + 1 < l["tabs"].size(); i++)
             EXPECT_EQ(Width(l["tabs"][i]["rect"]), 35) << l["tabs"][i];
         EXPECT_EQ(l["tabs"][0]["text"], "Main");
         EXPECT_TRUE(l["tabs"][0]["selected"]);
         EXPECT_FALSE(l["tabs"][1]["selected"]);
         // Settings icon at the left, the arrows at the right end.
         EXPECT_LT(Right(l["settingsIcon"]["rect"]), Left(l["tabs"][0]["rect"]) + 1);
         // The arrows are listed from left to right, so index 2 is the one at the end of the bar,
         // two pixels in from the edge.
         ASSERT_EQ(l["arrows"].size(), 3u);
         EXPECT_EQ(Right(l["arrows"][2]["rect"]), s.width - 2);
         EXPECT_EQ(Width(l["arrows"][0]["rect"]), 18);
         // The extended line runs across the whole item.
         EXPECT_EQ(Left(l["line"]), 0);
         EXPECT_EQ(Right(l["line"]), s.width);
         // Icons 16 square, margins 1: first at 1 + 1 below the bar, pitch 18.
         ASSERT_EQ(l["icons"].size(), 3u);
         const json& first = l["icons"][0]["rect"];
         EXPECT_EQ(Left(first), 2);
         EXPECT_EQ(Top(first), Bottom(bar) + 2);
         EXPECT_EQ(Width(first), 16);
         EXPECT_EQ(Left(l["icons"][1]["rect"]), 20);
         // A null name means that no text is laid out for the icon, which is the case as long as
         // names are not enabled.
         EXPECT_TRUE(l["icons"][0]["name"].is_null());
     }},
    {"icon size and margins",
     [] {
         GroupSettings& g = LauncherConfig.Groups[0];
         g.IconSize = 32;
         g.HMargin = 4;
         g.VMargin = 3;
         g.WinLeftMargin = 10;
         g.WinTopMargin = 5;
     },
     [](const json& l, const Screen&) {
         const json& first = l["icons"][0]["rect"];
         // The group's outer margin and the icon's own margin add up: 10 + 4 from the left, 5 + 3
         // below the bar. Between two icons the horizontal margin counts twice, once for each
         // neighbour, hence the 8 in the last check.
         EXPECT_EQ(Left(first), 14);
         EXPECT_EQ(Top(first), Bottom(l["menuBar"]) + 8);
         EXPECT_EQ(Width(first), 32);
         EXPECT_EQ(Height(first), 32);
         EXPECT_EQ(Left(l["icons"][1]["rect"]), 14 + 32 + 8);
     }},
    {"names below the icons",
     [] {
         GroupSettings& g = LauncherConfig.Groups[0];
         g.IconNameEnable = 1;
         g.IconNameBottom = 1;
     },
     [](const json& l, const Screen&) {
         const json& icon = l["icons"][0];
         // A cell as wide as the name (70): the icon centred above it.
         EXPECT_EQ(Left(icon["rect"]), 2 + (70 - 16) / 2);
         EXPECT_EQ(icon["name"]["text"], "Item 0");
         // The text box starts where the icon ends, with no gap. The next cell follows after the
         // cell's width of 70 and two margins of 1.
         EXPECT_EQ(Top(icon["name"]["rect"]), Bottom(icon["rect"]));
         EXPECT_EQ(Width(icon["name"]["rect"]), 70);
         EXPECT_EQ(Height(icon["name"]["rect"]), 14);
         EXPECT_EQ(Left(l["icons"][1]["name"]["rect"]), 2 + 70 + 2);
     }},
    {"names beside the icons", [] { LauncherConfig.Groups[0].IconNameEnable = 1; },
     [](const json& l, const Screen&) {
         const json& icon = l["icons"][0];
         // Beside the icon, the name widens the cell instead of setting its width: 16 for the icon
         // and 70 for the name, then a margin of 1 from each neighbour before the next icon.
         EXPECT_EQ(Left(icon["name"]["rect"]), Right(icon["rect"]));
         EXPECT_EQ(Width(icon["name"]["rect"]), 70);
         EXPECT_EQ(Left(l["icons"][1]["rect"]), 2 + 16 + 70 + 2);
     }},
    {"names enabled nowhere shown when off", [] { LauncherConfig.Groups[0].IconNameBottom = 1; },
     [](const json& l, const Screen&) { EXPECT_TRUE(l["icons"][0]["name"].is_null()); }},
    {"tabs as wide as their texts", [] { LauncherConfig.TabFixedWidth = 0; },
     [](const json& l, const Screen&) {
         ASSERT_GE(l["tabs"].size(), 4u);
         // Text widths depend on the font, so the tabs are compared with each other instead of
         // with fixed numbers. The loop further down checks that they join without gaps or
         // overlap.
         int main = Width(l["tabs"][0]["rect"]), comm = Width(l["tabs"][2]["rect"]);
         int games = Width(l["tabs"][3]["rect"]);
         EXPECT_GT(games, comm);
         EXPECT_GT(main, 8);
         for (size_t i = 1; i < l["tabs"].size(); i++)
             EXPECT_EQ(Left(l["tabs"][i]["rect"]), Right(l["tabs"][i - 1]["rect"]));
     }},
    {"fixed tab width", [] { LauncherConfig.TabWidth = 50; },
     [](const json& l, const Screen& s) {
         // Works out to 8 tabs on the wide screen, (398 + 49) / 50, and 4 on the narrow one, (158
         // + 49) / 50.
         ASSERT_EQ(l["tabs"].size(), TabsShown(s, 50, 8));
         EXPECT_EQ(Width(l["tabs"][0]["rect"]), 50);
     }},
    {"line under the tabs only", [] { LauncherConfig.TabExtendedLine = 0; },
     [](const json& l, const Screen&) {
         // Without the extension the line runs from the first tab's left edge to the right edge of
         // the last tab shown, not to the end of the item.
         EXPECT_EQ(Left(l["line"]), Left(l["tabs"][0]["rect"]));
         EXPECT_EQ(Right(l["line"]), Right(l["tabs"].back()["rect"]));
     }},
    {"menu bar off", [] { LauncherConfig.MenuBarEnable = 0; },
     [](const json& l, const Screen&) {
         // Tabs, arrows and settings icon belong to the bar and go with it. The background then
         // covers the whole item, and the icons start two margins of 1 below the item's top.
         EXPECT_TRUE(l["menuBar"].is_null());
         EXPECT_TRUE(l["tabs"].empty());
         EXPECT_TRUE(l["arrows"].empty());
         EXPECT_TRUE(l["settingsIcon"].is_null());
         EXPECT_EQ(l["background"]["rect"], l["item"]);
         EXPECT_EQ(Top(l["icons"][0]["rect"]), Top(l["item"]) + 2);
     }},
    {"menu bar at the bottom with a margin",
     [] {
         LauncherConfig.MenuBarAtBottom = 1;
         LauncherConfig.MenuBarMargin = 5;
     },
     [](const json& l, const Screen& s) {
         const json& bar = l["menuBar"];
         // At the bottom the margin lies below the bar. The background ends at the bar's top, and
         // the line moves to that edge too, so it still separates the bar from the icons.
         EXPECT_EQ(Bottom(bar), Bottom(l["item"]) - 5);
         EXPECT_EQ(Height(bar), BarHeight(s, 9));
         EXPECT_EQ(Bottom(l["background"]["rect"]), Top(bar));
         EXPECT_EQ(Top(l["line"]), Top(bar));
         EXPECT_EQ(Top(l["icons"][0]["rect"]), Top(l["item"]) + 2);
     }},
    {"menu bar at the top with a margin", [] { LauncherConfig.MenuBarMargin = 6; },
     [](const json& l, const Screen&) { EXPECT_EQ(Top(l["menuBar"]), Top(l["item"]) + 6); }},
    {"font size sets the bar's height", [] { LauncherConfig.FontSize = 12; },
     [](const json& l, const Screen& s) {
         // For 12 points the font is 32 pixels high at 192 dpi and 16 at 96, which makes the bar
         // 39 or 23 high.
         EXPECT_EQ(Height(l["menuBar"]), BarHeight(s, 12));
         EXPECT_EQ(l["fontHeight"], 12 * s.dpi / 72);
     }},
    {"hidden groups have no tab",
     [] {
         LauncherConfig.Groups[1].groupcheck = 0;
         LauncherConfig.Groups[3].groupcheck = 0;
     },
     [](const json& l, const Screen& s) {
         std::vector<int> groups;
         for (const json& t : l["tabs"])
             groups.push_back(t["group"].get<int>());
         std::vector<int> shown = {0, 2, 4, 5, 6, 7};
         // Six groups remain once 1 and 3 are hidden. All fit on the wide screen; the narrow one
         // has room for five, so the list is cut to 0, 2, 4, 5 and 6.
         shown.resize(TabsShown(s, 35, shown.size()));
         EXPECT_EQ(groups, shown);
     }},
    {"a hidden first group shows the next shown one",
     [] { LauncherConfig.Groups[0].groupcheck = 0; },
     [](const json& l, const Screen&) {
         // The selected tab is now the first in the strip although its group is number 1. There
         // are no icons because SetUp fills group 0 alone.
         EXPECT_EQ(l["group"], 1);
         EXPECT_TRUE(l["tabs"][0]["selected"]);
         EXPECT_TRUE(l["icons"].empty());
     }},
    {"reversed arrows", [] { LauncherConfig.ReverseArrows = 1; },
     [](const json& l, const Screen& s) {
         // The arrows trade ends with the settings icon but keep their order: arrow 0 is still the
         // leftmost of the three. The tabs may touch arrow 2 but not overlap it.
         EXPECT_EQ(Left(l["arrows"][0]["rect"]), 2);
         EXPECT_GT(Left(l["tabs"][0]["rect"]), Right(l["arrows"][2]["rect"]) - 1);
         EXPECT_EQ(Right(l["settingsIcon"]["rect"]), s.width - 2);
     }},
    {"icons that fill the item's width wrap to the next row",
     [] {
         LauncherConfig.Groups[0].IconSize = 40;
         LauncherConfig.Groups[0].WinRightMargin = 0;
     },
     [](const json& l, const Screen& s) {
         // A column takes the icon and its two margins, 40 + 2. The left margin of 1 comes off
         // first and the right one is 0, so there are 479 / 42 = 11 columns or 239 / 42 = 5.
         int columns = (s.width - 1) / 42;
         EXPECT_EQ(l["columns"], columns);
     }},
};

TEST_F(TodayTest, LayoutsFollowTheSettingsOnBothScreens) {
    // One registration serves the whole table, as the SetUp call in the loop does not touch the
    // device. A run that fails ends the test at its assertion, while a failed expectation in a
    // check lets the remaining rows go on.
    Register();
    for (const LayoutCase& c : LayoutCases) {
        SetUp();
        c.change();
        Save();
        for (const Screen& s : Screens) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(s.width));
            HeadlessRun run = Run("dump s\n", s);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            json l = Launcher(run);
            ASSERT_FALSE(l.is_null());
            c.check(l, s);
        }
    }
}

// The bitmap is written once to the device, but its path is set in each pass because SetUp clears
// the settings. The checks read the dumped flags and rectangle; no pixels are compared.
TEST_F(TodayTest, BackgroundIsStretchedOrTiledOverTheIconArea) {
    Register();
    device_.MakeFolder("\\My Documents");
    kv::test::WriteHostFile(device_.Host("\\My Documents\\back.bmp"),
                            kv::test::BmpFile(kv::test::SolidPixmap(8, 8, 0xFF00FF00)));
    for (int stretched : {0, 1}) {
        SetUp();
        LauncherConfig.Groups[0].backbmpfile = u"\\My Documents\\back.bmp";
        LauncherConfig.Groups[0].stretch_backbmp = stretched;
        Save();
        HeadlessRun run = Run("dump s\n", Screens[0]);
        json l = Launcher(run);
        ASSERT_FALSE(l.is_null());
        EXPECT_EQ(l["background"]["stretched"], stretched == 1);
        EXPECT_TRUE(l["background"]["loaded"]);
        EXPECT_EQ(Top(l["background"]["rect"]), Bottom(l["menuBar"]));
    }
}

// Register is left out on purpose while the settings are saved as usual, so the missing key alone
// makes the difference. The hint and the launcher item exclude each other, and VisibleWindow gives
// null for the one not on show.
TEST_F(TodayTest, WithoutRegistrationAHintTakesTheLaunchersPlace) {
    Save();
    for (const Screen& s : Screens) {
        HeadlessRun run = Run("dump s\n", s);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        json dump = kv::test::ParsedDump(run, "s");
        json hint = kv::test::VisibleWindow(dump, "KvTodayLine", IDC_TODAY_NOT_REGISTERED);
        ASSERT_FALSE(hint.is_null());
        EXPECT_EQ(hint["text"], "The launcher is not registered on this device.");
        EXPECT_TRUE(kv::test::VisibleWindow(dump, "KvLauncherItem", IDC_TODAY_LAUNCHER).is_null());
    }
}

// The shell's own texts (date, owner line, the notice's caption) follow the
// device's language, the user's locale in the device's registry; the
// launcher's Language setting changes none of them.
TEST_F(TodayTest, TheShellsTextsFollowTheDevicesLanguageNotTheLaunchers) {
    Register();
    struct Case {
        const char16_t* locale; // null: none set (English)
        int language;           // the launcher's
        bool japanese;          // the shell's texts
    };
    // The last two rows share Language 1 but expect different texts, so a text that followed the
    // launcher's setting would fail one of them. 00000411 is the Japanese locale and 00000409 the
    // US English one.
    const Case cases[] = {{nullptr, 1, false},
                          {u"00000411", 0, true},
                          {u"00000411", 1, true},
                          {u"00000409", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale ? "locale set" : "no locale") + ", Language " +
                     std::to_string(c.language));
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0,
                                  0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminating zero: eight digits and the zero make
        // 18. In the row without a locale the value is deleted, because the registry is shared by
        // all passes.
        if (c.locale)
            RegSetValueExW(key, u"Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.locale),
                           DWORD((std::char_traits<char16_t>::length(c.locale) + 1) * 2));
        else
            RegDeleteValueW(key, u"Locale");
        RegCloseKey(key);
        LauncherConfig.Language = c.language;
        Save();
        // A run of its own to learn where the first icon lies. The settings do not change before
        // the second run, so the position still holds there.
        json l = Launcher(Run("dump s\n", Screens[0]));
        ASSERT_FALSE(l.is_null());
        // The message box is dumped while it is open and answered afterwards; the script needs the
        // answer to get past the box and finish.
        HeadlessRun run =
            Run("dump s\n" + TapAt(l["icons"][0]["rect"]) + "dump box\nanswer ok\n", Screens[0]);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        json dump = kv::test::ParsedDump(run, "s");
        json date = kv::test::VisibleWindow(dump, "KvTodayLine", IDC_TODAY_DATE);
        json owner = kv::test::VisibleWindow(dump, "KvTodayLine", IDC_TODAY_OWNER);
        json launcher = kv::test::VisibleWindow(dump, "KvLauncherItem", IDC_TODAY_LAUNCHER);
        ASSERT_FALSE(date.is_null());
        ASSERT_FALSE(launcher.is_null());
        std::string dateText = date["text"];
        EXPECT_EQ(dateText.find("年") != std::string::npos, c.japanese) << dateText;
        EXPECT_EQ(owner["text"], c.japanese ? "ここをタップして所有者情報を設定"
                                            : "Tap here to set owner information");
        json box = kv::test::ParsedDump(run, "box")["messageBox"];
        ASSERT_FALSE(box.is_null());
        EXPECT_EQ(box["caption"], c.japanese ? "起動" : "Start");
        // Date line, launcher item, owner line, one under the other.
        EXPECT_EQ(Top(launcher["rect"]), Bottom(date["rect"]));
        EXPECT_EQ(Top(owner["rect"]), Bottom(launcher["rect"]));
    }
}

TEST_F(TodayTest, TabsArrowsAndEmptySpaceChangeTheGroup) {
    Register();
    // With group 2 hidden, the tab at index 3 belongs to group 4, and stepping back from group 3
    // has to land on group 1.
    LauncherConfig.Groups[2].groupcheck = 0;
    Save();
    HeadlessRun first = Run("dump s\n", Screens[0]);
    json l = Launcher(first);
    ASSERT_FALSE(l.is_null());
    // Arrow 2 steps back a group and arrow 0 forward. All taps use positions from one dump, which
    // works because the seven tabs take 245 of the 398 free pixels and the strip need not move.
    // The tap at x 300 lands right of the three icons, which end at 54.
    std::string script = TapAt(l["tabs"][3]["rect"]) + "dump tab\n" +        // group 4
                         TapAt(l["arrows"][2]["rect"]) + "dump previous\n" + // 3
                         TapAt(l["arrows"][2]["rect"]) + "dump skips\n" +    // 1
                         TapAt(l["arrows"][2]["rect"]) + "dump first\n" +    // 0
                         TapAt(l["arrows"][2]["rect"]) + "dump wraps\n" +    // 7
                         TapAt(l["arrows"][0]["rect"]) + "dump next\n" +     // 0
                         "tap-at 300 " + std::to_string(Bottom(l["item"]) - 4) + "\n" +
                         "dump empty\n"; // 1
    HeadlessRun run = Run(script, Screens[0]);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::pair<const char*, int> expected[] = {{"tab", 4},   {"previous", 3}, {"skips", 1},
                                                    {"first", 0}, {"wraps", 7},    {"next", 0},
                                                    {"empty", 1}};
    for (const auto& [name, group] : expected)
        EXPECT_EQ(Launcher(run, name)["group"], group) << name;
}

// On the narrow screen five of the eight tabs show. One step back from group 0 wraps to group 7,
// whose tab was out of sight, so the strip has to move until that tab is in view and clear of the
// arrows.
TEST_F(TodayTest, TheTabStripFollowsTheGroupOnShow) {
    Register();
    Save();
    json l = Launcher(Run("dump s\n", Screens[1]));
    ASSERT_FALSE(l.is_null());
    ASSERT_LT(l["tabs"].size(), 8u);
    HeadlessRun run = Run(TapAt(l["arrows"][2]["rect"]) + "dump last\n", Screens[1]);
    json last = Launcher(run, "last");
    ASSERT_FALSE(last.is_null());
    EXPECT_EQ(last["group"], 7);
    EXPECT_EQ(last["tabs"].back()["group"], 7);
    EXPECT_TRUE(last["tabs"].back()["selected"]);
    EXPECT_LE(Right(last["tabs"].back()["rect"]), Left(last["arrows"][0]["rect"]));
}

// With both switches off the group stays at either end: stepping back from 0 and tapping empty
// space leave it at 0, and stepping forward from 7 leaves it at 7. The wide screen is used because
// tab 7 must be in view to be tapped.
TEST_F(TodayTest, WithoutWrapAroundAndEmptyTapTheGroupStays) {
    Register();
    LauncherConfig.TabWrapAround = 0;
    LauncherConfig.TapEmptyNextGroup = 0;
    Save();
    json l = Launcher(Run("dump s\n", Screens[0]));
    ASSERT_FALSE(l.is_null());
    std::string script = TapAt(l["arrows"][2]["rect"]) + "dump previous\n" + "tap-at 300 " +
                         std::to_string(Bottom(l["item"]) - 4) + "\ndump empty\n" +
                         TapAt(l["tabs"][7]["rect"]) + TapAt(l["arrows"][0]["rect"]) +
                         "dump last\n";
    HeadlessRun run = Run(script, Screens[0]);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Launcher(run, "previous")["group"], 0);
    EXPECT_EQ(Launcher(run, "empty")["group"], 0);
    EXPECT_EQ(Launcher(run, "last")["group"], 7);
}

// Arrow 1, the middle one of the list, does the paging. Each tap moves on by a full page of rows,
// and the tap after the last page returns to row 0.
TEST_F(TodayTest, TheThirdArrowPagesThroughRowsThatDoNotFit) {
    Register();
    Shortcuts(0, 100);
    LauncherConfig.Groups[0].IconSize = 40;
    Save();
    json l = Launcher(Run("dump s\n", Screens[1]));
    ASSERT_FALSE(l.is_null());
    int perPage = l["rowsPerPage"].get<int>(), rows = l["rows"].get<int>();
    // With a single page the first tap would already wrap, and the check for the second page would
    // mean nothing.
    ASSERT_LT(perPage, rows);
    std::string script;
    // Rounded up so that a partly filled last page counts: 20 rows at 3 a page would make 7 pages.
    // That many taps go once round and end at the top.
    int pages = (rows + perPage - 1) / perPage;
    for (int p = 1; p <= pages; p++)
        script += TapAt(l["arrows"][1]["rect"]) + "dump page" + std::to_string(p) + "\n";
    HeadlessRun run = Run(script, Screens[1]);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    json second = Launcher(run, "page1");
    EXPECT_EQ(second["firstRow"], perPage);
    // Icons carry the index of their shortcut in the group, so the first one on the second page
    // follows all cells of the page before.
    EXPECT_EQ(second["icons"][0]["shortcut"], perPage * l["columns"].get<int>());
    EXPECT_EQ(Launcher(run, "page" + std::to_string(pages))["firstRow"], 0) << "wraps to the top";
}

// The second icon is tapped because its number appears in both the path and the command line,
// which shows that the tap hit the right shortcut and that both parts reached the box.
TEST_F(TodayTest, ATapOnAnIconNamesWhatItWouldStart) {
    Register();
    Save();
    json l = Launcher(Run("dump s\n", Screens[0]));
    ASSERT_FALSE(l.is_null());
    HeadlessRun run = Run(TapAt(l["icons"][1]["rect"]) + "dump box\nanswer ok\n", Screens[0]);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    json box = kv::test::ParsedDump(run, "box")["messageBox"];
    ASSERT_FALSE(box.is_null());
    std::string text = box["text"];
    EXPECT_NE(text.find("\\Windows\\tool-1.exe"), std::string::npos) << text;
    EXPECT_NE(text.find("-run 1"), std::string::npos) << text;
}

} // namespace

namespace {

// Runs a built program on the device with a script; its pid.
pid_t Start(const std::string& program, const std::string& device, const std::string& script) {
    std::string path = std::string(KV_BINARY_DIR) + "/" + program;
    pid_t pid = fork();
    if (pid == 0) {
        // The child discards its output so that it does not mix with the test's. It leaves by
        // _exit, which skips the exit handlers and buffered output copied from the parent. Code
        // 126 means that the redirection failed and 127 that the program could not be executed;
        // Wait hands both on.
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(126);
        execl(path.c_str(), path.c_str(), "--device", device.c_str(), "--script", script.c_str(),
              (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// Blocks until the child ends, and must be called once per pid from Start. The result is the exit
// code, 128 plus the signal number if a signal ended it (143 for SIGTERM), or -1 if waiting
// failed.
int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether another program shows a window of class cls on the mounted device.
bool Published(LPCWSTR cls) {
    return FindWindowW(cls, nullptr) != nullptr;
}

// A file that does not exist yet reads as an empty string, which lets callers poll for it.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parsing is told not to throw, so a dump that is absent or half written gives null here and the
// caller can try again. Unlike Launcher, it records no failure.
json LauncherOf(const std::string& dumpText) {
    json dump = json::parse(dumpText, nullptr, false);
    for (const json& w : kv::test::AllWindows(dump))
        if (w.contains("launcher"))
            return w["launcher"];
    return json();
}

TEST_F(TodayTest, TheEditorsOkReloadsTheTodayScreenOfTheSameDevice) {
    Register();
    Save();
    std::string work = device_.Dir() + "/scripts";
    std::filesystem::create_directories(work);
    // The streams are temporaries and close at the end of their statements, so both scripts are
    // complete on disk before a program starts.
    std::ofstream(work + "/today.txt") << "dump " << work << "/before.json\n"
                                       << "await-broadcast 30\n"
                                       << "dump " << work << "/after.json\n";
    // Select all, delete them, confirm, OK.
    std::ofstream(work + "/editor.txt") << "tap 1036\ntap 1004\nanswer yes\ntap 1\n";

    pid_t today = Start("korvane-today", device_.Dir(), work + "/today.txt");
    // The editor starts once the Today screen has shown what it had: a
    // broadcast that came sooner would be taken before that first dump.
    json before;
    // Polls every 10 ms for about 10 seconds at most. A dump caught in the middle of being written
    // counts as not there and is read again.
    for (int i = 0; i < 1000 && (before = LauncherOf(Slurp(work + "/before.json"))).is_null(); i++)
        usleep(10000);
    ASSERT_FALSE(before.is_null());
    pid_t editor = Start("korvane-setup", device_.Dir(), work + "/editor.txt");
    // The Today screen sits in await-broadcast until the editor's OK releases it, so the editor is
    // waited for first. Both have to end before the second dump is read.
    EXPECT_EQ(Wait(editor), 0);
    EXPECT_EQ(Wait(today), 0);

    json after = LauncherOf(Slurp(work + "/after.json"));
    ASSERT_FALSE(after.is_null());
    EXPECT_EQ(before["icons"].size(), 3u);
    EXPECT_EQ(after["icons"].size(), 0u);
}

TEST_F(TodayTest, AwaitBroadcastFailsWhenNoneComes) {
    Register();
    Save();
    HeadlessRun run = Run("\nawait-broadcast 1\n", Screens[0]);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(":2: no broadcast"), std::string::npos) << run.output;
}

} // namespace

namespace {

// Pixels of the shot within r whose channels differ by more than 30 (the
// colour fringes of subpixel text on white).
int ColouredPixels(const std::string& png, const json& r) {
    // cairo loads the image by file name, so the bytes pass through a temporary file. The process
    // id in its name keeps tests running in parallel apart, and it is removed as soon as it has
    // been loaded.
    std::string path = std::filesystem::temp_directory_path().string() + "/kv-today-shot-" +
                       std::to_string(getpid()) + ".png";
    std::ofstream(path, std::ios::binary) << png;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::filesystem::remove(path);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return -1;
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Rows are addressed by the stride in bytes, which cairo may make larger than four times the
    // width.
    int stride = cairo_image_surface_get_stride(s);
    int count = 0;
    for (int y = Top(r); y < Bottom(r); y++)
        for (int x = Left(r); x < Right(r); x++) {
            // cairo keeps a pixel as one 32-bit number in the machine's byte order, with blue in
            // the low byte, so shifts pick the channels on any machine.
            uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            int red = (p >> 16) & 255, green = (p >> 8) & 255, blue = p & 255;
            // The spread between the strongest and weakest channel tells colour from grey: (120,
            // 120, 120) has 0 and is passed over, (200, 150, 120) has 80 and counts.
            if (std::max({red, green, blue}) - std::min({red, green, blue}) > 30)
                count++;
        }
    cairo_surface_destroy(s);
    return count;
}

// The two runs differ in ClearTypeEnable alone and count within the same tab. Colour that the tab
// has anyway turns up in both counts, so the comparison is between them and not with a fixed
// number.
TEST_F(TodayTest, ClearTypeDrawsTheLaunchersTextWithSubpixels) {
    Register();
    int coloured[2] = {};
    for (int clearType : {0, 1}) {
        SetUp();
        LauncherConfig.ClearTypeEnable = clearType;
        Save();
        HeadlessRun run = Run("dump s\nshot s.png\n", Screens[0]);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        json l = Launcher(run);
        ASSERT_FALSE(l.is_null());
        EXPECT_EQ(l["clearType"], clearType == 1);
        coloured[clearType] = ColouredPixels(run.dumps["s.png"], l["tabs"][0]["rect"]);
    }
    // Checking the first count for -1 is enough: a failed second one could not exceed the first by
    // more than 20.
    ASSERT_GE(coloured[0], 0);
    EXPECT_GT(coloured[1], coloured[0] + 20) << "subpixel fringes only with ClearType";
}

} // namespace

namespace {

// Holding the icon leads to the shortcut set for it, whereas a short tap, in the tests below,
// starts the editor.
TEST_F(TodayTest, HoldingTheSettingsIconNamesItsShortcut) {
    Register();
    LauncherConfig.SettingsIconPath = u"\\Windows\\ctlpnl.exe";
    LauncherConfig.SettingsIconCmdLine = u"cplmain.cpl,2";
    Save();
    json l = Launcher(Run("dump s\n", Screens[0]));
    ASSERT_FALSE(l.is_null());
    const json& r = l["settingsIcon"]["rect"];
    // TapAt writes complete tap commands, so the centre is worked out here for hold-at, which
    // takes a duration after the coordinates.
    std::string at =
        std::to_string((Left(r) + Right(r)) / 2) + " " + std::to_string((Top(r) + Bottom(r)) / 2);
    HeadlessRun run = Run("hold-at " + at + " 1000\ndump box\nanswer ok\n", Screens[0]);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    json box = kv::test::ParsedDump(run, "box")["messageBox"];
    ASSERT_FALSE(box.is_null());
    std::string text = box["text"];
    EXPECT_NE(text.find("\\Windows\\ctlpnl.exe"), std::string::npos) << text;
    EXPECT_NE(text.find("cplmain.cpl,2"), std::string::npos) << text;
}

TEST_F(TodayTest, AnEditorThatIsNotInstalledIsReported) {
    Register();
    Save();
    json l = Launcher(Run("dump s\n", Screens[0]));
    ASSERT_FALSE(l.is_null());
    // The test's own run installs no programs on the device.
    HeadlessRun run = Run(TapAt(l["settingsIcon"]["rect"]) + "dump box\nanswer ok\n", Screens[0]);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    json box = kv::test::ParsedDump(run, "box")["messageBox"];
    ASSERT_FALSE(box.is_null());
    EXPECT_EQ(box["text"], "The settings program could not be started.");
}

// The pid of another program with a window of class cls on the mounted
// device, 0 when there is none.
long PublishedPid(LPCWSTR cls) {
    return kv::win::WindowProcessId(FindWindowW(cls, nullptr));
}

// Start is not used here because the child needs a changed environment and a --screen argument.
// That size has to match the screen of the first run, or the tap would miss the icon.
TEST_F(TodayTest, ATapOnTheSettingsIconStartsTheEditorOnTheSameDevice) {
    Register();
    Save();
    json l = Launcher(Run("dump s\n", Screens[1]));
    ASSERT_FALSE(l.is_null());
    std::string script = device_.Dir() + "/start.txt";
    std::ofstream(script) << TapAt(l["settingsIcon"]["rect"]);
    std::string program = std::string(KV_BINARY_DIR) + "/korvane-today";
    pid_t today = fork();
    if (today == 0) {
        // The editor opens a window of its own: SDL's display-less driver.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(126);
        execl(program.c_str(), program.c_str(), "--device", device_.Dir().c_str(), "--screen",
              "240x320", "--script", script.c_str(), (char*)nullptr);
        _exit(127);
    }
    // The Today screen ends with its script while the editor it started lives on, so the editor's
    // window is looked for afterwards.
    EXPECT_EQ(Wait(today), 0);
    long editor = 0;
    for (int i = 0; i < 1000 && !(editor = PublishedPid(u"KvSetupWin")); i++)
        usleep(10000);
    // This must stop the test when no editor was found: kill with pid 0 would signal the test's
    // own process group.
    ASSERT_NE(editor, 0) << "no editor window on the device";
    std::string cmdline = Slurp("/proc/" + std::to_string(editor) + "/cmdline");
    // Linux separates the arguments in /proc/<pid>/cmdline with zero bytes; as spaces they can be
    // searched as one string.
    for (char& c : cmdline)
        if (c == 0)
            c = ' ';
    EXPECT_NE(cmdline.find("korvane-setup --device " + device_.Dir() + " --screen 240x320"),
              std::string::npos)
        << cmdline;
    kill(pid_t(editor), SIGTERM);
    // The editor is no child of the test, so it cannot be waited for with waitpid. Signal 0 merely
    // asks whether the process still exists, for about 5 seconds at most.
    for (int i = 0; i < 500 && kill(pid_t(editor), 0) == 0; i++)
        usleep(10000);
}

} // namespace

namespace {

// Builds a little-endian UTF-16 file: the byte order mark, then each character followed by a zero
// byte, so "A" becomes 41 00. This holds for ASCII text only.
std::string Utf16File(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST_F(TodayTest, AFileThatEndsEarlyShowsWhatTheEditorsLoadLeaves) {
    Register();
    // The header up to LauncherHeight and ReverseArrows, then nothing.
    device_.WriteFile("\\Windows\\Korvane.dat",
                      Utf16File("\r\nKorvane\r\n1205\r\n1855\r\n150\r\n2\r\n1\r\n"));
    HeadlessRun run = Run("dump s\n", Screens[0]);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    json dump = kv::test::ParsedDump(run, "s");
    json l = Launcher(run);
    ASSERT_FALSE(l.is_null());
    // 150 comes from the file, the default being 100. Values read before the end are kept even
    // though the load as a whole reports 0.
    EXPECT_EQ(Height(l["item"]), 150);
    EXPECT_EQ(Left(l["arrows"][0]["rect"]), 2) << "ReverseArrows was read";
    ASSERT_EQ(l["tabs"].size(), 8u);
    EXPECT_EQ(l["tabs"][0]["text"], "Main") << "defaults for what was not read";
    // The file ends before any shortcuts, and the three that SetUp put into the test's
    // configuration were not saved, so the launcher has none to show.
    EXPECT_TRUE(l["icons"].empty());
    json today = kv::test::VisibleWindow(dump, "KvTodayWin", 0);
    ASSERT_FALSE(today.is_null());
    EXPECT_EQ(today["loadResult"], 0);
}

} // namespace

namespace {

TEST_F(TodayTest, AStoppedTodayScreenDelaysTheEditorsEndOnlyBoundedly) {
    Register();
    Save();
    std::string work = device_.Dir() + "/scripts";
    std::filesystem::create_directories(work);
    std::ofstream(work + "/today.txt") << "await-broadcast 60\n"
                                       << "dump " << work << "/after.json\n";
    std::ofstream(work + "/editor.txt") << "tap 2\n"; // Cancel still broadcasts
    pid_t today = Start("korvane-today", device_.Dir(), work + "/today.txt");
    // The window must be published before the program is stopped; otherwise the editor would find
    // nobody to broadcast to and the test would show nothing.
    for (int i = 0; i < 1000 && !Published(u"KvTodayWin"); i++)
        usleep(10000);
    ASSERT_TRUE(Published(u"KvTodayWin"));
    // SIGSTOP cannot be caught, so from here the Today screen answers no message until SIGCONT.
    // The clock starts after it and covers the editor's whole run, its start included.
    kill(today, SIGSTOP);
    auto start = std::chrono::steady_clock::now();
    pid_t editor = Start("korvane-setup", device_.Dir(), work + "/editor.txt");
    EXPECT_EQ(Wait(editor), 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10) << "the editor waited for a program that does not run";
    // The broadcast waits for the stopped program, which takes it on resuming.
    kill(today, SIGCONT);
    EXPECT_EQ(Wait(today), 0);
    json after = LauncherOf(Slurp(work + "/after.json"));
    EXPECT_FALSE(after.is_null());
}

} // namespace

namespace {

TEST_F(TodayTest, ExtremeValuesFromTheFileLayOutWithoutFault) {
    Register();
    device_.MakeFolder("\\Windows");
    // Gives the device a program with two icons, numbered 100 and 101, so that extreme icon
    // numbers are looked up in a file that does have icons.
    kv::test::WriteHostFile(
        device_.Host("\\Windows\\tool-0.exe"),
        kv::test::PeFile({{100, {{kv::test::SolidPixmap(16, 16, 0xFFFF0000), 24}}},
                          {101, {{kv::test::SolidPixmap(16, 16, 0xFF0000FF), 24}}}}));
    // INT_MIN has no positive counterpart, so negating it overflows, while INT_MIN + 1 still
    // negates to INT_MAX. Sums of several margins leave the range of int at both ends.
    for (int extreme : {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX}) {
        // First the layout's values at the extreme, then the icon numbers
        // alone (with the default layout every icon is drawn), asked of a
        // program's icons and of a file without any.
        for (bool layout : {true, false}) {
            SetUp();
            LauncherConfiguration& c = LauncherConfig;
            for (int i = 0; i < 3; i++)
                c.Items[0][i].IconIndex = extreme;
            c.Items[0][1].IconPath = u"\\Windows\\tool-0.exe";
            if (layout) {
                c.LauncherHeight = c.TabWidth = c.MenuBarMargin = c.FontSize = extreme;
                c.TabFixedWidth = 1;
                for (GroupSettings& g : c.Groups) {
                    g.HMargin = g.VMargin = g.WinLeftMargin = g.WinTopMargin = extreme;
                    g.WinRightMargin = g.WinBottomMargin = g.IconSize = extreme;
                    g.IconNameWidth = g.IconNameHeight = extreme;
                    g.IconNameEnable = g.IconNameBottom = 1;
                }
            }
            Save();
            for (const Screen& s : Screens) {
                SCOPED_TRACE(std::to_string(extreme) + (layout ? " layout" : " icons") + " on " +
                             std::to_string(s.width));
                // Taking a shot as well as a dump carries the values through to an image. It is
                // not compared with anything; the run just has to end normally.
                HeadlessRun run = Run("dump s\nshot s.png\n", s);
                ASSERT_EQ(run.exitCode, 0) << run.output;
                json launcher = Launcher(run);
                ASSERT_FALSE(launcher.is_null());
                // With extreme sizes and margins no particular number of icons can be expected, so
                // they are counted for the default layout alone, where all three must be there
                // whatever their icon numbers.
                if (!layout) {
                    EXPECT_EQ(launcher["icons"].size(), 3u);
                }
            }
        }
    }
}

} // namespace

namespace {

// The script has to run to its end and the program to close although the timer keeps going, and
// the date line must still have a text after all those ticks.
TEST_F(TodayTest, ARunningTodayScreenEndsWithItsScript) {
    Register();
    Save();
    // Minutes of virtual time: the date line's timer keeps firing.
    HeadlessRun run = Run("wait 180000\ndump s\n", Screens[1]);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    json date =
        kv::test::VisibleWindow(kv::test::ParsedDump(run, "s"), "KvTodayLine", IDC_TODAY_DATE);
    ASSERT_FALSE(date.is_null());
    EXPECT_FALSE(date["text"].get<std::string>().empty());
}

} // namespace
