/*
 * Writes a settings file through the launcher's own configuration code, runs the program on it
 * headless, and turns what the run leaves into values a test can compare. A test fills groups_
 * with SetGroup, calls WriteSettings, then Run, and reads the result from the run's dumps or,
 * through SavedGroups, from the file. Writing and reading back both go through the global
 * LauncherConfig of the test process, so each of them replaces what it held. The tap helpers
 * return script lines to be joined into the text given to Run.
 */
#include "tests/editor/editor_fixture.h"

#include <fstream>
#include <sstream>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/support/headless/dump_reader.h"

namespace kv::test {

namespace {

// Row and header heights of the list view on the 192-dpi screen.
const int RowHeight = 32;
const int HeaderHeight = 36;

// The rect is left, top, right, bottom: [10, 20, 50, 40] gives "tap-at 30 30", and dy moves the
// point down.
std::string Center(const nlohmann::json& rect, int dy = 0) {
    int x = (rect[0].get<int>() + rect[2].get<int>()) / 2;
    int y = (rect[1].get<int>() + rect[3].get<int>()) / 2 + dy;
    return "tap-at " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

} // namespace

void EditorTest::SetUp() {
    // One empty group for each index, so SetGroup can assign by index; the group must be below
    // GROUP_COUNT.
    groups_.assign(GROUP_COUNT, {});
}

void EditorTest::SetGroup(int group, const std::vector<Shortcut>& items) {
    groups_[group] = items;
}

void EditorTest::WriteSettings() {
    ResetLauncherConfig();
    LauncherConfig.Language = 0;
    for (int g = 0; g < GROUP_COUNT; g++) {
        const auto& items = groups_[g];
        // Sets the group's item count first, as the loop below writes into Items[g] by index. A
        // failed ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(ReplaceShortcutList(g, (int)items.size()), 1);
        for (size_t i = 0; i < items.size(); i++) {
            ShortcutItem& item = LauncherConfig.Items[g][i];
            item.Name = U16(items[i].name).c_str();
            item.FilePath = U16(items[i].filePath).c_str();
            item.CommandLine = U16(items[i].commandLine).c_str();
            item.IconPath = U16(items[i].iconPath).c_str();
            item.IconIndex = items[i].iconIndex;
        }
    }
    device_.MakeFolder("\\Windows");
    ASSERT_EQ(SaveSettingsFile(), 1);
}

std::string EditorTest::SettingsBytes() const {
    return device_.ReadFile("\\Windows\\Korvane.dat");
}

HeadlessRun EditorTest::Run(const std::string& script) {
    HeadlessOptions options;
    options.deviceDir = device_.Dir();
    return RunProgram(script, options);
}

std::vector<std::vector<Shortcut>> EditorTest::SavedGroups() {
    device_.Remount();
    ResetLauncherConfig();
    // A failed load is recorded but does not stop here: the groups returned then hold whatever was
    // loaded.
    EXPECT_EQ(LoadSettingsFile(), 1);
    std::vector<std::vector<Shortcut>> saved(GROUP_COUNT);
    for (int g = 0; g < GROUP_COUNT; g++) {
        for (int i = 0; i < LauncherConfig.ItemCount[g]; i++) {
            const ShortcutItem& item = LauncherConfig.Items[g][i];
            saved[g].push_back({U8((LPCWSTR)item.Name), U8((LPCWSTR)item.FilePath),
                                U8((LPCWSTR)item.CommandLine), U8((LPCWSTR)item.IconPath),
                                item.IconIndex});
        }
    }
    return saved;
}

nlohmann::json EditorTest::Dump(const HeadlessRun& run, const std::string& name) {
    auto found = run.dumps.find(name);
    if (found == run.dumps.end())
        return nlohmann::json();
    // With exceptions off, malformed text gives a discarded value, which is_null() does not
    // report; null means the run has no dump of that name.
    return nlohmann::json::parse(found->second, nullptr, false);
}

nlohmann::json EditorTest::ShortcutList(const nlohmann::json& dump) {
    return VisibleWindow(dump, "SysListView32", 1000);
}

std::vector<std::string> EditorTest::Column(const nlohmann::json& dump, int column) {
    std::vector<std::string> cells;
    nlohmann::json list = ShortcutList(dump);
    // A dump without the list gives the same empty result as a list without rows.
    if (list.is_null())
        return cells;
    for (const auto& row : list["rows"])
        cells.push_back(row["cells"][column].get<std::string>());
    return cells;
}

std::vector<int> EditorTest::Selection(const nlohmann::json& dump) {
    nlohmann::json list = ShortcutList(dump);
    if (list.is_null())
        return {};
    return list["selection"].get<std::vector<int>>();
}

nlohmann::json EditorTest::ActiveWindow(const nlohmann::json& dump) {
    for (const auto& w : AllWindows(dump)) {
        if (w.value("active", false))
            return w;
    }
    return nlohmann::json();
}

std::string EditorTest::TapRow(int row) const {
    // The list sits below the tabs: probe its place once per test.
    static nlohmann::json rect;
    // The static keeps the first probe's rect for later calls in the process, so the list must
    // stand at the same place in each run.
    if (rect.is_null()) {
        HeadlessOptions options;
        auto probe = RunProgram("dump probe\ntap 2\n", options);
        rect = ShortcutList(Dump(probe, "probe"))["rect"];
    }
    int x = rect[0].get<int>() + 60;
    // Takes the middle of the row, counted from the top of an unscrolled list: with the list's top
    // at 100, row 2 is at 100 + 1 + 36 + 64 + 16 = 217.
    int y = rect[1].get<int>() + 1 + HeaderHeight + RowHeight * row + RowHeight / 2;
    return "tap-at " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string EditorTest::TapTab(int tab) const {
    static nlohmann::json tabs;
    if (tabs.is_null()) {
        HeadlessOptions options;
        auto probe = RunProgram("dump probe\ntap 2\n", options);
        tabs = VisibleWindow(Dump(probe, "probe"), "SysTabControl32", 1049)["tabs"];
    }
    return Center(tabs[tab]["rect"]);
}

// Numbered("m", 2) gives m0 and m1 with paths \Windows\m0.exe and \Windows\m1.exe; the other
// fields keep their defaults.
std::vector<Shortcut> EditorTest::Numbered(const std::string& prefix, int count) {
    std::vector<Shortcut> items;
    for (int i = 0; i < count; i++)
        items.push_back(
            {prefix + std::to_string(i), "\\Windows\\" + prefix + std::to_string(i) + ".exe"});
    return items;
}

} // namespace kv::test
