/*
 * Hosts a control in a real parent window and drives it with injected stylus and key input. Each
 * input helper injects events and then pumps the queue, so the control has reacted by the time the
 * helper returns. The parent's window procedure records the notices it receives in the current
 * test's told list, which Commands and ToldOf filter. Time is virtual: timers see only the clock
 * that Advance moves, so tests do not wait.
 */
#include "tests/platform/controls/basic/basic_fixture.h"

#include <algorithm>

#include "resources/program_resources.h"
#include "win32/internal/dump.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/module.h"

namespace {

// The window procedure is static and finds the running test through this pointer. It is null
// between tests, and messages then get the default handling.
BasicControlsTest* current = nullptr;
// Not reset between tests, so time only moves forward while the process runs.
uint32_t virtualClock = 0;

uint32_t VirtualNow(void*) {
    return virtualClock;
}

// The screen, host loop and window class belong to the process, so they are set up once, before
// the first window is created.
void PrepareScreen() {
    static bool done = false;
    if (done)
        return;
#ifdef KV_TEST_HIRES
    kv::win::SetScreen(480, 640, 192);
#else
    kv::win::SetScreen(240, 320, 96);
#endif
    kv::win::HostLoop loop;
    loop.now = VirtualNow; // timers follow Advance()
    kv::win::SetHostLoop(loop);
    WNDCLASSW wc{};
    wc.lpfnWndProc = BasicControlsTest::ParentProc;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = u"BasicControlsTestParent";
    RegisterClassW(&wc);
    done = true;
}

} // namespace

HINSTANCE ProgramModule() {
    static HINSTANCE module = kv::res::RegisterModule(kv::ProgramResourceBytes());
    return module;
}

LRESULT CALLBACK BasicControlsTest::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!current)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND:
        current->told.push_back(
            Told{WM_COMMAND, HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), 0, 0});
        return 0;
    case WM_VSCROLL:
        // The position is the signed high word: 0xFFFF is recorded as -1, not 65535.
        current->told.push_back(Told{WM_VSCROLL, LOWORD(wParam), 0, reinterpret_cast<HWND>(lParam),
                                     int(SHORT(HIWORD(wParam))), 0});
        return 0;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        Told t{WM_NOTIFY, hdr->code, int(hdr->idFrom), hdr->hwndFrom, 0, 0};
        // NMHDR is the first member of NMUPDOWN, but only this code promises that the rest of the
        // structure follows.
        if (hdr->code == UDN_DELTAPOS) {
            auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
            t.position = nm->iPos;
            t.delta = nm->iDelta;
        }
        current->told.push_back(t);
        // A nonzero answer tells the up-down control to refuse the change, so a test sets
        // deltaPosAnswer to try that.
        return hdr->code == UDN_DELTAPOS ? current->deltaPosAnswer : 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void BasicControlsTest::SetUp() {
    PrepareScreen();
    current = this;
    // Clear of the shell's bars at the top and bottom of the screen.
#ifdef KV_TEST_HIRES
    const int top = 80;
#else
    const int top = 40;
#endif
    parent = CreateWindowExW(0, u"BasicControlsTestParent", u"parent", WS_POPUP | WS_VISIBLE, 0,
                             top, 240, 220, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    Pump();
    // Drops whatever creating the parent caused, so a test starts with an empty list.
    told.clear();
}

void BasicControlsTest::TearDown() {
    DestroyWindow(parent);
    Pump();
    // Cleared last, because destroying the window and pumping can still send notices to this test.
    // Left set, it would point to a destroyed object.
    current = nullptr;
}

// Clears told after pumping, so notices sent during creation are not seen. This also drops notices
// from controls created earlier in the test.
HWND BasicControlsTest::Create(LPCWSTR className, LPCWSTR text, DWORD style, int x, int y,
                               int width, int height, int id, HINSTANCE instance) {
    HWND hwnd =
        CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                        parent, reinterpret_cast<HMENU>(intptr_t(id)), instance, nullptr);
    EXPECT_NE(hwnd, nullptr);
    Pump();
    told.clear();
    return hwnd;
}

void BasicControlsTest::Pump() {
    MSG msg;
    // The limit ends the loop even when handling a message keeps posting another.
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

static POINT OnScreen(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
}

// The press is fully handled before the release is injected, so the control is already in its
// pressed state.
void BasicControlsTest::Tap(HWND hwnd, int x, int y) {
    Down(hwnd, x, y);
    Up(hwnd, x, y);
}
void BasicControlsTest::Down(HWND hwnd, int x, int y) {
    POINT pt = OnScreen(hwnd, x, y);
    kv::win::InjectStylusDown(int(pt.x), int(pt.y));
    Pump();
}
void BasicControlsTest::Move(HWND hwnd, int x, int y) {
    POINT pt = OnScreen(hwnd, x, y);
    kv::win::InjectStylusMove(int(pt.x), int(pt.y));
    Pump();
}
void BasicControlsTest::Up(HWND hwnd, int x, int y) {
    POINT pt = OnScreen(hwnd, x, y);
    kv::win::InjectStylusUp(int(pt.x), int(pt.y));
    Pump();
}

// Moves in small steps so that timers due at different times fire in order. 25 ms runs as 10, 10
// and 5.
void BasicControlsTest::Advance(uint32_t ms) {
    for (uint32_t step = 0; step < ms; step += 10) {
        virtualClock += std::min<uint32_t>(10, ms - step);
        Pump();
    }
}

void BasicControlsTest::Key(UINT vk) {
    kv::win::InjectKey(vk, true);
    kv::win::InjectKey(vk, false);
    Pump();
}

// Queues all characters before pumping once, unlike a series of Key calls. A character outside the
// basic plane goes in as two units.
void BasicControlsTest::Type(const std::u16string& text) {
    for (char16_t c : text)
        kv::win::InjectChar(c);
    Pump();
}

std::u16string BasicControlsTest::Text(HWND hwnd) {
    WCHAR buffer[512];
    int n = GetWindowTextW(hwnd, buffer, 512);
    // A failed or empty read gives an empty string. Text beyond 511 units is cut.
    return std::u16string(buffer, size_t(n > 0 ? n : 0));
}

std::vector<UINT> BasicControlsTest::Commands() const {
    std::vector<UINT> codes;
    for (const Told& t : told) {
        if (t.message == WM_COMMAND)
            codes.push_back(t.code);
    }
    return codes;
}

std::vector<Told> BasicControlsTest::ToldOf(UINT message) const {
    std::vector<Told> found;
    for (const Told& t : told) {
        if (t.message == message)
            found.push_back(t);
    }
    return found;
}

std::string BasicControlsTest::Dump(HWND hwnd) {
    kv::DumpFields fields;
    // SendMessageW returns only after the control has filled in the fields, so passing the address
    // of a local is fine. An answer other than 1 fails the test.
    EXPECT_EQ(SendMessageW(hwnd, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields)), 1);
    return fields.json;
}
