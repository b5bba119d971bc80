// Load and save of a large settings file (8 groups of 1,000 shortcuts with
// long texts), beside iconv(3) converting the same bytes to UTF-8.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "win32/internal/device_host.h"

namespace {

#define SHORTCUTS_PER_GROUP 1000

std::u16string LongText(const char16_t* prefix, int n, size_t length) {
    std::u16string text = prefix;
    for (char c : std::to_string(n))
        text += static_cast<char16_t>(c);
    while (text.size() < length)
        text += u" ｱｲｺﾝ設定 abcdefghij";
    return text.substr(0, length);
}

struct LargeDevice {
    std::string dir;
    std::string settingsFile;
};

// A device holding the large settings file, written once by the editor's save.
const LargeDevice& Device() {
    static LargeDevice device = [] {
        LargeDevice d;
        const char* tmp = std::getenv("TMPDIR");
        d.dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-bench-settings-XXXXXX";
        if (mkdtemp(d.dir.data()) == nullptr || !kv::device::Mount(d.dir))
            std::abort();
        std::filesystem::create_directories(d.dir + "/root/Windows");
        d.settingsFile = d.dir + "/root/Windows/Korvane.dat";
        ResetLauncherConfig();
        for (int g = 0; g < GROUP_COUNT; ++g) {
            if (!ReplaceShortcutList(g, SHORTCUTS_PER_GROUP))
                std::abort();
            for (int i = 0; i < SHORTCUTS_PER_GROUP; ++i) {
                ShortcutItem& item = LauncherConfig.Items[g][i];
                int n = g * SHORTCUTS_PER_GROUP + i;
                item.Name = LongText(u"\\Name ", n, 120).c_str();
                item.FilePath = LongText(u"\\Windows\\Programs\\File ", n, 200).c_str();
                item.CommandLine = LongText(u"-command ", n, 160).c_str();
                item.IconPath = LongText(u"\\Windows\\Icons ", n, 200).c_str();
                item.IconIndex = i - 500;
            }
        }
        if (SaveSettingsFile() != 1)
            std::abort();
        std::atexit([] { std::filesystem::remove_all(Device().dir); });
        return d;
    }();
    return device;
}

void BM_LoadLargeSettingsFile(benchmark::State& state) {
    Device();
    for (auto _ : state) {
        if (LoadSettingsFile() != 1)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(
                                                     Device().settingsFile)));
}
BENCHMARK(BM_LoadLargeSettingsFile)->Unit(benchmark::kMillisecond);

void BM_SaveLargeSettingsFile(benchmark::State& state) {
    Device();
    if (LoadSettingsFile() != 1)
        state.SkipWithError("load failed");
    for (auto _ : state) {
        if (SaveSettingsFile() != 1)
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(
                                                     Device().settingsFile)));
}
BENCHMARK(BM_SaveLargeSettingsFile)->Unit(benchmark::kMillisecond);

// The peer: read the same file, convert it with iconv, write the result.
void BM_IconvSameFile(benchmark::State& state) {
    const std::string& path = Device().settingsFile;
    std::string out = Device().dir + "/iconv.txt";
    size_t size = std::filesystem::file_size(path);
    std::string bytes(size, '\0');
    std::string utf8(size * 2, '\0');
    for (auto _ : state) {
        FILE* in = std::fopen(path.c_str(), "rb");
        size_t got = std::fread(bytes.data(), 1, size, in);
        std::fclose(in);
        iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
        char* inPtr = bytes.data();
        size_t inLeft = got;
        char* outPtr = utf8.data();
        size_t outLeft = utf8.size();
        iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        iconv_close(cd);
        FILE* o = std::fopen(out.c_str(), "wb");
        std::fwrite(utf8.data(), 1, utf8.size() - outLeft, o);
        std::fclose(o);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_IconvSameFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
