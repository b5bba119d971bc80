// Options of the front ends (the emulator's own, not the product's).
#pragma once

#include <string>

namespace kv::host {

struct Options {
    std::string deviceDir; // empty: the default device
    int screenWidth = 480;
    int screenHeight = 640;
    int zoom = 1;
    std::string script; // headless when set
    bool failMenuBar = false;
};

// The screen's dots per inch: 192 for screens 480 pixels wide or wider
// (480 x 640), else 96 (240 x 320).
int ScreenDpi(const Options& options);

// Parses the command line (--device DIR, --screen WxH, --zoom N,
// --script FILE, --fail-menubar, --help). False with a message on errors.
bool ParseOptions(int argc, const char* const* argv, Options& out, bool& help, std::string& error);
extern const char kUsage[];

} // namespace kv::host
