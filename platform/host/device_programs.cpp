/*
 * Registers the helper programs found in this executable's own folder as device programs under
 * \Windows\, with arguments that pass on the device folder, screen size and zoom.
 */
#include "platform/host/device_programs.h"

#include <climits>
#include <string>
#include <unistd.h>

#include "win32/internal/device_programs.h"
#include "win32/internal/utf8.h"

namespace kv::host {

namespace {

// The device paths of the programs built beside this one.
const char* const Programs[] = {"korvane-setup", "korvane-today"};

// Empty when the link cannot be read. readlink adds no terminator, so the string is built from the
// returned length.
std::string OwnFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    std::string self(path, size_t(n));
    size_t slash = self.rfind('/');
    return slash == std::string::npos ? "" : self.substr(0, slash);
}

} // namespace

void InstallDevicePrograms(const std::string& deviceDir, const Options& options) {
    std::string folder = OwnFolder();
    if (folder.empty())
        return;
    // The size is passed as one argument, such as 240x320.
    std::vector<std::string> arguments = {"--device", deviceDir, "--screen",
                                          std::to_string(options.screenWidth) + "x" +
                                              std::to_string(options.screenHeight)};
    // Without a zoom the program takes the largest that fits, as this one did.
    if (options.zoom > 0) {
        arguments.push_back("--zoom");
        arguments.push_back(std::to_string(options.zoom));
    }
    for (const char* name : Programs) {
        std::string host = folder + "/" + name;
        // A program that is absent or not executable is skipped, and the others are still
        // registered.
        if (access(host.c_str(), X_OK) != 0)
            continue;
        kv::win::InstallDeviceProgram(
            kv::FromUtf8(std::string("\\Windows\\") + name + ".exe"), host, arguments);
    }
}

} // namespace kv::host
