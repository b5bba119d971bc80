// Loading the registry file: 1,000,000 values of one key, and 1,000,000
// subkeys of one key (siblings are the worst case of look-up by name), read
// and parsed into the tree and released, as a program's start and end do;
// beside a plain reader of the same lines that does the same work: read the
// file, decode UTF-16LE, split the lines, find each key by its path and set
// each value by its name in case-ignoring hash maps, release it all. Then
// the growth per entry from 10,000 to 1,000,000 (linear keeps it flat), the
// peak memory of a process that loads each file, and the write of the tree
// (no peer: nothing else writes this form from this tree).
//
// The files are made below the working directory, in the form the device
// writes (UTF-16LE, CR LF).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "platform/device/device_state.h"
#include "platform/device/registry_file.h"
#include "platform/device/registry_tree.h"

namespace {

constexpr int kLarge = 1000000;
constexpr int kSmall = 10000;

std::string& Folder() {
    static std::string folder;
    return folder;
}

std::string FileOf(const std::string& kind, int entries) {
    return Folder() + "/" + kind + "-" + std::to_string(entries) + ".reg";
}

// kind "values": one key with entries values, strings and numbers in turn;
// "keys": one key with entries empty subkeys.
void MakeFile(const std::string& kind, int entries) {
    std::string path = FileOf(kind, entries);
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return;
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Bench]\r\n";
    if (kind == "values") {
        for (int i = 0; i < entries; ++i) {
            std::string n = std::to_string(i);
            text += i % 2
                        ? "\"Count " + n + "\"=dword:0000" + std::to_string(1000 + i % 9000)
                        : "\"Path " + n + "\"=\"\\\\Program Files\\\\Tool " + n + "\\\\tool.exe\"";
            text += "\r\n";
        }
        text += "\r\n";
    } else {
        text += "\r\n";
        for (int i = 0; i < entries; ++i)
            text += "[HKEY_CURRENT_USER\\Software\\Bench\\Key " + std::to_string(i) + "]\r\n\r\n";
    }
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * text.size());
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    std::ofstream(path + ".part", std::ios::binary) << bytes;
    std::filesystem::rename(path + ".part", path);
}

// ---- ours -------------------------------------------------------------------

int OpenFolder() {
    static int folder = open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder;
}

void OursLoad(const std::string& name) {
    std::string bytes, why;
    kv::device::FileStamp stamp;
    auto tree = std::make_unique<kv::device::RegTree>();
    if (!kv::device::ReadRegistryFile(OpenFolder(), name.c_str(), &bytes, &stamp, &why) ||
        !kv::device::ParseRegText(std::move(bytes), tree.get(), &why)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
        std::exit(1);
    }
    kv::bench::Keep(tree.get());
}

// ---- the peer: a plain reader into hash maps ----------------------------------

std::u16string Folded(const std::u16string& s) {
    std::u16string out = s;
    for (char16_t& c : out)
        c = kv::device::FoldCase(c);
    return out;
}

struct PeerValue {
    std::u16string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};
struct PeerKey {
    std::u16string name;
    std::unordered_map<std::u16string, std::unique_ptr<PeerKey>> subkeys;
    std::unordered_map<std::u16string, PeerValue> values;
};

int HexValue(char16_t c) {
    return c >= u'0' && c <= u'9'   ? c - u'0'
           : c >= u'a' && c <= u'f' ? c - u'a' + 10
           : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                    : -1;
}

bool PeerValueLine(const std::u16string& line, PeerKey* key) {
    // "name"=data, with \\ and \" escaped in the name and a string's text.
    auto quoted = [&line](size_t at, std::u16string* out, size_t* end) {
        for (size_t i = at + 1; i < line.size(); ++i) {
            if (line[i] == u'\\' && i + 1 < line.size())
                *out += line[++i];
            else if (line[i] == u'"')
                return *end = i + 1, true;
            else
                *out += line[i];
        }
        return false;
    };
    PeerValue value;
    size_t at = 0;
    if (line.empty() || line[0] != u'"' || !quoted(0, &value.name, &at) || at >= line.size() ||
        line[at] != u'=')
        return false;
    ++at;
    if (line[at] == u'"') {
        std::u16string text;
        size_t end = 0;
        if (!quoted(at, &text, &end))
            return false;
        value.type = 1;
        for (char16_t c : text) {
            value.data.push_back(uint8_t(c));
            value.data.push_back(uint8_t(c >> 8));
        }
        value.data.insert(value.data.end(), {0, 0});
    } else if (line.compare(at, 6, u"dword:") == 0) {
        uint32_t n = 0;
        for (size_t i = at + 6; i < line.size(); ++i) {
            if (HexValue(line[i]) < 0)
                return false;
            n = n * 16 + uint32_t(HexValue(line[i]));
        }
        value.type = 4;
        value.data = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    } else {
        return false;
    }
    std::u16string folded = Folded(value.name);
    key->values[std::move(folded)] = std::move(value);
    return true;
}

PeerKey* PeerKeyLine(const std::u16string& line, PeerKey* roots) {
    size_t close = line.rfind(u']');
    if (close == std::u16string::npos)
        return nullptr;
    std::u16string path = line.substr(1, close - 1);
    size_t cut = path.find(u'\\');
    if (path.substr(0, cut) != u"HKEY_CURRENT_USER")
        return nullptr;
    PeerKey* key = roots;
    while (cut != std::u16string::npos) {
        size_t next = path.find(u'\\', cut + 1);
        std::u16string part =
            path.substr(cut + 1, next == std::u16string::npos ? next : next - cut - 1);
        cut = next;
        std::unique_ptr<PeerKey>& sub = key->subkeys[Folded(part)];
        if (!sub) {
            sub = std::make_unique<PeerKey>();
            sub->name = part;
        }
        key = sub.get();
    }
    return key;
}

void PeerLoad(const std::string& name) {
    std::string bytes;
    FILE* f = std::fopen((Folder() + "/" + name).c_str(), "rb");
    struct stat st {};
    if (f == nullptr || fstat(fileno(f), &st) != 0)
        std::exit(1);
    bytes.resize(size_t(st.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    auto root = std::make_unique<PeerKey>();
    PeerKey* key = nullptr;
    bool header = false;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find(u'\n', pos);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        if (line.empty())
            continue;
        bool ok = !header           ? (header = line == u"Windows Registry Editor Version 5.00")
                  : line[0] == u'[' ? (key = PeerKeyLine(line, root.get())) != nullptr
                                    : key != nullptr && PeerValueLine(line, key);
        if (!ok) {
            std::fprintf(stderr, "%s: the peer cannot read a line\n", name.c_str());
            std::exit(1);
        }
    }
    kv::bench::Keep(root.get());
}

kv::bench::Side Ours(const std::string& kind, int entries) {
    std::string name = kind + "-" + std::to_string(entries) + ".reg";
    return {"ours", [name] { OursLoad(name); }};
}

kv::bench::Side Peer(const std::string& kind, int entries) {
    std::string name = kind + "-" + std::to_string(entries) + ".reg";
    return {"plain reader into hash maps", [name] { PeerLoad(name); }};
}

// The peak resident memory of this process, in kilobytes (VmHWM, which
// starts anew at exec, unlike the rusage of a spawned child).
long OwnPeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Peak resident memory of a process of this program that loads one file
// (side "ours" or "peer"; file "-": the process alone), median of three, MB.
double PeakMb(const std::string& side, const std::string& file) {
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return -1;
    std::vector<double> peaks;
    for (int run = 0; run < 3; ++run) {
        std::string command = std::string("'") + self + "' --load-once " + side + " '" + Folder() +
                              "' '" + file + "'";
        FILE* child = popen(command.c_str(), "r");
        long kb = -1;
        if (child == nullptr || std::fscanf(child, "%ld", &kb) != 1 || pclose(child) != 0 ||
            kb < 0) {
            std::fprintf(stderr, "the load of %s by %s failed\n", file.c_str(), side.c_str());
            std::exit(1);
        }
        peaks.push_back(double(kb) / 1024);
    }
    return kv::bench::SpreadOf(peaks).median;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--load-once") == 0) {
        Folder() = argv[3];
        std::string file = argv[4];
        if (file != "-")
            std::strcmp(argv[2], "ours") == 0 ? OursLoad(file) : PeerLoad(file);
        std::printf("%ld\n", OwnPeakKb());
        return 0;
    }
    Folder() = std::filesystem::current_path().string() + "/bench-registry-load";
    std::filesystem::create_directories(Folder());
    for (const char* kind : {"values", "keys"})
        for (int entries : {kSmall, kLarge})
            MakeFile(kind, entries);

    for (const char* kind : {"values", "keys"}) {
        std::string what = std::string("load of 1,000,000 ") + kind;
        kv::bench::Compare(what, Ours(kind, kLarge), Peer(kind, kLarge), {5, 0});
        kv::bench::Growth(std::string("growth of the load of ") + kind + ", ours, per entry",
                          {{"10,000", double(kSmall), Ours(kind, kSmall)},
                           {"1,000,000", double(kLarge), Ours(kind, kLarge)}},
                          {5, 0.2});
        kv::bench::Growth(std::string("growth of the load of ") + kind + ", peer, per entry",
                          {{"10,000", double(kSmall), Peer(kind, kSmall)},
                           {"1,000,000", double(kLarge), Peer(kind, kLarge)}},
                          {5, 0.2});
    }

    double alone = PeakMb("ours", "-");
    std::printf("peak memory of a process that loads the file (the process alone: %.1f MB):\n",
                alone);
    for (const char* kind : {"values", "keys"})
        for (int entries : {kSmall, kLarge}) {
            std::string file = std::string(kind) + "-" + std::to_string(entries) + ".reg";
            struct stat st {};
            stat(FileOf(kind, entries).c_str(), &st);
            std::printf("  %d %s (%.1f MB file): ours %.1f MB, peer %.1f MB\n", entries, kind,
                        double(st.st_size) / (1 << 20), PeakMb("ours", file), PeakMb("peer", file));
        }

    // The write of the loaded trees: the text of the file, made whole.
    for (const char* kind : {"values", "keys"}) {
        std::vector<kv::bench::GrowthStep> steps;
        for (int entries : {kSmall, kLarge}) {
            auto tree = std::make_shared<kv::device::RegTree>();
            std::string bytes, why;
            kv::device::FileStamp stamp;
            std::string name = std::string(kind) + "-" + std::to_string(entries) + ".reg";
            if (!kv::device::ReadRegistryFile(OpenFolder(), name.c_str(), &bytes, &stamp, &why) ||
                !kv::device::ParseRegText(bytes, tree.get(), &why))
                return 1;
            steps.push_back({entries == kSmall ? "10,000" : "1,000,000", double(entries),
                             kv::bench::Side("FormatRegText", [tree] {
                                 std::string text = kv::device::FormatRegText(*tree);
                                 kv::bench::Keep(text.data());
                             })});
        }
        kv::bench::Growth(std::string("growth of the write of ") + kind +
                              ", per entry (no peer: nothing else writes this tree)",
                          steps, {5, 0.2});
    }
    return 0;
}
