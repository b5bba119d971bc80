// Extracts the first icon (large, at the system size) of each of 1,000
// programs on a device with ExtractIconExW, cold, and in turn with it a
// plain in-process peer with no code of ours does the same work (stat and
// read each program, walk its PE resources, take the best image of the
// group for the size, decode it, scale it with Cairo where its size
// differs, copy it out); prints the ratio. `wrestool -x -t 14 -n 100`
// writing the same icon group of the same files to /dev/null (reading, no
// decoding) is timed beside it as a second line. Then the cost per program
// of the first icons of 100, 1,000 and 10,000 programs, cold (linear
// growth keeps it flat).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/growth.h"
#include "bench/support/icon_strip_peer.h"
#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
#include "bench/support/scratch_dir.h"
#include "tests/support/image_fixtures.h"
#include "win32/gdi.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/utf8.h"
#include "win32/shell.h"

namespace {

constexpr int kPrograms = 1000;
// Growth: the first programs of the folder.
constexpr int kGrowthPrograms[] = {100, 1000, 10000};
constexpr int kMostPrograms = 10000;

std::string& DeviceDir() {
    static std::string dir;
    return dir;
}

std::string ProgramFolder() {
    return DeviceDir() + "/root/Programs";
}

std::string ProgramName(int i) {
    return "program-" + std::to_string(i) + ".exe";
}

// Programs of the usual shape: a few icon groups of 16 and 32 pixels at 8
// and 32 bits, for the machines the device meets.
void MakeDevice() {
    DeviceDir() = kv::bench::ScratchDir("icons") + "/device";
    std::string folder = ProgramFolder();
    std::error_code ec;
    if (std::filesystem::exists(folder + "/" + ProgramName(kMostPrograms - 1), ec))
        return;
    std::filesystem::remove_all(DeviceDir(), ec);
    std::filesystem::create_directories(folder);
    const uint16_t machines[] = {kv::test::kMachineArm, kv::test::kMachineThumb,
                                 kv::test::kMachineI386};
    for (int i = 0; i < kMostPrograms; ++i) {
        std::vector<kv::test::IconGroupSpec> groups;
        for (int g = 0; g < 3; ++g)
            groups.push_back({uint16_t(100 + g),
                              {{kv::test::TestPattern(16, 16, 200, uint32_t(i + g)), 8},
                               {kv::test::TestPattern(32, 32, 600, uint32_t(i + g)), 32},
                               {kv::test::TestPattern(16, 16, 600, uint32_t(i + g)), 32}},
                              u""});
        kv::test::PeOptions options;
        options.machine = machines[i % 3];
        kv::test::WriteHostFile(folder + "/" + ProgramName(i), kv::test::PeFile(groups, options));
    }
}

std::vector<std::u16string> DevicePaths(int programs) {
    std::vector<std::u16string> paths;
    for (int i = 0; i < programs; ++i)
        paths.push_back(kv::FromUtf8("\\Programs\\" + ProgramName(i)));
    return paths;
}

void ExtractFirstIcons(const std::vector<std::u16string>& paths) {
    int extracted = 0;
    for (const std::u16string& path : paths) {
        HICON large = nullptr;
        extracted += int(ExtractIconExW(path.c_str(), 0, &large, nullptr, 1));
        if (large)
            DestroyIcon(large);
    }
    if (extracted != int(paths.size())) {
        std::fprintf(stderr, "icons missing: %d of %zu\n", extracted, paths.size());
        std::exit(1);
    }
}

} // namespace

int main() {
    kv::bench::KeepFreedMemory();
    MakeDevice();
    kv::device::Mount(DeviceDir());
    kv::win::SetScreen(240, 320, 96);
    std::vector<std::u16string> paths = DevicePaths(kPrograms);
    // The peer: the same group's picture at the same size out of the same
    // files, one below the other in a strip.
    int size = GetSystemMetrics(SM_CXICON);
    std::vector<std::string> files;
    std::vector<peer::Row> rows;
    for (int i = 0; i < kPrograms; ++i) {
        files.push_back(ProgramFolder() + "/" + ProgramName(i));
        rows.push_back({i, 100});
    }
    cairo_surface_t* strip =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size * kPrograms);
    kv::bench::Side plain{"plain same-work peer", [&] {
                              peer::FillStrip(files, rows, size, strip);
                              const uint32_t* pixels =
                                  reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(strip));
                              if (pixels[size * (size / 2) + size / 2] == 0) {
                                  std::fprintf(stderr, "the peer made no icons\n");
                                  std::exit(1);
                              }
                          }};
    // wrestool: the same icon group (id 100) of the same files, written to
    // /dev/null (it does not decode the images; we do).
    std::vector<std::string> wrestool = {"wrestool", "-x", "-t", "14", "-n", "100"};
    for (int i = 0; i < kPrograms; ++i)
        wrestool.push_back(ProgramFolder() + "/" + ProgramName(i));
    kv::bench::Side peer{"wrestool -x -t 14 -n 100 > /dev/null", [&] {
                             if (!kv::bench::RunQuiet(wrestool)) {
                                 std::fprintf(stderr, "wrestool failed\n");
                                 std::exit(1);
                             }
                         }};
    // Cold: nothing of ours kept from the last run, as in a fresh process.
    kv::bench::Side cold{"ExtractIconExW", [&] { ExtractFirstIcons(paths); },
                         [] { kv::shell::ForgetCachedFiles(); }};
    kv::bench::Compare("first icon of " + std::to_string(kPrograms) + " programs, cold", cold,
                       plain, {}, 1.2);
    kv::bench::Compare("the same beside wrestool, which reads and does not decode", cold, peer);
    kv::bench::Side warm{"ExtractIconExW", [&] { ExtractFirstIcons(paths); }};
    kv::bench::Alone("the same again, our caches kept", warm,
                     "the peers keep nothing between runs");

    std::vector<kv::bench::GrowthStep> steps;
    for (int programs : kGrowthPrograms) {
        auto some = std::make_shared<std::vector<std::u16string>>(DevicePaths(programs));
        steps.push_back(
            {std::to_string(programs),
             double(programs),
             {"", [some] { ExtractFirstIcons(*some); }, [] { kv::shell::ForgetCachedFiles(); }}});
    }
    kv::bench::Growth("growth of the first icons, cold, per program", steps);
    return 0;
}
