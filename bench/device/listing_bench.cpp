// Lists a device folder of 20,000 files (FindFirstFileW / FindNextFileW with
// attributes, sizes and times) in turn with a plain C listing of the host
// folder behind it doing the same calls (readdir, fstatat, the
// user.DOSATTRIB attribute, the sort by name; goal: at most 1.0), then with
// `ls -l` of it to /dev/null; an empty folder beside the C listing of it;
// the system calls of one cold listing of each. Then the growth: the cost
// per entry of listing 100, 1,000 and 10,000 files.
//
// The device is made below the working directory (a disk file system, so
// that a tenth of the files can carry the hidden attribute).
#include <sys/xattr.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/c_listing.h"
#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
#include "bench/support/scratch_dir.h"
#include "bench/support/syscall_count.h"
#include "win32/device.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/utf8.h"

namespace {

constexpr int kFiles = 20000;

std::string& DeviceDir() {
    static std::string dir;
    return dir;
}

std::string FolderName(int files) {
    return "Big" + std::to_string(files);
}

// A folder of n files, a seventh of them shortcuts, a tenth hidden.
void MakeFolder(int files) {
    std::string folder = DeviceDir() + "/root/" + FolderName(files);
    std::string last = folder + "/file-" + std::to_string(files - 1) + ".txt";
    std::error_code ec;
    if (std::filesystem::exists(last, ec))
        return;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        std::string path = folder + "/file-" + std::to_string(i) + (i % 7 == 0 ? ".lnk" : ".txt");
        if (i == files - 1)
            path = last;
        std::ofstream(path) << std::string(static_cast<size_t>(i % 300), 'x');
        if (i % 10 == 3)
            setxattr(path.c_str(), "user.DOSATTRIB", "0x2", 3, 0);
    }
}

void FindFilesListing(const std::string& folder, int files) {
    std::u16string pattern = u"\\" + kv::FromUtf8(folder) + u"\\*.*";
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    uint64_t total = 0;
    int entries = 0;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            total += data.nFileSizeLow + data.dwFileAttributes + data.ftLastWriteTime.dwLowDateTime;
            ++entries;
        } while (FindNextFileW(h, &data));
        FindClose(h);
    }
    if (files == 0 && GetLastError() != ERROR_FILE_NOT_FOUND) {
        std::fprintf(stderr, "the empty folder was not found empty\n");
        std::exit(1);
    }
    if (entries != files) {
        std::fprintf(stderr, "the listing missed entries\n");
        std::exit(1);
    }
    kv::bench::Keep(&total);
}

// A listing as the user meets it: the device's kept folder names and its
// last search (which a second pass within a tenth of a second would report
// again) dropped, as `ls` keeps nothing between runs.
kv::bench::Side Listing(int files, const std::string& folder = "") {
    std::string name = folder.empty() ? FolderName(files) : folder;
    return {"FindFirstFileW / FindNextFileW", [name, files] { FindFilesListing(name, files); },
            [] {
                kv::device::ForgetKeptFolders();
                kv::device::ForgetLastListing();
            }};
}

kv::bench::Side CListingOf(const std::string& hostFolder, size_t expected) {
    return {"C listing (readdir, fstatat, getxattr, qsort)", [hostFolder, expected] {
                kv::bench::CListing listing = kv::bench::ListFolderInC(hostFolder.c_str());
                std::free(listing.entries);
                if (listing.count != expected) {
                    std::fprintf(stderr, "the C listing missed entries\n");
                    std::exit(1);
                }
            }};
}

} // namespace

int main(int argc, char** argv) {
    kv::bench::KeepFreedMemory();
    DeviceDir() = kv::bench::ScratchDir("listing") + "/device";
    for (int files : {kFiles, 100, 1000, 10000})
        MakeFolder(files);
    std::filesystem::create_directories(DeviceDir() + "/root/Empty");
    kv::device::Mount(DeviceDir());
    std::string folder = DeviceDir() + "/root/" + FolderName(kFiles);
    kv::bench::Side ours = Listing(kFiles), peer = CListingOf(folder, kFiles);
    kv::bench::Side empty = Listing(0, "Empty"),
                    peerEmpty = CListingOf(DeviceDir() + "/root/Empty", 0);
    if (kv::bench::RunCountedSide(
            argc, argv,
            {{"ours", &ours}, {"peer", &peer}, {"empty", &empty}, {"peer-empty", &peerEmpty}}))
        return 0;
    std::vector<std::string> ls = {"ls", "-l", folder};
    kv::bench::Compare("listing " + std::to_string(kFiles) + " files", ours, peer, {}, 1.0);
    kv::bench::Compare("listing " + std::to_string(kFiles) + " files beside ls", ours,
                       {"ls -l > /dev/null", [&] {
                            if (!kv::bench::RunQuiet(ls)) {
                                std::fprintf(stderr, "ls failed\n");
                                std::exit(1);
                            }
                        }});
    kv::bench::Compare("an empty folder", empty, peerEmpty);
    kv::bench::PrintSyscalls("one cold listing of " + std::to_string(kFiles) + " files", argv[0],
                             {{"ours", "ours"}, {"C listing", "peer"}},
                             {{"ls -l (whole process)", ls}});
    kv::bench::PrintSyscalls("one cold listing of the empty folder", argv[0],
                             {{"ours", "empty"}, {"C listing", "peer-empty"}});

    std::vector<kv::bench::GrowthStep> steps;
    for (int files : {100, 1000, 10000})
        steps.push_back({std::to_string(files), double(files), Listing(files)});
    kv::bench::Growth("growth, per entry", steps);
    return 0;
}
