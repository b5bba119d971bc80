/*
 * Runs the choosers in a forked headless process and turns what that process leaves behind into
 * values a test can check. A run passes its input through globals set just before the fork, and
 * the entry function reads them, opens the choosers in turn and prints one line for each to
 * stderr. Results parses those lines, while Dump, Screen, Control and Column read the recorded
 * states and shots. The tap helpers first measure the layout in probe runs and keep the places for
 * later tests, so script steps hit the controls by screen position.
 */
#include "tests/pickers/picker_fixture.h"
#include "tests/support/headless/dump_reader.h"

#include <strings.h>

#include <span>

#include <cstdio>
#include <map>
#include <sstream>

#include "common/icon_choice.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "pickers/chooser_state.h"
#include "pickers/file_chooser.h"
#include "pickers/folder_chooser.h"
#include "pickers/icon_chooser.h"
#include "platform/image/png_reader.h"
#include "resources/program_resources.h"
#include "win32.h"
#include "win32/internal/module.h"

namespace kv::test {

namespace {

// Row and header heights of the list view on the 192-dpi screen.
const int RowHeight = 32;
const int HeaderHeight = 36;

// The entry function has a fixed signature, so the sequence and the starting choice reach it
// through these two globals, which the child inherits at the fork.
std::string ChooserSequence;
IconStart IconStartValue;

// Copies at most 255 UTF-16 units and a terminator, cutting longer text. The buffer must have room
// for what is copied.
void CopyUtf8(WCHAR* out, const std::string& text) {
    std::u16string wide = U16(text);
    lstrcpynW(out, wide.c_str(), 256);
}

// The runs fork this process: give them the chooser state of a fresh one,
// whatever the unit tests left.
void ResetChooserState() {
    ChooserState = ChooserStateData{{0}, {0}, nullptr, 0, -1, 0, nullptr};
}

// Runs in the child. What it changes in memory does not come back to the test, which is why each
// outcome is printed.
int WINAPI ChooserEntry(HINSTANCE, HINSTANCE, LPWSTR, int) {
    HINSTANCE instance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    kv::res::SetProgramInstance(instance);
    LauncherConfig.Language = 0;
    // A width of 240 gives 0 and 480 gives 1. It must be set before the first chooser opens.
    HiRes = GetSystemMetrics(SM_CXSCREEN) > 320 ? 1 : 0;
    CopyUtf8(IconChoice.IconPath, IconStartValue.iconPath);
    CopyUtf8(IconChoice.TargetPath, IconStartValue.targetPath);
    IconChoice.IconIndex = IconStartValue.iconIndex;
    for (char kind : ChooserSequence) {
        WCHAR out[256];
        // Refilled before each chooser, so a test can tell a buffer that was left alone from one
        // that was written.
        CopyUtf8(out, "(unchanged)");
        int result = -1;
        if (kind == 'F')
            result = ChooseFile(nullptr, instance, out);
        else if (kind == 'D')
            result = ChooseFolder(nullptr, instance, out);
        else
            result = ChooseIcon(nullptr, instance);
        std::string path = kind == 'I' ? U8(IconChoice.IconPath) : U8(out);
        // Results parses this format, so the two must change together. An example is: chooser I 1
        // 101 [101] [\icons.exe].
        std::fprintf(stderr, "chooser %c %d %d [%s] [%s]\n", kind, result, IconChoice.IconIndex,
                     U8(IconChoice.IconIndexText).c_str(), path.c_str());
    }
    std::fflush(stderr);
    return 0;
}

std::string TapAt(int x, int y) {
    return "tap-at " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

} // namespace

HeadlessRun PickerTest::RunChoosers(const std::string& sequence, const std::string& script,
                                    const IconStart& icon) {
    return RunChoosersWith(sequence, script, HeadlessOptions(), icon);
}

HeadlessRun PickerTest::RunChoosersWith(const std::string& sequence, const std::string& script,
                                        HeadlessOptions options, const IconStart& icon) {
    // Set here and not earlier because a script argument may itself have caused a probe run
    // through TapRow or TapDone. Arguments are evaluated before this body starts, so the probe's
    // values are overwritten in time.
    ChooserSequence = sequence;
    IconStartValue = icon;
    ResetChooserState();
    options.deviceDir = device_.Dir();
    return RunHeadlessEntry(ChooserEntry, script, options);
}

std::vector<ChooserResult> PickerTest::Results(const HeadlessRun& run) {
    std::vector<ChooserResult> results;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        // The output also holds whatever else the run printed, so lines without this prefix are
        // passed over.
        if (line.rfind("chooser ", 0) != 0)
            continue;
        ChooserResult r;
        if (std::sscanf(line.c_str(), "chooser %c %d %d", &r.kind, &r.result, &r.iconIndex) != 3)
            continue;
        size_t open1 = line.find('[');
        size_t close1 = line.find(']', open1);
        size_t open2 = line.find('[', close1);
        // Searches from the end of the line, so a path that itself contains a closing bracket is
        // kept whole.
        size_t close2 = line.rfind(']');
        r.iconIndexText = line.substr(open1 + 1, close1 - open1 - 1);
        r.path = line.substr(open2 + 1, close2 - open2 - 1);
        results.push_back(r);
    }
    return results;
}

// Resets the configuration in this process and saves it to the device before the program starts,
// so the program finds the settings file on its first read. The Windows folder is made before the
// save.
HeadlessRun PickerTest::RunProgramOnDevice(const std::string& script) {
    ResetChooserState();
    ResetLauncherConfig();
    LauncherConfig.Language = 0;
    device_.MakeFolder("\\Windows");
    EXPECT_EQ(SaveSettingsFile(), 1);
    HeadlessOptions options;
    options.deviceDir = device_.Dir();
    return RunProgram(script, options);
}

nlohmann::json PickerTest::Dump(const HeadlessRun& run, const std::string& name) {
    auto found = run.dumps.find(name);
    if (found == run.dumps.end())
        return nlohmann::json();
    // Parses without exceptions: malformed text gives a discarded value instead of ending the test
    // with a throw.
    return nlohmann::json::parse(found->second, nullptr, false);
}

kv::Pixmap PickerTest::Screen(const HeadlessRun& run, const std::string& name) {
    auto found = run.dumps.find(name);
    if (found == run.dumps.end())
        return kv::Pixmap();
    const std::string& bytes = found->second;
    auto image = kv::image::DecodePng(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return image ? *image : kv::Pixmap();
}

nlohmann::json PickerTest::ActiveWindow(const nlohmann::json& dump) {
    for (const auto& w : AllWindows(dump)) {
        if (w.value("active", false))
            return w;
    }
    return nlohmann::json();
}

// Looks only below the active window, because stacked dialogs share ids: 1014 is a button in the
// icon chooser and the drop-down in the file chooser. The children are wrapped as a "windows" list
// so that AllWindows can walk them like a whole dump.
nlohmann::json PickerTest::Control(const nlohmann::json& dump, int id) {
    nlohmann::json active = ActiveWindow(dump);
    if (!active.is_object() || !active.contains("children"))
        return nlohmann::json();
    for (const auto& w : AllWindows(nlohmann::json{{"windows", active["children"]}})) {
        if (w.value("id", -1) == id)
            return w;
    }
    return nlohmann::json();
}

std::vector<std::string> PickerTest::Column(const nlohmann::json& dump, int column) {
    std::vector<std::string> cells;
    nlohmann::json list = Control(dump, 1000);
    if (!list.is_object())
        return cells;
    for (const auto& row : list["rows"])
        cells.push_back(row["cells"][column].get<std::string>());
    return cells;
}

namespace {
// Shared by all tests in the process. Only the layout is kept, so it does not matter which test's
// device was probed.
std::map<char, ChooserPlaces> ProbedPlaces;
} // namespace

const ChooserPlaces& PickerTest::Places(char kind) {
    auto found = ProbedPlaces.find(kind);
    if (found != ProbedPlaces.end())
        return found->second;
    // A map keeps references to its entries valid when others are added, so callers may hold the
    // result while another kind is probed.
    ChooserPlaces& p = ProbedPlaces[kind];
    // The first dump shows the list and header, the second the opened drop-down. Escape closes the
    // drop-down, then control 2 closes the chooser. The run uses default options, so the places
    // fit only that screen size.
    HeadlessRun run =
        RunChoosers(std::string(1, kind), "dump probe\ntap 1014\ndump open\nkey Escape\ntap 2\n");
    for (const auto& w : AllWindows(Dump(run, "probe"))) {
        if (w.value("id", -1) == 1000 && w.value("visible", false))
            p.list = w["rect"];
        if (strcasecmp(w.value("class", "").c_str(), "SysHeader32") == 0 &&
            w.value("visible", false))
            p.header = w;
    }
    for (const auto& w : AllWindows(Dump(run, "open"))) {
        if (strcasecmp(w.value("class", "").c_str(), "ComboLBox") == 0 && w.value("visible", false))
            p.popup = w["rect"];
        if (strcasecmp(w.value("class", "").c_str(), "COMBOBOX") == 0 && w.value("id", -1) == 1014)
            p.popupItems = (int)w["items"].size();
    }
    EXPECT_TRUE(p.list.is_array()) << run.output;
    EXPECT_TRUE(p.popup.is_array()) << run.output;
    return p;
}

std::string PickerTest::TapRow(char kind, int row) {
    const ChooserPlaces& p = Places(kind);
    int x = p.list[0].get<int>() + 60;
    // Row 0 is tapped 1 + 36 + 16 = 53 pixels below the list's top, and row 2 at 53 + 64 = 117.
    // The list must not be scrolled.
    int y = p.list[1].get<int>() + 1 + HeaderHeight + RowHeight * row + RowHeight / 2;
    return TapAt(x, y);
}

std::string PickerTest::TapHeader(char kind, int column) {
    const ChooserPlaces& p = Places(kind);
    int x = p.header["rect"][0].get<int>();
    // Adds the widths of the columns before this one, then half of its own. With widths 100 and
    // 80, column 1 is tapped 140 pixels from the header's left edge.
    for (int c = 0; c < column; c++)
        x += p.header["items"][c]["width"].get<int>();
    x += p.header["items"][column]["width"].get<int>() / 2;
    int y = (p.header["rect"][1].get<int>() + p.header["rect"][3].get<int>()) / 2;
    return TapAt(x, y);
}

std::string PickerTest::TapDone(int screenWidth) {
    static std::map<int, std::string> steps;
    auto found = steps.find(screenWidth);
    if (found != steps.end())
        return found->second;
    HeadlessOptions options;
    options.screenWidth = screenWidth;
    // Keeps the 3 to 4 shape of the screens: 480 gives 640, 240 gives 320.
    options.screenHeight = screenWidth * 4 / 3;
    HeadlessRun run = RunChoosersWith("I", "dump probe\ntap 2\n", options);
    for (const auto& w : AllWindows(Dump(run, "probe"))) {
        if (w.contains("doneRect")) {
            auto r = w["doneRect"];
            std::string step = TapAt((r[0].get<int>() + r[2].get<int>()) / 2,
                                     (r[1].get<int>() + r[3].get<int>()) / 2);
            // Only a step that was found is cached, so after a failure the next call probes again.
            return steps[screenWidth] = step;
        }
    }
    ADD_FAILURE() << "no done button: " << run.output;
    return "";
}

std::string PickerTest::PickPath(char kind, int index) {
    const ChooserPlaces& p = Places(kind);
    int top = p.popup[1].get<int>();
    // Takes off one pixel at the top and one at the bottom before dividing. A popup from 100 to
    // 262 with 5 items gives 32 each, so item 1 is tapped at 100 + 1 + 32 + 16 = 149.
    int itemHeight = (p.popup[3].get<int>() - top - 2) / p.popupItems;
    int x = (p.popup[0].get<int>() + p.popup[2].get<int>()) / 2;
    return "tap 1014\n" + TapAt(x, top + 1 + itemHeight * index + itemHeight / 2);
}

} // namespace kv::test
