// Load and save of a large settings file (8 groups of 1,000 shortcuts with
// long texts), each timed in turn with a peer doing the same work through
// iconv(3): reading the same bytes, decoding them, writing the result.
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "win32/internal/device_mount.h"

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
    std::string scratch; // written by the stream sides
};

// The model from the defaults with perGroup shortcuts of long texts in each
// of the first groups.
void FillModel(int groups, int perGroup) {
    ResetLauncherConfig();
    for (int g = 0; g < groups; ++g) {
        if (!ReplaceShortcutList(g, perGroup))
            std::abort();
        for (int i = 0; i < perGroup; ++i) {
            ShortcutItem& item = LauncherConfig.Items[g][i];
            int n = g * perGroup + i;
            item.Name = LongText(u"\\Name ", n, 120).c_str();
            item.FilePath = LongText(u"\\Windows\\Programs\\File ", n, 200).c_str();
            item.CommandLine = LongText(u"-command ", n, 160).c_str();
            item.IconPath = LongText(u"\\Windows\\Icons ", n, 200).c_str();
            item.IconIndex = i - 500;
        }
    }
}

// A device holding the large settings file, written once by the editor's save.
LargeDevice MakeDevice() {
    LargeDevice d;
    const char* tmp = std::getenv("TMPDIR");
    d.dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-bench-settings-XXXXXX";
    if (mkdtemp(d.dir.data()) == nullptr || !kv::device::Mount(d.dir))
        std::abort();
    std::filesystem::create_directories(d.dir + "/root/Windows");
    d.settingsFile = d.dir + "/root/Windows/Korvane.dat";
    d.scratch = d.dir + "/out";
    FillModel(GROUP_COUNT, SHORTCUTS_PER_GROUP);
    if (SaveSettingsFile() != 1)
        std::abort();
    return d;
}

// Reads path whole into memory.
std::vector<char> ReadAll(const std::string& path) {
    FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<char> bytes;
    char chunk[65536];
    size_t got;
    while (in != nullptr && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (in != nullptr)
        std::fclose(in);
    return bytes;
}

// iconv(3) of path to UTF-8, into memory.
std::vector<char> Decode(const std::string& path) {
    std::vector<char> bytes = ReadAll(path);
    std::vector<char> utf8(bytes.size() * 2);
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char* out = utf8.data();
    size_t outLeft = utf8.size();
    iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

// Writes bytes to path, synced when asked.
void WriteAll(const std::string& path, const std::vector<char>& bytes, bool sync) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    if (sync)
        fsync(fd);
    close(fd);
}

void LoadStream(const std::string& path) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr || LoadSettingsStream(in) != 1)
        std::abort();
    std::fclose(in);
}

} // namespace

int main() {
    static LargeDevice device = MakeDevice();
    std::atexit([] { std::filesystem::remove_all(device.dir); });
    std::printf("8 groups of %d shortcuts with long texts, %.1f MB; medians of rounds, ratios "
                "ours / peer\n",
                SHORTCUTS_PER_GROUP,
                std::filesystem::file_size(device.settingsFile) / (1024.0 * 1024.0));

    using kv::bench::Side;
    auto load = [] {
        if (LoadSettingsFile() != 1)
            std::abort();
    };
    Side decode("read + iconv(3)", [] { kv::bench::Keep(Decode(device.settingsFile).data()); });
    kv::bench::Compare("first load", Side("LoadSettingsFile", load, [] { ResetLauncherConfig(); }),
                       decode);
    kv::bench::Compare("load again (the editor's second load)", Side("LoadSettingsFile", load),
                       decode);
    kv::bench::Compare("load and write, unsynced",
                       Side("load + WriteSettingsStream",
                            [] {
                                LoadStream(device.settingsFile);
                                FILE* out = std::fopen(device.scratch.c_str(), "wb");
                                if (out == nullptr || WriteSettingsStream(out) != 1)
                                    std::abort();
                                std::fclose(out);
                            }),
                       Side("read + iconv(3) + write",
                            [] { WriteAll(device.scratch, Decode(device.settingsFile), false); }));
    // The same bytes replacing a file the same way: a new file written and
    // synced, renamed over the old one, the folder synced.
    std::vector<char> bytes = ReadAll(device.settingsFile);
    std::string target = device.dir + "/root/Windows/Peer.dat";
    kv::bench::Compare("save, synced (model in memory)",
                       Side("SaveSettingsFile",
                            [] {
                                if (SaveSettingsFile() != 1)
                                    std::abort();
                            }),
                       Side("write + fsync + rename + folder fsync", [&] {
                           WriteAll(target + ".tmp", bytes, true);
                           std::rename((target + ".tmp").c_str(), target.c_str());
                           int folder =
                               open((device.dir + "/root/Windows").c_str(), O_RDONLY | O_DIRECTORY);
                           fsync(folder);
                           close(folder);
                       }));

    // Growth: one group of 100, 1,000 and 10,000 such shortcuts, loaded from
    // a file and written to one (unsynced).
    std::vector<kv::bench::GrowthStep> loads, writes;
    for (int n : {100, 1000, 10000}) {
        std::string path = device.dir + "/growth-" + std::to_string(n) + ".dat";
        FillModel(1, n);
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || WriteSettingsStream(out) != 1)
            std::abort();
        std::fclose(out);
        loads.push_back({std::to_string(n), double(n), Side("load", [path] { LoadStream(path); })});
        writes.push_back({std::to_string(n), double(n), Side("write", [path] {
                              LoadStream(path);
                              FILE* out = std::fopen(device.scratch.c_str(), "wb");
                              if (out == nullptr || WriteSettingsStream(out) != 1)
                                  std::abort();
                              std::fclose(out);
                          })});
    }
    kv::bench::Growth("load, growth per shortcut", loads);
    kv::bench::Growth("load and write, growth per shortcut", writes);
    return 0;
}
