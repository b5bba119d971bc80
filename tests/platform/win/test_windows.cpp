/*
 * Gives window tests a deterministic message loop with observable output. Make creates windows of
 * one class, and TestProc handles their messages: it logs the watched ones, asks the window's
 * handler, then falls back to DefWindowProcW. RunLoop pumps messages, while Idle feeds it queued
 * actions or moves the virtual clock, so no real time has to pass. This state is shared at file
 * level, so SetUp must clear it before each test.
 */
#include "tests/platform/win/test_windows.h"

#include <map>

namespace wintest {

const WCHAR kClass[] = u"KvTestWindow";

namespace {

std::map<HWND, Handler> handlers;
// Entries outlive their windows until the next SetUp, so messages sent during destruction are
// still logged under the right name.
std::map<HWND, std::string> names;
std::set<UINT> watched;
std::vector<std::string> log;
std::deque<std::function<void()>> actions;
uint32_t clock = 0;

struct MessageName {
    UINT msg;
    const char* name;
};
const MessageName kNames[] = {
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_PAINT, "WM_PAINT"},
    {WM_TIMER, "WM_TIMER"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_WININICHANGE, "WM_WININICHANGE"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_USER, "WM_USER"},
    {WM_SIZE, "WM_SIZE"},
    {WM_MOVE, "WM_MOVE"},
};

// A number not in the table comes back as decimal text: WM_USER + 5 gives "1029".
std::string MessageText(UINT msg) {
    for (const MessageName& n : kNames)
        if (n.msg == msg)
            return n.name;
    return std::to_string(msg);
}

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Logging comes before the handler, so messages the handler answers are recorded too.
    if (watched.count(msg))
        log.push_back(NameOf(hwnd) + ":" + MessageText(msg));
    auto it = handlers.find(hwnd);
    if (it != handlers.end()) {
        Handler handler = it->second; // may be replaced or erased while it runs
        if (auto answer = handler(hwnd, msg, wParam, lParam))
            return *answer;
    }
    if (msg == WM_NCDESTROY) {
        handlers.erase(hwnd);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Idle(void*, uint32_t msUntilTimer) {
    if (!actions.empty()) {
        // The action leaves the queue before it runs, so it can queue more or run a nested loop
        // without being started twice.
        auto action = actions.front();
        actions.pop_front();
        action();
        return true;
    }
    // UINT32_MAX means no timer is pending. Otherwise the clock jumps to the due time: at 1000
    // with 250 ms left it becomes 1250.
    if (msUntilTimer != UINT32_MAX) {
        clock += msUntilTimer;
        return true;
    }
    PostQuitMessage(99);
    return true;
}

uint32_t Now(void*) {
    return clock;
}

} // namespace

HWND Make(const std::string& name, DWORD style, HWND parent, RECT r, int id, DWORD exStyle) {
    std::u16string title(name.begin(), name.end());
    HWND hwnd = CreateWindowExW(exStyle, kClass, title.c_str(), style, int(r.left), int(r.top),
                                int(r.right - r.left), int(r.bottom - r.top), parent,
                                reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    // The name is stored only after creation returns, so a watched WM_CREATE is logged as
    // "?:WM_CREATE".
    if (hwnd)
        names[hwnd] = name;
    return hwnd;
}

void OnMessage(HWND hwnd, Handler handler) {
    handlers[hwnd] = std::move(handler);
}

std::string NameOf(HWND hwnd) {
    auto it = names.find(hwnd);
    return it == names.end() ? "?" : it->second;
}

void Watch(std::set<UINT> messages) {
    watched = std::move(messages);
}
std::vector<std::string>& Log() {
    return log;
}
void ClearLog() {
    log.clear();
}

void QueueAction(std::function<void()> action) {
    actions.push_back(std::move(action));
}
uint32_t& Clock() {
    return clock;
}

void InstallHost() {
    kv::win::HostLoop loop;
    loop.idle = Idle;
    loop.now = Now;
    kv::win::SetHostLoop(loop);
}

int RunLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

void WindowTest::SetUp() {
    kv::win::ResetWindowSystem();
    kv::win::SetScreen(240, 320, 96);
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = kClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    RegisterClassW(&wc); // fails harmlessly when already registered
    handlers.clear();
    names.clear();
    watched.clear();
    log.clear();
    actions.clear();
    clock = 1000;
    InstallHost();
}

void WindowTest::TearDown() {
    // The handlers capture the test's locals, which are gone by now.
    handlers.clear();
    // Queued actions can hold references to test locals as well.
    actions.clear();
    kv::win::ResetWindowSystem();
}

} // namespace wintest
