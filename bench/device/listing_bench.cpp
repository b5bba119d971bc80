// Lists a device folder of 20,000 files (FindFirstFileW / FindNextFileW with
// attributes, sizes and times) in turn with `ls -l` of the host folder
// behind it to /dev/null; prints the ratio (goal: at most 1.0).
//
// The device is made below the working directory (a disk file system, so
// that a tenth of the files can carry the hidden attribute).
#include <sys/xattr.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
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

void FindFilesListing() {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"\\Big\\*.*", &data);
    uint64_t total = 0;
    int entries = 0;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            total += data.nFileSizeLow + data.dwFileAttributes + data.ftLastWriteTime.dwLowDateTime;
            ++entries;
        } while (FindNextFileW(h, &data));
        FindClose(h);
    }
    if (entries != kFiles) {
        std::fprintf(stderr, "the listing missed entries\n");
        std::exit(1);
    }
    kv::bench::Keep(&total);
}

} // namespace

int main() {
    MakeDevice();
    kv::device::Mount(DeviceDir());
    std::string folder = ListedFolder();
    kv::bench::Compare("listing " + std::to_string(kFiles) + " files",
                       {"FindFirstFileW / FindNextFileW", FindFilesListing},
                       {"ls -l > /dev/null",
                        [&] {
                            if (!kv::bench::RunQuiet({"ls", "-l", folder})) {
                                std::fprintf(stderr, "ls failed\n");
                                std::exit(1);
                            }
                        }},
                       {}, 1.0);
    return 0;
}
