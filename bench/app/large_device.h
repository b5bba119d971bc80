// Devices of many shortcuts for the program's benchmarks: the sample
// device with its groups replaced by 8 of N shortcuts each, whose icons
// come from 100 programs in \Programs.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/tool_programs.h"

namespace kv::bench {

constexpr int kLargeDeviceGroups = 8, kLargeDevicePrograms = 100;

inline void WriteUtf16Lines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes = "\xFF\xFE";
    for (const std::string& line : lines)
        for (char c : line + "\r\n") {
            bytes += c;
            bytes += '\0';
        }
    std::ofstream(path, std::ios::binary) << bytes;
}

// Makes DIR from the sample device (kept when an earlier run made it whole):
// shortcut i of a group starts program i % 100, every other one names its
// icon by resource id. realSized: the programs are of real sizes (see
// WriteRealSizedPrograms).
inline void MakeLargeDevice(const std::string& sample, const std::string& dir, int shortcuts,
                            bool realSized = false) {
    std::error_code ec;
    std::string done = dir + "/complete";
    if (std::filesystem::exists(done, ec))
        return;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::copy(sample, dir, std::filesystem::copy_options::recursive);
    std::string programs = dir + "/root/Programs";
    std::filesystem::create_directories(programs);
    if (realSized)
        WriteRealSizedPrograms(programs, kLargeDevicePrograms);
    else
        WriteToolPrograms(programs, kLargeDevicePrograms);
    // The sample's global settings; the byte-order mark stands on a line of
    // its own.
    std::vector<std::string> lines = {"",  "Korvane", "1205", "1855",   "100",  "2", "0",
                                      "0", "1",       "1",    "35",     "1",    "0", "1",
                                      "0", "",        "",     "1",      "1",    "0", "1",
                                      "1", "0",       "9",    "Tahoma", "1855", "8", "19"};
    for (int g = 0; g < kLargeDeviceGroups; ++g) {
        lines.push_back("Group " + std::to_string(g));
        for (const char* line : {"1", "1", "1", "1", "1", "1", "1", "16", "0", "70", "0", "14", "",
                                 "0", "", "", "", "", "\\Windows\\Start Menu"})
            lines.push_back(line);
        lines.push_back(std::to_string(shortcuts));
        for (int i = 0; i < shortcuts; ++i) {
            lines.push_back("Shortcut " + std::to_string(g * shortcuts + i));
            lines.push_back("\\Programs\\" + ToolProgramName(i % kLargeDevicePrograms));
            lines.push_back("");
            lines.push_back("");
            lines.push_back(i % 2 ? "101" : "0");
        }
    }
    WriteUtf16Lines(dir + "/root/Windows/Korvane.dat", lines);
    std::ofstream{done};
}

} // namespace kv::bench
