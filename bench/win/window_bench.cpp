// The window system's inner loops: a sent message, a posted message through
// the loop, and a window of many children created, hit-tested and
// destroyed. No honest peer: a direct call or a plain container does less
// than a window system must (the window's class, its procedure, the queue),
// and no other window system runs in this process, so only the times are
// printed.
#include <string>

#include "bench/support/interleaved.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/window_host.h"
#include "win32/window.h"

namespace {

constexpr int kMessages = 10000;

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

} // namespace

int main() {
    const char* noPeer = "no other window system runs in this process";
    Setup();
    HWND w = Popup();
    kv::bench::Alone(std::to_string(kMessages) + " messages sent",
                     {"SendMessageW",
                      [&] {
                          WPARAM n = 0;
                          for (int i = 0; i < kMessages; ++i)
                              n = WPARAM(SendMessageW(w, WM_USER, n, 0));
                          kv::bench::Keep(&n);
                      }},
                     noPeer);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    kv::bench::Alone(std::to_string(kMessages) + " messages posted and dispatched",
                     {"PostMessageW + PeekMessageW + DispatchMessageW",
                      [&] {
                          for (int i = 0; i < kMessages; ++i) {
                              PostMessageW(w, WM_USER, 1, 0);
                              PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
                              DispatchMessageW(&msg);
                          }
                      }},
                     noPeer);
    for (int count : {16, 128}) {
        kv::bench::Alone(
            "a window of " + std::to_string(count) + " children made, hit-tested, destroyed",
            {"CreateWindowExW + WindowFromPoint + DestroyWindow",
             [&] {
                 HWND parent = Popup();
                 for (int i = 0; i < count; ++i)
                     CreateWindowExW(0, u"KvBench", u"", WS_CHILD | WS_VISIBLE, (i % 8) * 60,
                                     (i / 8) * 20, 58, 18, parent,
                                     reinterpret_cast<HMENU>(uintptr_t(i)), nullptr, nullptr);
                 kv::bench::Keep(WindowFromPoint(POINT{470, 630}));
                 kv::bench::Keep(GetDlgItem(parent, count - 1));
                 DestroyWindow(parent);
             }},
            noPeer);
    }
    kv::win::ResetWindowSystem();
    return 0;
}
