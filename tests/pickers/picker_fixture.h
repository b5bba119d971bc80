// End-to-end runs of the choosers: a test entry that opens the choosers one
// after the other on a temporary device and reports each result on stderr,
// the program itself for the shortcut edit dialog, and places to tap.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/headless/headless_run.h"
#include "tests/support/temp_device.h"
#include "win32/internal/pixmap.h"

namespace kv::test {

// What one opening of a chooser gave.
struct ChooserResult {
    char kind = 0;    // 'F' file, 'D' folder, 'I' icon
    int result = -1;  // the chooser's return value
    std::string path; // the output buffer (file, folder), or IconPath
    int iconIndex = 0;
    std::string iconIndexText;
};

// The icon choice the test entry starts the icon chooser with.
struct IconStart {
    std::string iconPath;
    std::string targetPath;
    int iconIndex = 0;
};

// Places of a chooser's list, its header and its open path drop-down.
struct ChooserPlaces {
    nlohmann::json list;
    nlohmann::json header;
    nlohmann::json popup;
    int popupItems = 1;
};

class PickerTest : public ::testing::Test {
  protected:
    // Opens the choosers of sequence in order ("FDF": file, folder, file;
    // 'I' the icon chooser) driven by script; the output buffers start as
    // "(unchanged)".
    HeadlessRun RunChoosers(const std::string& sequence, const std::string& script,
                            const IconStart& icon = {});
    HeadlessRun RunChoosersWith(const std::string& sequence, const std::string& script,
                                HeadlessOptions options, const IconStart& icon = {});
    static std::vector<ChooserResult> Results(const HeadlessRun& run);

    // The program on the device with an English settings file.
    HeadlessRun RunProgramOnDevice(const std::string& script);

    static nlohmann::json Dump(const HeadlessRun& run, const std::string& name);
    // The screen of shot `name` (empty when the run took none).
    static kv::Pixmap Screen(const HeadlessRun& run, const std::string& name);
    // A control of the active window in a dump.
    static nlohmann::json Control(const nlohmann::json& dump, int id);
    static nlohmann::json ActiveWindow(const nlohmann::json& dump);
    // Column cells of the active chooser's list.
    static std::vector<std::string> Column(const nlohmann::json& dump, int column);

    // Steps tapping row `row` of the chooser list, the caption of a header
    // column, and item `index` of the opened path drop-down, for the file
    // ('F') or folder ('D') chooser.
    std::string TapRow(char kind, int row);
    std::string TapHeader(char kind, int column);
    std::string PickPath(char kind, int index);
    // A step tapping the done button of the title bar on a screen this wide.
    std::string TapDone(int screenWidth = 480);

    // Probed once per kind, in a run on this test's device at its root.
    const ChooserPlaces& Places(char kind);

    TempDevice device_;
};

} // namespace kv::test
