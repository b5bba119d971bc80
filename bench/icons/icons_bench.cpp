// Extracts the first icon (large, at the system size) of each of 1,000
// programs on a device with ExtractIconExW and, in the same run, lets
// `wrestool -x -t 14 -n 100` extract the same icon group of the same files
// (as an .ico file: no decoding); prints the
// ratio of the two (goal: at most 0.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "tests/support/image_fixtures.h"
#include "win32/gdi.h"
#include "win32/internal/device_host.h"
#include "win32/internal/host_loop.h"
#include "win32/shell.h"

namespace {

constexpr int kPrograms = 1000;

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
    DeviceDir() = std::filesystem::current_path().string() + "/bench-device-icons";
    std::string folder = ProgramFolder();
    std::error_code ec;
    if (std::filesystem::exists(folder + "/" + ProgramName(kPrograms - 1), ec))
        return;
    std::filesystem::remove_all(DeviceDir(), ec);
    std::filesystem::create_directories(folder);
    const uint16_t machines[] = {kv::test::kMachineArm, kv::test::kMachineThumb,
                                 kv::test::kMachineI386};
    for (int i = 0; i < kPrograms; ++i) {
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

void ExtractFirstIcons(benchmark::State& state) {
    kv::device::Mount(DeviceDir());
    kv::win::SetScreen(240, 320, 96);
    std::vector<std::u16string> paths;
    for (int i = 0; i < kPrograms; ++i)
        paths.push_back(kv::device::FromUtf8("\\Programs\\" + ProgramName(i)));
    for (auto _ : state) {
        int extracted = 0;
        for (const std::u16string& path : paths) {
            HICON large = nullptr;
            extracted += int(ExtractIconExW(path.c_str(), 0, &large, nullptr, 1));
            if (large)
                DestroyIcon(large);
        }
        if (extracted != kPrograms)
            state.SkipWithError("icons missing");
    }
}

void Wrestool(benchmark::State& state) {
    std::string out = DeviceDir() + "/wrestool-out";
    std::filesystem::create_directories(out);
    // Only the first group (id 100), the same work as the other side.
    std::vector<std::string> args = {"wrestool", "-x", "-t", "14", "-n", "100", "-o", out};
    for (int i = 0; i < kPrograms; ++i)
        args.push_back(ProgramFolder() + "/" + ProgramName(i));
    for (auto _ : state) {
        if (!kv::bench::RunQuiet(args)) {
            state.SkipWithError("wrestool failed");
            break;
        }
    }
}

BENCHMARK(ExtractFirstIcons)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(Wrestool)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MakeDevice();
    kv::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.Median("ExtractFirstIcons"), wrestool = reporter.Median("Wrestool");
    if (ours > 0 && wrestool > 0)
        std::printf("medians, first icon of %d programs: ExtractIconExW %.2f ms, wrestool -x -t 14 "
                    "-n 100 %.2f ms, ratio %.2f (goal <= 0.5)\n",
                    kPrograms, ours, wrestool, ours / wrestool);
    benchmark::Shutdown();
    return 0;
}
