// The file chooser's first screen: RefreshChooser on a folder of 20,000
// entries (both search passes, the table, the callback items, the sort by
// name) and the list's first paint (the type names and icons of the drawn
// rows), cold, in turn with a plain C listing of the same host folder doing
// the same calls (readdir, fstatat, the user.DOSATTRIB attribute, the sort by
// name with folders first), then with `ls -l` of it to /dev/null; the first
// screen of an empty folder beside the C listing of it (the screen's fixed
// cost); the system calls of one cold first screen of each.
// Then the headless driver's dump of the window tree on that first screen
// (every row of the list, the shell asked only about the drawn ones) beside
// the first screen itself; the growth: the cost per entry at 100, 1,000 and
// 10,000 entries; and a header tap on Type, which asks the shell for every
// type name before it sorts (no honest peer: no tool sorts by these type
// names).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/c_listing.h"
#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
#include "bench/support/scratch_dir.h"
#include "bench/support/syscall_count.h"
#include "pickers/chooser_state.h"
#include "pickers/dir_listing.h"
#include "resources/resource_ids.h"
#include "win32.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/utf8.h"
#include "win32/internal/window_host.h"

namespace {

const char* const kExtensions[] = {".exe", ".bmp", ".txt", ".lnk", ".dat"};

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY)
        return OnChooserNotify(hwnd, (NMHDR*)lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Chooser {
    std::string device;
    HWND host = nullptr;
    HWND list = nullptr;
    HWND combo = nullptr;
};

// A folder of n entries, a tenth of them folders, the files of five types.
std::string MakeFolder(const std::string& device, int n) {
    std::string name = "Big" + std::to_string(n);
    std::string folder = device + "/root/" + name;
    int folders = n / 10;
    std::error_code ec;
    if (!std::filesystem::exists(folder + "/file-" + std::to_string(n - folders - 1) + ".dat",
                                 ec)) {
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder);
        for (int i = 0; i < folders; ++i)
            std::filesystem::create_directories(folder + "/folder-" + std::to_string(i));
        for (int i = 0; i < n - folders; ++i)
            std::ofstream(folder + "/file-" + std::to_string(i) + kExtensions[i % 5])
                << std::string(size_t(i % 97) * 31, 'x');
    }
    return name;
}

Chooser& Setup() {
    static Chooser chooser;
    if (chooser.host)
        return chooser;
    chooser.device = kv::bench::ScratchDir("pickers") + "/device";
    std::filesystem::create_directories(chooser.device + "/root");
    kv::device::Mount(chooser.device);
    kv::win::SetScreen(480, 640, 192);
    InitCommonControls();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = u"PickerBenchHost";
    RegisterClassW(&wc);
    chooser.host = CreateWindowExW(0, u"PickerBenchHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 480,
                                   640, nullptr, nullptr, nullptr, nullptr);
    chooser.list = CreateWindowExW(
        0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS, 0, 60, 480,
        500, chooser.host, (HMENU)(intptr_t)IDC_CHOOSER_LIST, nullptr, nullptr);
    chooser.combo =
        CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 200,
                        300, chooser.host, (HMENU)(intptr_t)IDC_CHOOSER_PATHS, nullptr, nullptr);
    SetUpEntryList(chooser.list);
    return chooser;
}

void Open(const std::string& folder) {
    std::u16string device = u"\\" + kv::FromUtf8(folder);
    lstrcpynW(ChooserState.CurrentFolder, device.c_str(), ChooserTextSize);
}

// The refresh and the paint of the first screen.
void FirstScreen(int expected) {
    Chooser& c = Setup();
    RefreshChooser(c.host, c.list, c.combo, FALSE);
    UpdateWindow(c.list);
    if (ChooserState.EntryCount != expected) {
        std::fprintf(stderr, "listed %d of %d entries\n", ChooserState.EntryCount, expected);
        std::exit(1);
    }
}

kv::bench::Side LsLong(const std::string& hostFolder) {
    return {"ls -l > /dev/null", [hostFolder] {
                if (!kv::bench::RunQuiet({"ls", "-l", hostFolder})) {
                    std::fprintf(stderr, "ls failed\n");
                    std::exit(1);
                }
            }};
}

kv::bench::Side CListingOf(const std::string& hostFolder, size_t expected) {
    return {"C listing (readdir, fstatat, getxattr, qsort)", [hostFolder, expected] {
                kv::bench::CListing listing = kv::bench::ListFolderInC(hostFolder.c_str(), true);
                std::free(listing.entries);
                if (listing.count != expected) {
                    std::fprintf(stderr, "the C listing missed entries\n");
                    std::exit(1);
                }
            }};
}

kv::bench::Side Ours(int n) {
    return {"RefreshChooser + first paint", [n] { FirstScreen(n); },
            [] {
                kv::shell::ForgetCachedFiles();
                InvalidateRect(Setup().list, nullptr, TRUE);
            }};
}

// The dump of a first screen just drawn, cold: no type name or icon of an
// undrawn row is known yet.
kv::bench::Side Dump(int n) {
    return {"dump of the window tree",
            [] {
                std::string json = kv::win::DumpWindowTree();
                kv::bench::Keep(json.data());
            },
            [n] {
                kv::shell::ForgetCachedFiles();
                FirstScreen(n);
            }};
}

} // namespace

int main(int argc, char** argv) {
    kv::bench::KeepFreedMemory();
    Chooser& c = Setup();
    const int kLargest = 20000;
    std::string big = MakeFolder(c.device, kLargest);
    std::filesystem::create_directories(c.device + "/root/Empty");
    std::string hostBig = c.device + "/root/" + big;
    kv::bench::Side ours = Ours(kLargest), peer = CListingOf(hostBig, kLargest);
    kv::bench::Side empty = Ours(0), peerEmpty = CListingOf(c.device + "/root/Empty", 0);
    // The empty folder's side opens it first.
    empty.prepare = [prepare = empty.prepare] {
        Open("Empty");
        prepare();
    };
    ours.prepare = [prepare = ours.prepare, big] {
        Open(big);
        prepare();
    };
    if (kv::bench::RunCountedSide(
            argc, argv,
            {{"ours", &ours}, {"peer", &peer}, {"empty", &empty}, {"peer-empty", &peerEmpty}}))
        return 0;
    Open(big);
    std::string entries = std::to_string(kLargest) + " entries";
    kv::bench::Compare("file chooser's first screen of " + entries + ", cold", ours, peer, {}, 1.0);
    kv::bench::Compare("that first screen beside ls", ours, LsLong(hostBig));
    kv::bench::Compare("first screen of an empty folder, cold", empty, peerEmpty);
    kv::bench::PrintSyscalls("one cold first screen of " + entries, argv[0],
                             {{"ours", "ours"}, {"C listing", "peer"}},
                             {{"ls -l (whole process)", {"ls", "-l", hostBig}}});
    kv::bench::PrintSyscalls("one cold first screen of the empty folder", argv[0],
                             {{"ours", "empty"}, {"C listing", "peer-empty"}});
    Open(big);
    kv::bench::Compare("headless dump of that first screen", Dump(kLargest), Ours(kLargest));

    std::vector<kv::bench::GrowthStep> steps;
    for (int n : {100, 1000, 10000}) {
        std::string folder = MakeFolder(c.device, n);
        kv::bench::Side side = Ours(n);
        side.prepare = [folder, prepare = side.prepare] {
            Open(folder);
            prepare();
        };
        steps.push_back({std::to_string(n), double(n), side});
    }
    kv::bench::Growth("growth, per entry", steps);

    Open(big);
    HWND header = (HWND)SendMessageW(c.list, LVM_GETHEADER, 0, 0);
    kv::bench::Alone("header tap on Type, " + std::to_string(kLargest) + " entries",
                     {"OnChooserNotify(HDN_ITEMCLICKW)",
                      [&] {
                          NMHEADERW tap = {};
                          tap.hdr.hwndFrom = header;
                          tap.hdr.code = HDN_ITEMCLICKW;
                          tap.iItem = 1;
                          OnChooserNotify(c.host, &tap.hdr);
                      },
                      [&] { RefreshChooser(c.host, c.list, c.combo, FALSE); }},
                     "no other tool sorts by these type names");
    return 0;
}
