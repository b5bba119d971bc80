// RefreshChooser on a folder of 1,800 files and 200 folders (both search
// passes, the table, 2,000 callback items and the sort by name), beside the
// bare search of the same folder that any listing needs; and a header tap
// on Type, which asks the shell for every type name before it sorts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pickers/chooser_state.h"
#include "pickers/dir_listing.h"
#include "pickers/picker_controls.h"
#include "win32.h"
#include "win32/internal/device_host.h"
#include "win32/internal/host_loop.h"

namespace {

constexpr int kFiles = 1800;
constexpr int kFolders = 200;
const char* const kExtensions[] = {".exe", ".bmp", ".txt", ".lnk", ".dat"};

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY)
        return OnChooserNotify(hwnd, (NMHDR*)lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Chooser {
    HWND host = nullptr;
    HWND list = nullptr;
    HWND combo = nullptr;
};

Chooser& Setup() {
    static Chooser chooser;
    if (chooser.host)
        return chooser;
    std::string dir = std::filesystem::current_path().string() + "/bench-device-pickers";
    std::string folder = dir + "/root/Big";
    std::error_code ec;
    if (!std::filesystem::exists(folder + "/folder-" + std::to_string(kFolders - 1), ec)) {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFolders; ++i)
            std::filesystem::create_directories(folder + "/folder-" + std::to_string(i));
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(folder + "/file-" + std::to_string(i) + kExtensions[i % 5])
                << std::string(size_t(i % 97) * 31, 'x');
    }
    kv::device::Mount(dir);
    kv::win::SetScreen(480, 640, 192);
    InitCommonControls();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = u"PickerBenchHost";
    RegisterClassW(&wc);
    chooser.host = CreateWindowExW(0, u"PickerBenchHost", u"", WS_POPUP, 0, 0, 480, 640, nullptr,
                                   nullptr, nullptr, nullptr);
    chooser.list = CreateWindowExW(
        0, WC_LISTVIEWW, u"", WS_CHILD | LVS_REPORT | LVS_SHAREIMAGELISTS, 0, 60, 480, 500,
        chooser.host, (HMENU)(intptr_t)IDC_CHOOSER_LIST, nullptr, nullptr);
    chooser.combo =
        CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 300,
                        chooser.host, (HMENU)(intptr_t)IDC_CHOOSER_PATHS, nullptr, nullptr);
    SetUpEntryList(chooser.list);
    lstrcpyW(ChooserState.CurrentFolder, u"\\Big");
    return chooser;
}

void BM_RefreshChooser(benchmark::State& state) {
    Chooser& c = Setup();
    for (auto _ : state)
        RefreshChooser(c.host, c.list, c.combo, FALSE);
    state.counters["entries"] = ChooserState.EntryCount;
}
BENCHMARK(BM_RefreshChooser)->Unit(benchmark::kMillisecond);

void BM_BareSearch(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(u"\\Big\\*", &found);
        int count = 0;
        if (search != INVALID_HANDLE_VALUE) {
            do
                count++;
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMillisecond);

void BM_SortByType(benchmark::State& state) {
    Chooser& c = Setup();
    HWND header = (HWND)SendMessageW(c.list, LVM_GETHEADER, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        RefreshChooser(c.host, c.list, c.combo, FALSE); // type names not yet known
        state.ResumeTiming();
        NMHEADERW tap = {};
        tap.hdr.hwndFrom = header;
        tap.hdr.code = HDN_ITEMCLICKW;
        tap.iItem = 1;
        OnChooserNotify(c.host, &tap.hdr);
    }
}
BENCHMARK(BM_SortByType)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
