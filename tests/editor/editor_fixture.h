// A device with a settings file for the editor's tests, the program run on
// it headless, and readers of the state the runs leave.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/headless/headless_run.h"
#include "tests/support/temp_device.h"

namespace kv::test {

struct Shortcut {
    Shortcut(std::string name, std::string filePath, std::string commandLine = "",
             std::string iconPath = "", int iconIndex = 0)
        : name(std::move(name)), filePath(std::move(filePath)), commandLine(std::move(commandLine)),
          iconPath(std::move(iconPath)), iconIndex(iconIndex) {}
    std::string name;
    std::string filePath;
    std::string commandLine;
    std::string iconPath;
    int iconIndex;
};

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Group contents of the settings file the program will find.
    void SetGroup(int group, const std::vector<Shortcut>& items);
    // Writes the settings file (English interface) from the groups set.
    void WriteSettings();
    std::string SettingsBytes() const;

    HeadlessRun Run(const std::string& script);

    // The settings file as the launcher would read it.
    std::vector<std::vector<Shortcut>> SavedGroups();

    // Parsed `dump NAME` of a run.
    static nlohmann::json Dump(const HeadlessRun& run, const std::string& name);
    // The shortcut list (control 1000) in a dump: the names of its rows, the
    // file paths, the selection.
    static nlohmann::json ShortcutList(const nlohmann::json& dump);
    static std::vector<std::string> Column(const nlohmann::json& dump, int column);
    static std::vector<int> Selection(const nlohmann::json& dump);
    static nlohmann::json ActiveWindow(const nlohmann::json& dump);

    // Steps that tap a row of the shortcut list, or a group tab, by position.
    std::string TapRow(int row) const;
    std::string TapTab(int tab) const;

    static std::vector<Shortcut> Numbered(const std::string& prefix, int count);

    TempDevice device_;
    std::vector<std::vector<Shortcut>> groups_;
};

} // namespace kv::test
