// korvane-setup and korvane-today: mounts the device, registers the program's resources,
// sets up the screen and runs the program headless (--script) or in a
// window. In a window the device is prepared only once the window is open,
// so that a display that is not there leaves no device behind.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/device_programs.h"
#include "platform/host/headless/driver.h"
#include "platform/host/interactive/interactive.h"
#include "platform/host/options.h"
#include "platform/host/unshown_message_box.h"
#include "resources/program_resources.h"
#include "win32/device.h"
#include "win32/entry.h"
#include "win32/internal/default_device.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/file_faults.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/module.h"
#include "win32/internal/window_host.h"

namespace {

// The sample device, found from the program's own folder: installed
// (PREFIX/bin and PREFIX/share/korvane-setup/sample-device), or in the
// build folder, where the build links it to the source tree's. Empty when
// neither is there.
std::string SampleDeviceDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "";
    for (const char* relative : {KV_INSTALLED_SAMPLE_DEVICE_DIR, "sample-device"}) {
        std::filesystem::path candidate = exe.parent_path() / relative;
        if (std::filesystem::is_directory(candidate, ec))
            return candidate.lexically_normal().string();
    }
    return "";
}

// Mounts the device (the default one made from the sample on first use)
// and registers the program; 0, or the exit value with a message.
int StartProgram(const kv::host::Options& options) {
    for (const std::string& fault : options.fileFaults) {
        if (!kv::device::InjectFileFault(fault)) {
            std::fprintf(stderr,
                         "%s: --fail-file takes STEP:N:ERROR (write, sync or rename; "
                         "N from 1; an errno name or number), not \"%s\"\n",
                         kv::host::ProgramName(), fault.c_str());
            return 2;
        }
    }
    std::string device = options.deviceDir;
    if (device.empty()) {
        device = kv::device::DefaultDeviceDir();
        std::string sample = SampleDeviceDir();
        std::error_code ec;
        if (sample.empty() && !std::filesystem::exists(device, ec)) {
            std::fprintf(stderr,
                         "%s: cannot make the default device %s: no sample device beside the "
                         "program (share/korvane-setup/sample-device)\n",
                         kv::host::ProgramName(), device.c_str());
            return 1;
        }
        bool created = false;
        if (!kv::device::PrepareDefaultDevice(device, sample, &created)) {
            std::fprintf(stderr, "%s: cannot prepare the device %s\n", kv::host::ProgramName(),
                         device.c_str());
            return 1;
        }
        if (created)
            std::fprintf(stderr, "%s: made the default device %s from %s\n",
                         kv::host::ProgramName(), device.c_str(), sample.c_str());
    }
    if (!kv::device::Mount(device)) {
        std::fprintf(stderr, "%s: cannot mount the device %s\n", kv::host::ProgramName(),
                     device.c_str());
        return 1;
    }
    // Every device has \Windows, where the settings file lives; a new or
    // empty device folder gets it.
    if (GetFileAttributesW(u"\\Windows") == INVALID_FILE_ATTRIBUTES) {
        if (CreateDirectoryW(u"\\Windows", nullptr))
            std::fprintf(stderr, "%s: made \\Windows on the new device %s\n",
                         kv::host::ProgramName(), device.c_str());
        else if (GetLastError() != ERROR_ALREADY_EXISTS) // another program made it
            std::fprintf(stderr, "%s: cannot make \\Windows on the device %s (error %lu)\n",
                         kv::host::ProgramName(), device.c_str(),
                         static_cast<unsigned long>(GetLastError()));
    }
    HINSTANCE instance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    if (!instance) {
        std::fprintf(stderr, "%s: the program's resources are damaged\n", kv::host::ProgramName());
        return 1;
    }
    kv::res::SetProgramInstance(instance);
    kv::win::SetScreen(options.screenWidth, options.screenHeight, kv::host::ScreenDpi(options));
    kv::win::SetMenuBarFailure(options.failMenuBar);
    kv::host::InstallDevicePrograms(device, options);
    // One of each program per device: the entry's look for a running one
    // claims the device.
    kv::win::ClaimClassOnFind(KV_CLAIMED_WINDOW_CLASS);
    return 0;
}

// The program's exit value; a second one on a device says why it ended.
int Ended(int result) {
    if (!kv::win::ClaimRefused())
        return result;
    std::fprintf(stderr, "%s: %s is already open on %s\n", kv::host::ProgramName(), KV_CLAIM_HOLDER,
                 kv::device::MountedDir().c_str());
    return 0;
}

int RunHeadless(const kv::host::Options& options) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the script %s\n", kv::host::ProgramName(),
                     options.script.c_str());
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
    if (int result = StartProgram(options))
        return result;
    kv::headless::DriverConfig config;
    config.scriptName = options.script;
    config.instance = kv::res::ProgramInstance();
    config.closeWhenDone = KV_CLOSE_WHEN_SCRIPT_ENDS;
    return Ended(kv::headless::RunScript(steps, WinMain, config));
}

} // namespace

int main(int argc, char** argv) {
    kv::host::SetProgramName(KV_PROGRAM_NAME);
    kv::win::SetUnshownMessageBoxReporter(kv::host::WriteUnshownMessageBox);
    kv::host::Options options;
    bool help = false;
    std::string error;
    if (!kv::host::ParseOptions(argc, argv, options, help, error)) {
        std::fprintf(stderr, "%s: %s\n%s", kv::host::ProgramName(), error.c_str(),
                     kv::host::Usage(kv::device::DefaultDeviceDir()).c_str());
        return 2;
    }
    if (help) {
        std::fputs(kv::host::Usage(kv::device::DefaultDeviceDir()).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", kv::host::ProgramName(), KV_VERSION);
        return 0;
    }
    if (!options.script.empty())
        return RunHeadless(options);
    return Ended(kv::interactive::Run(options, WinMain, StartProgram));
}
