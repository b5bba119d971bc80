// The window system's inner loops: a sent message, a posted message through
// the loop, and a window of many children created, hit-tested and destroyed.
#include <benchmark/benchmark.h>

#include "win32/internal/host_loop.h"
#include "win32/internal/window_host.h"
#include "win32/window.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER)
        return LRESULT(wParam + 1);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Setup() {
    kv::win::ResetWindowSystem();
    kv::win::SetScreen(480, 640, 192);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"KvBench";
    RegisterClassW(&wc);
}

HWND Popup() {
    return CreateWindowExW(0, u"KvBench", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, 480, 640, nullptr,
                           nullptr, nullptr, nullptr);
}

void SendToAWindow(benchmark::State& state) {
    Setup();
    HWND w = Popup();
    WPARAM n = 0;
    for (auto _ : state)
        n = WPARAM(SendMessageW(w, WM_USER, n, 0));
    benchmark::DoNotOptimize(n);
    kv::win::ResetWindowSystem();
}
BENCHMARK(SendToAWindow);

void PostAndDispatch(benchmark::State& state) {
    Setup();
    HWND w = Popup();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    for (auto _ : state) {
        PostMessageW(w, WM_USER, 1, 0);
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        DispatchMessageW(&msg);
    }
    kv::win::ResetWindowSystem();
}
BENCHMARK(PostAndDispatch);

// A dialog-sized window: children created, tapped at, destroyed.
void ManyChildren(benchmark::State& state) {
    Setup();
    int count = int(state.range(0));
    for (auto _ : state) {
        HWND parent = Popup();
        for (int i = 0; i < count; ++i)
            CreateWindowExW(0, u"KvBench", u"", WS_CHILD | WS_VISIBLE, (i % 8) * 60, (i / 8) * 20,
                            58, 18, parent, reinterpret_cast<HMENU>(uintptr_t(i)), nullptr,
                            nullptr);
        benchmark::DoNotOptimize(WindowFromPoint(POINT{470, 630}));
        benchmark::DoNotOptimize(GetDlgItem(parent, count - 1));
        DestroyWindow(parent);
    }
    kv::win::ResetWindowSystem();
}
BENCHMARK(ManyChildren)->Arg(16)->Arg(128);

} // namespace
