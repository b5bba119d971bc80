// Lists a device folder of 20,000 files (FindFirstFileW / FindNextFileW with
// attributes, sizes and times) and, in the same run, `ls -l` of the host
// folder behind it; prints the ratio of the two (goal: at most 1.0).
//
// The device is made below the working directory (a disk file system, so
// that a tenth of the files can carry the hidden attribute).
#include <benchmark/benchmark.h>
#include <sys/xattr.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/bench_support.h"
#include "win32/device.h"
#include "win32/internal/device_host.h"

namespace {

constexpr int kFiles = 20000;

std::string& DeviceDir() {
    static std::string dir;
    return dir;
}

std::string ListedFolder() {
    return DeviceDir() + "/root/Big";
}

void MakeDevice() {
    DeviceDir() = std::filesystem::current_path().string() + "/bench-device-listing";
    std::string folder = ListedFolder();
    std::error_code ec;
    if (std::filesystem::exists(folder + "/file-19999.txt", ec))
        return;
    std::filesystem::remove_all(DeviceDir(), ec);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFiles; ++i) {
        std::string path = folder + "/file-" + std::to_string(i) + (i % 7 == 0 ? ".lnk" : ".txt");
        if (i == kFiles - 1)
            path = folder + "/file-19999.txt";
        std::ofstream(path) << std::string(static_cast<size_t>(i % 300), 'x');
        if (i % 10 == 3)
            setxattr(path.c_str(), "user.DOSATTRIB", "0x2", 3, 0);
    }
}

void FindFilesListing(benchmark::State& state) {
    kv::device::Mount(DeviceDir());
    for (auto _ : state) {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(u"\\Big\\*.*", &data);
        uint64_t total = 0;
        int entries = 0;
        if (h != INVALID_HANDLE_VALUE) {
            do {
                total +=
                    data.nFileSizeLow + data.dwFileAttributes + data.ftLastWriteTime.dwLowDateTime;
                ++entries;
            } while (FindNextFileW(h, &data));
            FindClose(h);
        }
        if (entries != kFiles)
            state.SkipWithError("the listing missed entries");
        benchmark::DoNotOptimize(total);
    }
}

void LsLong(benchmark::State& state) {
    std::string folder = ListedFolder();
    for (auto _ : state) {
        if (!kv::bench::RunQuiet({"ls", "-l", folder})) {
            state.SkipWithError("ls failed");
            break;
        }
    }
}

BENCHMARK(FindFilesListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(LsLong)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MakeDevice();
    kv::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double device = reporter.Median("FindFilesListing"), ls = reporter.Median("LsLong");
    if (device > 0 && ls > 0)
        std::printf("medians, listing %d files: device %.2f ms, ls -l %.2f ms, ratio %.2f "
                    "(goal <= 1.0)\n",
                    kFiles, device, ls, device / ls);
    benchmark::Shutdown();
    return 0;
}
