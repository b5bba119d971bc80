// A full repaint of the 480 x 640 screen: a full-screen window with a grid of
// children, each filled and labelled, then composed; beside it a plain Cairo
// fill of a 480 x 640 surface and a copy of a window-sized surface onto it.
// Prints the medians and their ratio.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/window.h"

namespace {

const int kWidth = 480, kHeight = 640;
const WCHAR kClass[] = u"KvBenchWindow";

LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND || msg == WM_PAINT || msg == WM_NCPAINT) {
        ValidateRect(hwnd, nullptr);
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Scene {
    HWND top = nullptr;
    std::vector<HWND> children;
};

Scene& TheScene() {
    static Scene scene = [] {
        kv::gdi::SetScreen(kWidth, kHeight, 192);
        WNDCLASSW wc{};
        wc.lpfnWndProc = Plain;
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
        Scene s;
        s.top = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, nullptr, nullptr, nullptr);
        // 4 x 10 controls of 110 x 56 pixels.
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 4; ++col)
                s.children.push_back(CreateWindowExW(0, kClass, u"", WS_CHILD | WS_VISIBLE,
                                                     8 + col * 118, 8 + row * 62, 110, 56, s.top,
                                                     nullptr, nullptr, nullptr));
        return s;
    }();
    return scene;
}

void PaintWindow(HWND w, COLORREF color, const WCHAR* label) {
    HDC dc = GetDC(w);
    RECT r{};
    GetClientRect(w, &r);
    FillRect(dc, &r, GetStockObject(color == 0 ? WHITE_BRUSH : LTGRAY_BRUSH));
    if (label) {
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ReleaseDC(w, dc);
}

void BM_GdiFullRepaint(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        PaintWindow(s.top, 0, nullptr);
        for (HWND child : s.children)
            PaintWindow(child, 1, u"Shortcut");
        benchmark::DoNotOptimize(kv::gdi::ComposeScreen().pixels.data());
    }
}

void BM_GdiComposeOnly(benchmark::State& state) {
    Scene& s = TheScene();
    PaintWindow(s.top, 0, nullptr);
    for (HWND child : s.children)
        PaintWindow(child, 1, u"Shortcut");
    for (auto _ : state)
        benchmark::DoNotOptimize(kv::gdi::ComposeScreen().pixels.data());
}

void BM_CairoFillAndCopy(benchmark::State& state) {
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(screen);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, window, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(screen);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(screen));
    }
    cairo_surface_destroy(window);
    cairo_surface_destroy(screen);
}

BENCHMARK(BM_GdiFullRepaint)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GdiComposeOnly)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CairoFillAndCopy)->Repetitions(9)->ReportAggregatesOnly(true);

// Keeps the median of each benchmark for the ratio line.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.medians;
    double base = m.count("BM_CairoFillAndCopy") ? m["BM_CairoFillAndCopy"] : 0;
    for (const char* name : {"BM_GdiFullRepaint", "BM_GdiComposeOnly"})
        if (base > 0 && m.count(name))
            std::printf("%s median %.1f us, plain Cairo fill and copy %.1f us: ratio %.2f\n", name,
                        m[name] / 1000.0, base / 1000.0, m[name] / base);
    benchmark::Shutdown();
    return 0;
}
