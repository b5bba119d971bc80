// Fixture of the settings-file tests (config/ and korvane-dat): a fresh temporary device with an
// empty \Windows folder and the configuration at its defaults, plus UTF-16LE helpers for building
// and reading settings files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_device.h"

class SettingsFileFixture : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Host path of a file in \Windows ("Korvane.dat").
    std::string WindowsFile(const std::string& name) const;
    void WriteBytes(const std::string& hostPath, const std::string& bytes);
    std::string ReadBytes(const std::string& hostPath) const;
    bool Exists(const std::string& hostPath) const;

    std::string SettingsBytes() const { return ReadBytes(WindowsFile("Korvane.dat")); }
    void WriteSettings(const std::string& bytes) { WriteBytes(WindowsFile("Korvane.dat"), bytes); }

    std::unique_ptr<kv::test::TempDevice> device_;
    std::string dir_; // the device folder
};

// UTF-16LE bytes of lines each ended by CR LF.
std::string Utf16File(const std::vector<std::u16string>& lines);
// UTF-16LE bytes of a text as it is.
std::string Utf16Bytes(const std::u16string& text);
// Splits UTF-16LE bytes into lines after each LF (line ends kept).
std::vector<std::u16string> SplitLines(const std::string& bytes);
