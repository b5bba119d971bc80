// Options of the front ends (the emulator's own, not the product's).
#pragma once

#include <string>

namespace kv::host {

struct Options {
    std::string deviceDir;  // empty: the default device
    int screenWidth = 480;
    int screenHeight = 640;
    int zoom = 1;
    std::string script;     // headless when set
    bool failMenuBar = false;
};

} // namespace kv::host
