// Opening a device of 8 groups of 1,000 shortcuts whose icons come from 100
// programs, to the first painted screen (a headless run that takes a
// screenshot and cancels), in turn with the same run on the sample device:
// both are whole processes of the same program, so the ratio is what the
// large device costs over the small one (goal: at most 1.5). Prints the
// peak resident memory of each. The same for programs of real sizes, a
// quarter of a megabyte to 8 MB each (goal: time and memory at most 1.2
// times the sample device's). Then the growth: the cost per shortcut over
// the sample device, for devices of 8 x 100, 8 x 1,000 and 8 x 10,000.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/app/large_device.h"
#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
#include "bench/support/scratch_dir.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_open_device KORVANE-SETUP SAMPLE-DEVICE\n");
        return 2;
    }
    std::string program = argv[1], sample = argv[2];
    std::string here = kv::bench::ScratchDir("open-device");
    auto largeDevice = [&](int shortcuts, bool realSized = false) {
        std::string dir = here + "/bench-device-open-8x" + std::to_string(shortcuts) +
                          (realSized ? "-real-sized" : "");
        kv::bench::MakeLargeDevice(sample, dir, shortcuts, realSized);
        return dir;
    };
    std::string large = largeDevice(1000);
    std::string real = largeDevice(1000, true);
    std::string small = here + "/bench-device-open-sample";
    std::error_code ec;
    std::filesystem::remove_all(small, ec);
    std::filesystem::copy(sample, small, std::filesystem::copy_options::recursive);
    std::string script = here + "/bench-open-device.txt";
    std::ofstream(script) << "shot " << here << "/bench-open-device.png\ntap 2\n";

    long largeRss = 0, smallRss = 0;
    auto run = [&](const std::string& device, long* rss) {
        return kv::bench::Side{
            "", [&program, &script, device, rss] {
                long kb =
                    kv::bench::RunQuietPeakKb({program, "--device", device, "--script", script});
                if (kb < 0) {
                    std::fprintf(stderr, "the run on %s failed\n", device.c_str());
                    std::exit(1);
                }
                *rss = std::max(*rss, kb);
            }};
    };
    kv::bench::Side ours = run(large, &largeRss);
    ours.name = "8 x 1,000 device";
    kv::bench::Side peer = run(small, &smallRss);
    peer.name = "sample device";
    kv::bench::Compare("open to the first painted screen", ours, peer, {7, 0}, 1.5);
    std::printf("peak resident memory: 8 x 1,000 device %.1f MB, sample device %.1f MB\n",
                largeRss / 1024.0, smallRss / 1024.0);
    long realRss = 0;
    kv::bench::Side realSized = run(real, &realRss);
    realSized.name = "8 x 1,000 device of real-sized programs";
    kv::bench::Compare("the same with 100 real-sized programs (0.25 to 8 MB)", realSized, peer,
                       {7, 0}, 1.2);
    std::printf("peak resident memory: real-sized programs %.1f MB, sample device %.1f MB, "
                "ratio %.2f (goal <= 1.20)\n",
                realRss / 1024.0, smallRss / 1024.0, double(realRss) / double(smallRss));

    std::vector<kv::bench::GrowthStep> steps;
    for (int shortcuts : {100, 1000, 10000}) {
        kv::bench::Side side = run(largeDevice(shortcuts), &largeRss);
        steps.push_back({"8 x " + std::to_string(shortcuts),
                         double(kv::bench::kLargeDeviceGroups * shortcuts), side});
    }
    kv::bench::GrowthOver("growth over the sample device, per shortcut", peer, steps);
    return 0;
}
