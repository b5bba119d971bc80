/*
 * Turns the command line into Options and writes the help text. ParseOptions walks the arguments
 * once and stops at the first error, with small helpers checking the zoom and screen values. One
 * table of screens serves both the parsing and the later lookup of the dpi.
 */
#include "platform/host/options.h"

#include "win32/internal/program_name.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv::host {

const char* ProgramName() {
    // The kv:: is needed: without it the function would call itself.
    return kv::ProgramName();
}

void SetProgramName(const char* name) {
    kv::SetProgramName(name);
}

std::string Usage(const std::string& defaultDevice) {
    // The screens and the zoom range are repeated here as text, so a change to kScreens or to the
    // limits in ParseOptions needs one here too.
    return std::string("usage: ") + ProgramName() +
           " [--device DIR] [--screen WxH] [--zoom N] [--script FILE]\n"
           "  --device DIR    the device folder: DIR/root its files, DIR/registry.reg its\n"
           "                  registry (default: " +
           defaultDevice +
           ",\n"
           "                  that is $XDG_DATA_HOME/korvane-setup/device, or\n"
           "                  ~/.local/share/korvane-setup/device when XDG_DATA_HOME is\n"
           "                  not set; made from the sample device on first use)\n"
           "  --screen WxH    480x640 (192 dpi, the default) or 240x320 (96 dpi)\n"
           "  --zoom N        shows the screen N times larger, 1 to 8 (default: the\n"
           "                  largest that fits the display)\n"
           "  --script FILE   runs headless, driven by the steps of FILE\n"
           "  --version       prints the version and ends\n";
}

namespace {

struct Screen {
    const char* name;
    int width, height, dpi;
};
// ScreenOf finds a row by its name, ScreenDpi by its width and height, so both must be unique.
const Screen kScreens[] = {{"480x640", 480, 640, 192}, {"240x320", 240, 320, 96}};

} // namespace

int ScreenDpi(const Options& options) {
    for (const Screen& s : kScreens)
        if (s.width == options.screenWidth && s.height == options.screenHeight)
            return s.dpi;
    // Reached only for a size outside the table, which ParseOptions never sets.
    return 192;
}

namespace {

bool Integer(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Rejects text without digits ("abc" or empty), trailing characters ("4x") and values out of
    // range. An overflowing number is clamped by strtol to the limits of long, so it fails the
    // range check when low and high lie inside them.
    if (end == text || *end != 0 || v < low || v > high)
        return false;
    *out = v;
    return true;
}

bool ScreenOf(const char* text, Options& out) {
    for (const Screen& s : kScreens) {
        if (std::strcmp(text, s.name) == 0) {
            out.screenWidth = s.width;
            out.screenHeight = s.height;
            return true;
        }
    }
    return false;
}

} // namespace

// Writes into out as it goes: options not given keep their values, a repeated one takes the last
// value, and after an error the earlier ones stay set.
bool ParseOptions(int argc, const char* const* argv, Options& out, bool& help, std::string& error) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that reads argv[++i] below must be listed here, since this check is what keeps
        // that read inside argv. The next argument is taken whatever it looks like: "--device
        // --zoom" names a folder "--zoom".
        bool takesValue = arg == "--device" || arg == "--screen" || arg == "--zoom" ||
                          arg == "--script" || arg == "--fail-file";
        if (takesValue && i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad option after --help is still an error.
            help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--fail-menubar") {
            out.failMenuBar = true;
        } else if (arg == "--fail-file") {
            out.fileFaults.push_back(argv[++i]); // checked when the device is mounted
        } else if (arg == "--device") {
            out.deviceDir = argv[++i];
            // An empty deviceDir stands for the default device, so an empty value is refused
            // rather than taken as that.
            if (out.deviceDir.empty()) {
                error = "--device needs a folder";
                return false;
            }
        } else if (arg == "--script") {
            out.script = argv[++i];
            // An empty script would mean running in a window.
            if (out.script.empty()) {
                error = "--script needs a file";
                return false;
            }
        } else if (arg == "--screen") {
            if (!ScreenOf(argv[++i], out)) {
                // The index already stands on the value here, so argv[i] is the rejected text.
                error = std::string("--screen takes 480x640 or 240x320, not \"") + argv[i] + "\"";
                return false;
            }
        } else if (arg == "--zoom") {
            long zoom = 0;
            // Starting at 1 keeps 0 free for the largest zoom that fits.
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
