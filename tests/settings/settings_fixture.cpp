/*
 * Turns a test's intentions into script text, runs the program on a temporary device and reads the
 * outcome from its dumps and its settings file. LauncherConfig is the shared state: a test edits
 * it, WriteSettings puts it on the device, Run works on that file and LoadSaved brings the result
 * back into the same global. TapTab starts a run of its own to find a tab, so the settings must be
 * written before it is called.
 */
#include "tests/settings/settings_fixture.h"

#include <algorithm>

#include "config/settings_file.h"
#include "tests/support/headless/dump_reader.h"

namespace kv::test {

namespace {

const char SettingsPath[] = "\\Windows\\Korvane.dat";

std::string DoneTap(Screen screen) {
    // The done button sits at the right end of the navigation bar.
    int scale = screen.width > 320 ? 2 : 1;
    int margin = 3 * scale, diameter = 26 * scale - 2 * margin;
    // At 480 pixels wide the scale is 2, giving margin 6, diameter 40 and a tap at 452, 26; at 240
    // wide it is 226, 13.
    int right = screen.width - 4 * scale;
    int x = right - diameter / 2, y = margin + diameter / 2;
    return "tap-at " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

} // namespace

void TabbedDialogTest::SetUp() {
    ResetLauncherConfig();
    LauncherConfig.Language = 0;
    device_.MakeFolder("\\Windows");
}

void TabbedDialogTest::WriteSettings() {
    // A failed ASSERT leaves only this function; the calling test goes on, marked as failed.
    ASSERT_EQ(SaveSettingsFile(), 1);
}

std::string TabbedDialogTest::SettingsBytes() const {
    return device_.ReadFile(SettingsPath);
}

std::string TabbedDialogTest::BytesOf() {
    // SaveSettingsFile overwrites the device's file, so its content is set aside first and put
    // back afterwards.
    std::string kept = SettingsBytes();
    EXPECT_EQ(SaveSettingsFile(), 1);
    std::string bytes = SettingsBytes();
    device_.WriteFile(SettingsPath, kept);
    return bytes;
}

bool TabbedDialogTest::LoadSaved() {
    device_.Remount();
    // Reset before loading, so values a test left in memory cannot pass for saved ones.
    ResetLauncherConfig();
    return device_.Exists(SettingsPath) && LoadSettingsFile() == 1;
}

HeadlessRun TabbedDialogTest::Run(const std::string& script, Screen screen, bool failMenuBar) {
    HeadlessOptions options;
    options.deviceDir = device_.Dir();
    options.screenWidth = screen.width;
    options.screenHeight = screen.height;
    options.failMenuBar = failMenuBar;
    return RunProgram(script, options);
}

std::string TabbedDialogTest::TapDone(Screen screen) {
    return DoneTap(screen);
}

std::string TabbedDialogTest::TapTab(int control, int index, Screen screen) {
    // The tab places depend on the labels: probe them on this device.
    std::string open = control == 1053 ? "tap 1008\n" : control == 1094 ? "tap 1099\n" : "";
    std::string close = control == 1049 ? "" : DoneTap(screen);
    auto probe = Run(open + "dump probe\n" + close + "tap 2\n", screen);
    nlohmann::json tabs;
    for (const auto& w : AllWindows(Dump(probe, "probe")))
        if (w.value("id", -1) == control && w.value("class", "") == "SysTabControl32")
            tabs = w["tabs"];
    EXPECT_TRUE(tabs.is_array()) << "no tabs of control " << control << ": " << probe.output;
    // Checked before indexing, because a non-const json array grows with nulls when indexed past
    // its end.
    if (!tabs.is_array() || index >= (int)tabs.size())
        return "# no tab " + std::to_string(index) + "\n";
    // Near the tab's left end: a tab cut by the strip's scroll arrows still
    // shows it.
    const nlohmann::json& rect = tabs[index]["rect"];
    int left = rect[0].get<int>(), right = rect[2].get<int>();
    // A tab 80 wide is tapped 12 pixels in, one only 16 wide at its middle, 8.
    int x = left + std::min(12, (right - left) / 2);
    int y = (rect[1].get<int>() + rect[3].get<int>()) / 2;
    return "tap-at " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Clears at most 40 characters, backwards from the end, so a longer old text would leave its
// beginning. An empty text just empties the box.
std::string TabbedDialogTest::Replace(int id, const std::string& text) {
    std::string steps = "tap " + std::to_string(id) + "\nkey End\n";
    for (int i = 0; i < 40; i++)
        steps += "key Backspace\n";
    if (!text.empty())
        steps += "type " + text + "\n";
    return steps;
}

nlohmann::json TabbedDialogTest::Dump(const HeadlessRun& run, const std::string& name) {
    return ParsedDump(run, name);
}

nlohmann::json TabbedDialogTest::WindowTitled(const nlohmann::json& dump,
                                              const std::string& title) {
    if (!dump.is_object() || !dump["windows"].is_array())
        return nlohmann::json();
    for (const auto& w : dump["windows"])
        if (w.value("visible", false) && w.value("text", "") == title)
            return w;
    return nlohmann::json();
}

// Searches direct children only, so a page's controls are found through the page's window, not
// through "Settings". A null window gives null, which lets lookups be chained.
nlohmann::json TabbedDialogTest::Control(const nlohmann::json& window, int id) {
    if (!window.is_object() || !window.contains("children"))
        return nlohmann::json();
    for (const auto& c : window["children"])
        if (c.value("id", -1) == id)
            return c;
    return nlohmann::json();
}

nlohmann::json TabbedDialogTest::ActiveWindow(const nlohmann::json& dump) {
    for (const auto& w : AllWindows(dump))
        if (w.value("active", false))
            return w;
    return nlohmann::json();
}

} // namespace kv::test
