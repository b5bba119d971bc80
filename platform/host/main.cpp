// korvane-setup: mounts the device, registers the program's resources,
// sets up the screen and runs the program headless (--script) or in a
// window.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/host/headless/driver.h"
#include "platform/host/interactive/interactive.h"
#include "platform/host/options.h"
#include "resources/program_resources.h"
#include "win32/entry.h"
#include "win32/internal/device_host.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/module.h"

namespace {

int RunHeadless(const kv::host::Options& options, HINSTANCE instance) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "korvane-setup: cannot read the script %s\n", options.script.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<kv::headless::Step> steps;
    kv::headless::ScriptError error;
    if (!kv::headless::ParseScript(text.str(), steps, error)) {
        std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), error.line,
                     error.message.c_str());
        return 2;
    }
    kv::headless::DriverConfig config;
    config.scriptName = options.script;
    config.instance = instance;
    return kv::headless::RunScript(steps, WinMain, config);
}

} // namespace

int main(int argc, char** argv) {
    kv::host::Options options;
    bool help = false;
    std::string error;
    if (!kv::host::ParseOptions(argc, argv, options, help, error)) {
        std::fprintf(stderr, "korvane-setup: %s\n%s", error.c_str(), kv::host::kUsage);
        return 2;
    }
    if (help) {
        std::fputs(kv::host::kUsage, stdout);
        return 0;
    }
    std::string device = options.deviceDir;
    if (device.empty()) {
        device = kv::device::DefaultDeviceDir();
        if (!kv::device::PrepareDefaultDevice(device, KV_SAMPLE_DEVICE_DIR)) {
            std::fprintf(stderr, "korvane-setup: cannot prepare the device %s\n", device.c_str());
            return 1;
        }
    }
    if (!kv::device::Mount(device)) {
        std::fprintf(stderr, "korvane-setup: cannot mount the device %s\n", device.c_str());
        return 1;
    }
    HINSTANCE instance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    if (!instance) {
        std::fprintf(stderr, "korvane-setup: the program's resources are damaged\n");
        return 1;
    }
    kv::res::SetProgramInstance(instance);
    kv::win::SetScreen(options.screenWidth, options.screenHeight, kv::host::ScreenDpi(options));
    kv::win::SetMenuBarFailure(options.failMenuBar);
    if (!options.script.empty())
        return RunHeadless(options, instance);
    return kv::interactive::Run(options);
}
