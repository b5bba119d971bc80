// Load and save of a large settings file (8 groups of 1,000 shortcuts with
// long texts), each timed in turn with a peer doing the same work through
// iconv(3): reading the same bytes, decoding them, writing the result. The
// first load (each side in new processes, as the user meets it) and the load
// again also beside a plain parser of the same lines into records of its
// own, with the system calls of one first load of each.
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "bench/support/syscall_count.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "win32/internal/device_mount.h"

namespace {

// Entries per group in the file that MakeDevice writes. The growth steps choose their own counts
// of 100, 1,000 and 10,000 instead.
#define SHORTCUTS_PER_GROUP 1000

// Puts the number right after the prefix, so the cut at the end leaves it in and texts with
// different n differ. The filler has 18 UTF-16 units: "\Name " with n = 7 starts at 7 units, seven
// fillers bring it to 133, and the cut leaves exactly 120. No filler character needs a surrogate
// pair, so the cut cannot split one.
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
    // The growth steps fill one group after MakeDevice has filled GROUP_COUNT of them, so each
    // fill has to start from a reset model.
    ResetLauncherConfig();
    for (int g = 0; g < groups; ++g) {
        // The list must have perGroup entries before the loop below writes to them by index.
        if (!ReplaceShortcutList(g, perGroup))
            std::abort();
        for (int i = 0; i < perGroup; ++i) {
            ShortcutItem& item = LauncherConfig.Items[g][i];
            // Numbers run on across groups, so no two shortcuts share a text: with 1,000 per
            // group, entry 5 of group 2 gets 2005.
            int n = g * perGroup + i;
            item.Name = LongText(u"\\Name ", n, 120).c_str();
            item.FilePath = LongText(u"\\Windows\\Programs\\File ", n, 200).c_str();
            item.CommandLine = LongText(u"-command ", n, 160).c_str();
            item.IconPath = LongText(u"\\Windows\\Icons ", n, 200).c_str();
            // Gives negative, zero and positive indexes: -500 to 499 for 1,000 entries.
            item.IconIndex = i - 500;
        }
    }
}

// A device holding the large settings file, written once by the editor's save.
LargeDevice MakeDevice() {
    LargeDevice d;
    const char* tmp = std::getenv("TMPDIR");
    d.dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-bench-settings-XXXXXX";
    // mkdtemp replaces the six X characters inside d.dir itself, so every path built from d.dir
    // has to come after this call.
    if (mkdtemp(d.dir.data()) == nullptr || !kv::device::Mount(d.dir))
        std::abort();
    // The folder has to exist before SaveSettingsFile writes into it.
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
    // A file that cannot be opened gives an empty vector, not an abort.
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
    // Twice the input is always enough: a 2-byte UTF-16 unit becomes at most 3 bytes of UTF-8, and
    // a 4-byte surrogate pair becomes 4.
    std::vector<char> utf8(bytes.size() * 2);
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char* out = utf8.data();
    size_t outLeft = utf8.size();
    iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    // iconv lowers outLeft by what it writes, so the difference is the length of the UTF-8 text.
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

// Writes bytes to path, synced when asked.
void WriteAll(const std::string& path, const std::vector<char>& bytes, bool sync) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // One write call must take all the bytes; a short count aborts just as an error does.
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    if (sync)
        fsync(fd);
    close(fd);
}

// Loads through LoadSettingsStream into the shared model, aborting unless it returns 1, so a
// failed load is never timed as a fast one.
void LoadStream(const std::string& path) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr || LoadSettingsStream(in) != 1)
        std::abort();
    std::fclose(in);
}

// The same-work peer of the load, written plainly with nothing of ours: the
// file read in large blocks, cut into lines of at most 255 units up to and including
// LF, CR LF trimmed, the markers compared, numbers parsed as wcstol does,
// texts cut at a NUL, into records of its own: the header's and the groups'
// values, and per group a vector of shortcuts of four std::u16string and a
// number.
namespace peer {

struct Shortcut {
    std::u16string name, filePath, commandLine, iconPath;
    int iconIndex = 0;
};

struct Group {
    std::u16string texts[7]; // name, back, setting, three arrows, import path
    int numbers[13] = {};
    std::vector<Shortcut> shortcuts;
};

struct Settings {
    int numbers[18] = {};
    std::u16string texts[3]; // icon path, icon command line, font face
    Group groups[8];
};

// The file read through a buffer of 256 KB, refilled when less than a line
// is left in it.
struct Lines {
    FILE* file;
    long long unitsLeft; // of the file, from at on
    char16_t buffer[131072];
    const char16_t* at = buffer;
    const char16_t* end = buffer;
    std::u16string_view line; // CR LF included
    bool Next() {
        if (end - at < 255) {
            size_t kept = static_cast<size_t>(end - at);
            std::memmove(buffer, at, kept * sizeof(char16_t));
            kept += std::fread(buffer + kept, sizeof(char16_t), std::size(buffer) - kept, file);
            at = buffer;
            end = buffer + kept;
        }
        if (at == end)
            return false;
        size_t left = static_cast<size_t>(end - at), limit = left < 255 ? left : 255;
        const char16_t* lf = std::char_traits<char16_t>::find(at, limit, u'\n');
        size_t n = lf != nullptr ? static_cast<size_t>(lf - at) + 1 : limit;
        line = {at, n};
        at += n;
        unitsLeft -= static_cast<long long>(n);
        return true;
    }
    std::u16string_view Trimmed() const {
        size_t n = line.size();
        if (n >= 1 && line[n - 1] == u'\n')
            --n;
        if (line.size() >= 2 && line[line.size() - 2] == u'\r')
            n = line.size() - 2;
        return line.substr(0, n);
    }
    bool Number(int* value) {
        if (!Next())
            return false;
        std::u16string_view t = Trimmed();
        size_t i = 0;
        while (i < t.size() && (t[i] == u' ' || (t[i] >= u'\t' && t[i] <= u'\r')))
            ++i;
        bool negative = i < t.size() && t[i] == u'-';
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            ++i;
        long long n = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            n = n < 0x7FFFFFFF ? n * 10 + (t[i] - u'0') : n;
        *value = static_cast<int>(negative ? -n : n);
        return true;
    }
    bool Text(std::u16string* text) {
        if (!Next())
            return false;
        std::u16string_view t = Trimmed();
        text->assign(t.substr(0, t.find(u'\0')));
        return true;
    }
    bool Is(std::u16string_view expected) { return Next() && line == expected; }
};

bool Parse(Lines& in, Settings* s);

bool Load(const std::string& path, Settings* s) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::setvbuf(f, nullptr, _IONBF, 0); // the buffer is the parser's own
    std::fseek(f, 0, SEEK_END);
    static Lines in;
    in.file = f;
    in.unitsLeft = std::ftell(f) / 2;
    in.at = in.end = in.buffer;
    std::rewind(f);
    bool loaded = Parse(in, s);
    std::fclose(f);
    return loaded;
}

bool Parse(Lines& in, Settings* s) {
    int version = 0;
    if (!in.Next() || !(in.Is(u"Korvane\r\n") || in.line == u"Pellart\r\n") ||
        !in.Number(&version) || version < 1200 || !in.Is(u"1855\r\n"))
        return false;
    for (int i = 0; i < 11; ++i)
        in.Number(&s->numbers[i]);
    in.Text(&s->texts[0]);
    in.Text(&s->texts[1]);
    in.Number(&s->numbers[11]);
    in.Number(&s->numbers[12]);
    for (int i = 13; i < 16; ++i) // from versions 1202, 1203, 1204
        if (version >= 1189 + i)
            in.Number(&s->numbers[i]);
    if (version >= 1205) {
        in.Number(&s->numbers[16]);
        in.Number(&s->numbers[17]);
        in.Text(&s->texts[2]);
    }
    if (!in.Is(u"1855\r\n") || !in.Is(u"8\r\n") || !in.Is(u"19\r\n"))
        return false;
    for (Group& g : s->groups) {
        in.Text(&g.texts[0]);
        for (int i = 0; i < 12; ++i)
            in.Number(&g.numbers[i]);
        in.Text(&g.texts[1]);
        in.Number(&g.numbers[12]);
        for (int i = 2; i < 6; ++i)
            in.Text(&g.texts[i]);
        if (version > 1200)
            in.Text(&g.texts[6]);
        int count = 0;
        if (!in.Number(&count) || count < 0 || count > in.unitsLeft / 5)
            return false;
        g.shortcuts.clear();
        g.shortcuts.resize(static_cast<size_t>(count));
        for (Shortcut& item : g.shortcuts) {
            if (!in.Text(&item.name) || !in.Text(&item.filePath) || !in.Text(&item.commandLine) ||
                !in.Text(&item.iconPath) || !in.Number(&item.iconIndex))
                return false;
        }
    }
    return true;
}

} // namespace peer

// The first load as the user meets it: in a process of its own, its memory
// new (`self --first-load ours DEVICE` or `self --first-load peer FILE`),
// which prints the seconds of the load alone.
int FirstLoadChild(const std::string& side, const std::string& where) {
    using Clock = std::chrono::steady_clock;
    static peer::Settings peerSettings;
    bool ours = side == "ours";
    if (ours && !kv::device::Mount(where))
        return 1;
    kv::bench::MarkSyscalls(kv::bench::kSyscallsBegin);
    Clock::time_point start = Clock::now();
    bool loaded = ours ? LoadSettingsFile() == 1 : peer::Load(where, &peerSettings);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    kv::bench::MarkSyscalls(kv::bench::kSyscallsEnd);
    if (!loaded)
        return 1;
    std::printf("%.9f\n", seconds);
    return 0;
}

// The seconds one child reports.
double TimeChild(const std::string& command) {
    FILE* child = popen(command.c_str(), "r");
    double seconds = -1;
    if (child == nullptr || std::fscanf(child, "%lf", &seconds) != 1 || pclose(child) != 0 ||
        seconds < 0) {
        std::fprintf(stderr, "%s failed\n", command.c_str());
        std::exit(1);
    }
    return seconds;
}

// Fresh processes of each side in turn, the load timed in each.
void CompareFirstLoads(const std::string& self, const std::string& deviceDir,
                       const std::string& file, int rounds) {
    std::string ours = self + " --first-load ours " + deviceDir;
    std::string theirs = self + " --first-load peer " + file;
    TimeChild(ours); // code and file pages in
    TimeChild(theirs);
    std::vector<double> a, b, ratios;
    for (int r = 0; r < rounds; ++r) {
        a.push_back(TimeChild(ours));
        b.push_back(TimeChild(theirs));
        ratios.push_back(a.back() / b.back());
    }
    kv::bench::Spread ratio = kv::bench::SpreadOf(ratios);
    std::printf("first load, each in a new process: LoadSettingsFile %s, plain parser %s, ratio "
                "%.2f (%.2f..%.2f) (goal <= 0.80)\n",
                kv::bench::Duration(kv::bench::SpreadOf(a).median).c_str(),
                kv::bench::Duration(kv::bench::SpreadOf(b).median).c_str(), ratio.median, ratio.min,
                ratio.max);
    long oursCalls = kv::bench::CountMarkedSyscalls({self, "--first-load", "ours", deviceDir});
    long peerCalls = kv::bench::CountMarkedSyscalls({self, "--first-load", "peer", file});
    std::printf("system calls of one first load: ours %ld, peer %ld\n", oursCalls, peerCalls);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--first-load") == 0)
        return FirstLoadChild(argv[2], argv[3]);
    kv::bench::KeepFreedMemory(); // the first loads' processes start as users' do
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
    static peer::Settings peerSettings;
    auto peerLoad = [] {
        if (!peer::Load(device.settingsFile, &peerSettings))
            std::abort();
    };
    Side decode("read + iconv(3)", [] { kv::bench::Keep(Decode(device.settingsFile).data()); });
    CompareFirstLoads(argv[0], device.dir, device.settingsFile, 21);
    kv::bench::Compare("load again (the editor's second load)", Side("LoadSettingsFile", load),
                       Side("plain parser", peerLoad));
    kv::bench::Compare("load again beside transcoding the file (no parse)",
                       Side("LoadSettingsFile", load), decode);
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
