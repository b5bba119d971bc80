// Sent and posted messages, the loop's order, timers on the virtual clock
// and broadcasts.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/win/test_windows.h"

using namespace wintest;

namespace {

// Checks how messages travel: sent ones run the window procedure at once, while posted ones,
// painting and timers come out of the loop in a fixed order. The tests install handlers that
// record or answer messages and then either call RunLoop or pump single messages with
// PeekMessageW. Time is virtual, so a timer falls due when a test moves Clock() or when the host,
// out of actions, moves on to the next timer.
class Messages : public WindowTest {};

// Each call adds its wParam to the answer of a nested send with one less, and 0 answers 1, so 4
// gives 11. A handle that belongs to no window gives 0.
TEST_F(Messages, SendMessageIsSynchronousAndReentrant) {
    HWND w = Make("w", WS_POPUP);
    OnMessage(w, [&](HWND self, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_USER)
            return std::nullopt;
        if (wParam == 0)
            return 1;
        return LRESULT(wParam) + SendMessageW(self, WM_USER, wParam - 1, 0);
    });
    EXPECT_EQ(SendMessageW(w, WM_USER, 4, 0), 4 + 3 + 2 + 1 + 1);
    EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(uintptr_t(0x99990)), WM_USER, 0, 0), 0);
}

// Posted messages, a paint and a due timer are all pending before the loop starts, so the log
// shows their priority and not their time of arrival. The timer handler, being last, ends the loop
// with 7.
TEST_F(Messages, PostedMessagesComeInOrderBeforePaintAndTimersAndQuitEndsTheLoop) {
    Watch({WM_USER, WM_PAINT, WM_TIMER});
    HWND w = Make("w", WS_POPUP | WS_VISIBLE);
    SetTimer(w, 1, 10, nullptr);
    Clock() += 50; // the timer is due already
    PostMessageW(w, WM_USER, 1, 0);
    PostMessageW(w, WM_USER, 2, 0);
    std::vector<WPARAM> userOrder;
    OnMessage(w, [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER)
            userOrder.push_back(wParam);
        if (msg == WM_TIMER) {
            KillTimer(w, 1);
            PostQuitMessage(7);
        }
        return std::nullopt;
    });
    EXPECT_EQ(RunLoop(), 7);
    EXPECT_EQ(userOrder, (std::vector<WPARAM>{1, 2}));
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"w:WM_USER", "w:WM_USER", "w:WM_PAINT", "w:WM_TIMER"}));
}

// The clock stands at 1000 when the timer is set, so it fires at 1800, 2600 and 3400. The third
// call kills it, and a second KillTimer finds nothing.
TEST_F(Messages, TimersFireOnTheVirtualClockUntilKilled) {
    HWND w = Make("w", WS_POPUP);
    std::vector<uint32_t> fired;
    SetTimer(w, 1, 800, nullptr);
    OnMessage(w, [&](HWND self, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_TIMER && wParam == 1) {
            fired.push_back(GetTickCount());
            if (fired.size() == 3) {
                EXPECT_TRUE(KillTimer(self, 1));
                EXPECT_FALSE(KillTimer(self, 1));
            }
            return 0;
        }
        return std::nullopt;
    });
    EXPECT_EQ(RunLoop(), 99) << "the host quits once no timer is left";
    EXPECT_EQ(fired, (std::vector<uint32_t>{1800, 2600, 3400}));
}

TEST_F(Messages, ResettingATimerRestartsItAndDestroyingTheWindowKillsIt) {
    HWND w = Make("w", WS_POPUP);
    int count = 0;
    OnMessage(w, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_TIMER)
            ++count;
        return std::nullopt;
    });
    SetTimer(w, 5, 100, nullptr);
    Clock() += 90;
    // Without the restart the timer would be due at 100, and the peek at 180 would find it.
    // Restarted at 90, it is due at 190.
    SetTimer(w, 5, 100, nullptr); // due again 100 from now
    Clock() += 90;
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    Clock() += 10;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(msg.wParam, WPARAM(5));
    DestroyWindow(w);
    Clock() += 1000;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A timer without a window gets its id from SetTimer, so the returned id is the one to kill. The
// procedure captures nothing, which is why the count is static and is reset for repeated runs.
TEST_F(Messages, TimerProceduresAreCalledByDispatch) {
    static int calls = 0;
    calls = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 20, [](HWND, UINT msg, UINT_PTR, DWORD) {
        if (msg == WM_TIMER)
            ++calls;
    });
    EXPECT_NE(id, 0u);
    Clock() += 20;
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);
    EXPECT_EQ(calls, 1);
    KillTimer(nullptr, id);
}

// The hidden top-level window is reached and the child is not. The log is sorted because the order
// among windows does not matter here. In the dump 0xF2 appears as 242.
TEST_F(Messages, BroadcastReachesEveryTopLevelWindowSynchronouslyAndIsRecorded) {
    Watch({WM_WININICHANGE});
    HWND a = Make("a", WS_POPUP | WS_VISIBLE);
    Make("child", WS_CHILD, a);
    Make("hidden", WS_POPUP);
    EXPECT_TRUE(SendMessageW(HWND_BROADCAST, WM_WININICHANGE, 0xF2, 0));
    std::vector<std::string> log = Log();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"a:WM_WININICHANGE", "hidden:WM_WININICHANGE"}));
    std::string dump = kv::win::DumpWindowTree();
    EXPECT_NE(dump.find("\"broadcasts\":[{\"message\":26,\"wParam\":242,\"lParam\":0}]"),
              std::string::npos)
        << dump;
}

// Backspace becomes a character through translation, the left arrow yields none, and injected text
// arrives as WM_CHAR exactly once.
TEST_F(Messages, ControlKeysAreTranslatedToCharactersAndTextIsNot) {
    HWND w = Make("w", WS_POPUP | WS_VISIBLE);
    std::u16string chars;
    OnMessage(w, [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CHAR)
            chars += char16_t(wParam);
        return std::nullopt;
    });
    kv::win::InjectChar(u'x');
    kv::win::InjectKey(VK_BACK, true);
    kv::win::InjectKey(VK_BACK, false);
    kv::win::InjectKey(VK_LEFT, true);
    kv::win::InjectKey(VK_LEFT, false);
    kv::win::InjectChar(u'\u3042');
    EXPECT_EQ(RunLoop(), 99);
    EXPECT_EQ(chars, u"x\b\u3042");
}

} // namespace
