#include "platform/host/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv::host {

const char kUsage[] =
    "usage: korvane-setup [--device DIR] [--screen WxH] [--zoom N] [--script FILE]\n"
    "                     [--fail-menubar]\n"
    "  --device DIR    the device folder (default: the user's own device)\n"
    "  --screen WxH    240x320 (96 dpi) or 480x640 (192 dpi, the default)\n"
    "  --zoom N        shows the screen N times larger (1 to 8)\n"
    "  --script FILE   runs headless, driven by the steps of FILE\n"
    "  --fail-menubar  makes the creation of menu bars fail\n";

int ScreenDpi(const Options& options) {
    return options.screenWidth >= 480 ? 192 : 96;
}

namespace {

bool Integer(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || v < low || v > high)
        return false;
    *out = v;
    return true;
}

bool Screen(const char* text, Options& out) {
    const char* x = std::strchr(text, 'x');
    if (!x)
        return false;
    std::string width(text, size_t(x - text));
    long w = 0, h = 0;
    if (!Integer(width.c_str(), 120, 4096, &w) || !Integer(x + 1, 120, 4096, &h))
        return false;
    out.screenWidth = int(w);
    out.screenHeight = int(h);
    return true;
}

} // namespace

bool ParseOptions(int argc, const char* const* argv, Options& out, bool& help, std::string& error) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool takesValue =
            arg == "--device" || arg == "--screen" || arg == "--zoom" || arg == "--script";
        if (takesValue && i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--fail-menubar") {
            out.failMenuBar = true;
        } else if (arg == "--device") {
            out.deviceDir = argv[++i];
            if (out.deviceDir.empty()) {
                error = "--device needs a folder";
                return false;
            }
        } else if (arg == "--script") {
            out.script = argv[++i];
            if (out.script.empty()) {
                error = "--script needs a file";
                return false;
            }
        } else if (arg == "--screen") {
            if (!Screen(argv[++i], out)) {
                error = std::string("--screen takes WIDTHxHEIGHT, not \"") + argv[i] + "\"";
                return false;
            }
        } else if (arg == "--zoom") {
            long zoom = 0;
            if (!Integer(argv[++i], 1, 8, &zoom)) {
                error = std::string("--zoom takes 1 to 8, not \"") + argv[i] + "\"";
                return false;
            }
            out.zoom = int(zoom);
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

} // namespace kv::host
