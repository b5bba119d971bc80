// A temporary device for the configuration tests: a fresh host folder
// mounted as the device, with an empty \Windows folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TempDeviceTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Host path of a device path below \Windows ("Korvane.dat").
    std::string WindowsFile(const std::string& name) const;
    void WriteBytes(const std::string& hostPath, const std::string& bytes);
    std::string ReadBytes(const std::string& hostPath) const;
    bool Exists(const std::string& hostPath) const;

    // The settings file as bytes, and its lines as written (BOM line first).
    std::string SettingsBytes() const { return ReadBytes(WindowsFile("Korvane.dat")); }
    void WriteSettings(const std::string& bytes) { WriteBytes(WindowsFile("Korvane.dat"), bytes); }

    std::string dir_;
};

// UTF-16LE bytes of lines each ended by CR LF.
std::string Utf16File(const std::vector<std::u16string>& lines);
// UTF-16LE bytes of a text as it is.
std::string Utf16Bytes(const std::u16string& text);
// Splits UTF-16LE bytes into lines after each LF (line ends kept).
std::vector<std::u16string> SplitLines(const std::string& bytes);
