// Options of the front ends (the emulator's own, not the product's).
#pragma once

#include <string>
#include <vector>

namespace kv::host {

struct Options {
    std::string deviceDir; // empty: the default device
    int screenWidth = 480;
    int screenHeight = 640;
    int zoom = 0;       // 0: the largest that fits the display
    std::string script; // headless when set
    bool failMenuBar = false;
    bool version = false;                // --version: print the version and end
    std::vector<std::string> fileFaults; // --fail-file STEP:N:ERROR, for tests
};

// The screen's dots per inch: 192 for the 480 x 640 screen, 96 for the
// 240 x 320 one.
int ScreenDpi(const Options& options);

// Parses the command line (--device DIR, --screen WxH, --zoom N,
// --script FILE, --help, --version, and the tests' --fail-menubar and --fail-file).
// False with a message on errors.
bool ParseOptions(int argc, const char* const* argv, Options& out, bool& help, std::string& error);

// The user's help; defaultDevice is where the default device lives.
std::string Usage(const std::string& defaultDevice);

// The running program's name, which its messages and help begin with
// (korvane-setup unless the program sets its own).
const char* ProgramName();
void SetProgramName(const char* name);

} // namespace kv::host
