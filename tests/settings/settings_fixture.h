// The program run headless on a device whose settings file a test writes
// from LauncherConfig, with readers of the dumps and of the file it saves.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "config/launcher_config.h"
#include "tests/support/headless/headless_run.h"
#include "tests/support/temp_device.h"

namespace kv::test {

// Screen of a run and the places a script taps on it.
struct Screen {
    int width;
    int height;
};
inline constexpr Screen HiResScreen = {480, 640};
inline constexpr Screen LowResScreen = {240, 320};

class TabbedDialogTest : public ::testing::Test {
  protected:
    // Starts from the defaults with the English interface; tests change
    // LauncherConfig and then call WriteSettings.
    void SetUp() override;

    void WriteSettings();
    std::string SettingsBytes() const;
    // The bytes SaveSettingsFile writes for the configuration as it is now,
    // without touching the device's file.
    std::string BytesOf();
    // Loads the file the run left into LauncherConfig; false without one.
    bool LoadSaved();

    // failMenuBar: every menu bar fails to be created.
    HeadlessRun Run(const std::string& script, Screen screen = HiResScreen,
                    bool failMenuBar = false);

    // Script steps.
    // Taps the navigation bar's done button.
    static std::string TapDone(Screen screen = HiResScreen);
    // Taps tab index of the tab control of the open tabbed dialog (1053 or
    // 1094), or of the editor's group tabs (1049), as the settings written
    // place it.
    std::string TapTab(int control, int index, Screen screen = HiResScreen);
    // Replaces the text of edit box id (a combo box's field too) by text.
    static std::string Replace(int id, const std::string& text);

    static nlohmann::json Dump(const HeadlessRun& run, const std::string& name);
    // The first visible top-level window of the dump whose title is title.
    static nlohmann::json WindowTitled(const nlohmann::json& dump, const std::string& title);
    // Control id among the children of window.
    static nlohmann::json Control(const nlohmann::json& window, int id);
    static nlohmann::json ActiveWindow(const nlohmann::json& dump);

    TempDevice device_;
};

} // namespace kv::test
