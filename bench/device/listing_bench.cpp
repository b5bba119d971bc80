// Lists a device folder of 20,000 files (FindFirstFileW / FindNextFileW with
// attributes, sizes and times) and, in the same run, `ls -l` of the host
// folder behind it; prints the ratio of the two (goal: at most 1.0).
//
// The device is made below the working directory (a disk file system, so
// that a tenth of the files can carry the hidden attribute).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "win32/device.h"
#include "win32/internal/device_host.h"

extern char** environ;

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
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char ls[] = "ls", dashL[] = "-l";
        char* argv[] = {ls, dashL, folder.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot run ls");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
}

BENCHMARK(FindFilesListing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LsLong)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the mean real time of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations == 0)
                continue;
            double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.benchmark_name().rfind("FindFilesListing", 0) == 0)
                device = perIteration;
            else if (run.benchmark_name().rfind("LsLong", 0) == 0)
                ls = perIteration;
        }
    }
    double device = 0, ls = 0;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MakeDevice();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.device > 0 && reporter.ls > 0)
        std::printf("listing %d files: device %.2f ms, ls -l %.2f ms, ratio %.2f (goal <= 1.0)\n",
                    kFiles, reporter.device * 1e3, reporter.ls * 1e3,
                    reporter.device / reporter.ls);
    benchmark::Shutdown();
    return 0;
}
