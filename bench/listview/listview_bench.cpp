// The choosers' list at its largest: 20,000 rows whose four cells are asked
// of the parent. Inserting them, sorting them by the "-1 on equal"
// comparison, drawing the first screen and scrolling to the end, beside the
// same 20,000 inserts into a std::vector kept sorted. Prints the medians and
// their ratios to the vector's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/crt.h"
#include "win32/internal/host_loop.h"
#include "win32/window.h"

namespace {

const int kRows = 20000;

struct Record {
    int key;
    WCHAR name[32];
};

std::vector<Record>& Records() {
    static std::vector<Record> records = [] {
        std::vector<Record> r(kRows);
        std::mt19937 random(1);
        for (int i = 0; i < kRows; ++i) {
            r[static_cast<size_t>(i)].key = static_cast<int>(random() % 5000);
            wsprintfW(r[static_cast<size_t>(i)].name, u"entry %d.txt", i);
        }
        return r;
    }();
    return records;
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        const Record& record = Records()[static_cast<size_t>(info->item.lParam)];
        if (info->item.mask & LVIF_TEXT) {
            if (info->item.iSubItem == 0) {
                lstrcpynW(info->item.pszText, record.name, info->item.cchTextMax);
            } else {
                swprintf16(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), u"%d KB",
                           record.key);
            }
        }
        if (info->item.mask & LVIF_IMAGE) {
            info->item.iImage = 0;
        }
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int CALLBACK CompareRecords(LPARAM a, LPARAM b, LPARAM direction) {
    int e = Records()[static_cast<size_t>(a)].key - Records()[static_cast<size_t>(b)].key;
    if (e == 0) {
        return -1;
    }
    return (e < 0 ? -1 : 1) * (direction > 0 ? 1 : -1);
}

struct Scene {
    HWND parent = nullptr;
    HWND list = nullptr;
};

Scene& TheScene() {
    static Scene scene = [] {
        kv::win::SetScreen(480, 640, 192);
        InitCommonControls();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"KvBenchListParent";
        RegisterClassW(&wc);
        Scene s;
        s.parent = CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 0, 0, 480, 640,
                                   nullptr, nullptr, nullptr, nullptr);
        s.list = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                 WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                     LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                                 0, 50, 480, 540, s.parent, nullptr, nullptr, nullptr);
        const int widths[] = {150, 150, 100, 100};
        for (int c = 0; c < 4; ++c) {
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH | LVCF_TEXT;
            column.cx = widths[c];
            column.pszText = const_cast<LPWSTR>(u"Column");
            SendMessageW(s.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                         reinterpret_cast<LPARAM>(&column));
        }
        return s;
    }();
    return scene;
}

void FillList(HWND list) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, kRows, 0);
    for (int i = 0; i < kRows; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = i;
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.iImage = I_IMAGECALLBACK;
        item.lParam = i;
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void Paint(HWND list) {
    UpdateWindow(list);
    ValidateRect(GetParent(list), nullptr);
}

void BM_ListInsert(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        FillList(s.list);
    }
    ValidateRect(s.list, nullptr);
}

void BM_ListSort(benchmark::State& state) {
    Scene& s = TheScene();
    FillList(s.list);
    ValidateRect(s.list, nullptr);
    LPARAM direction = 1;
    for (auto _ : state) {
        SendMessageW(s.list, LVM_SORTITEMS, static_cast<WPARAM>(direction),
                     reinterpret_cast<LPARAM>(&CompareRecords));
        direction = -direction; // each run reverses the last one's order
    }
    ValidateRect(s.list, nullptr);
}

void BM_ListDrawFirstScreen(benchmark::State& state) {
    Scene& s = TheScene();
    FillList(s.list);
    SendMessageW(s.list, LVM_ENSUREVISIBLE, 0, FALSE);
    for (auto _ : state) {
        InvalidateRect(s.list, nullptr, TRUE);
        Paint(s.list);
    }
}

void BM_ListScrollToEnd(benchmark::State& state) {
    Scene& s = TheScene();
    FillList(s.list);
    for (auto _ : state) {
        state.PauseTiming();
        SendMessageW(s.list, LVM_ENSUREVISIBLE, 0, FALSE);
        Paint(s.list);
        state.ResumeTiming();
        SendMessageW(s.list, LVM_ENSUREVISIBLE, kRows - 1, FALSE);
        Paint(s.list);
    }
}

// The baseline: the same 20,000 records inserted into a std::vector that
// is kept in key order.
void BM_SortedVectorInsert(benchmark::State& state) {
    const std::vector<Record>& records = Records();
    for (auto _ : state) {
        std::vector<int> sorted;
        sorted.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            auto at = std::upper_bound(sorted.begin(), sorted.end(), i, [&](int a, int b) {
                return records[static_cast<size_t>(a)].key < records[static_cast<size_t>(b)].key;
            });
            sorted.insert(at, i);
        }
        benchmark::DoNotOptimize(sorted.data());
    }
}

BENCHMARK(BM_ListInsert)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListSort)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListDrawFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ListScrollToEnd)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SortedVectorInsert)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.medians;
    double base = m.count("BM_SortedVectorInsert") ? m["BM_SortedVectorInsert"] : 0;
    for (const char* name :
         {"BM_ListInsert", "BM_ListSort", "BM_ListDrawFirstScreen", "BM_ListScrollToEnd"}) {
        if (base > 0 && m.count(name)) {
            std::printf("%s median %.2f ms, sorted std::vector inserts %.2f ms: ratio %.2f\n", name,
                        m[name], base, m[name] / base);
        }
    }
    benchmark::Shutdown();
    return 0;
}
