// Feeds arbitrary bytes to the settings-file loader as \Windows\Korvane.dat
// and checks that the model stays well formed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "win32/internal/device_host.h"

namespace {

std::string deviceDir;
std::string settingsPath;

void MountScratchDevice() {
    const char* tmp = std::getenv("TMPDIR");
    deviceDir = std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-fuzz-settings-XXXXXX";
    if (mkdtemp(deviceDir.data()) == nullptr || !kv::device::Mount(deviceDir))
        std::abort();
    std::filesystem::create_directories(deviceDir + "/root/Windows");
    settingsPath = deviceDir + "/root/Windows/Korvane.dat";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(deviceDir, ec);
    });
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckText(const Text256& text) {
    bool terminated = false;
    for (WCHAR c : text.chars)
        terminated = terminated || c == 0;
    Check(terminated);
}

void CheckModel(size_t inputSize) {
    const LauncherConfiguration& c = LauncherConfig;
    CheckText(c.SettingsIconPath);
    CheckText(c.SettingsIconCmdLine);
    CheckText(c.FontFace);
    size_t records = 0;
    for (int g = 0; g < GROUP_COUNT; ++g) {
        Check(c.ItemCount[g] >= 0);
        Check((c.Items[g] == nullptr) == (c.ItemCount[g] == 0));
        for (int i = 0; i < c.ItemCount[g]; ++i) {
            CheckText(c.Items[g][i].Name);
            CheckText(c.Items[g][i].FilePath);
            CheckText(c.Items[g][i].CommandLine);
            CheckText(c.Items[g][i].IconPath);
        }
        records += static_cast<size_t>(c.ItemCount[g]);
        CheckText(c.Groups[g].groupname);
        CheckText(c.Groups[g].ImportPath);
    }
    // Every record read or created needs at least five units of the file.
    Check(records * 10 <= inputSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (settingsPath.empty())
        MountScratchDevice();
    FILE* f = std::fopen(settingsPath.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ResetLauncherConfig();
    int result = LoadSettingsFile();
    Check(result == 0 || result == 1);
    CheckModel(size);
    return 0;
}
