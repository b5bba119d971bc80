// Sent and posted messages, the message loop and the host loop's clock.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/win/window_state.h"
#include "win32/internal/program_name.h"
#include "win32/internal/window_host.h"

namespace kv::win {

// NextMessage serves both GetMessageW and PeekMessageW, trying its sources in a fixed order:
// posted messages, front-end input, a pending quit, painting, then timers. Only a waiting call
// goes further, taking requests from other programs and then idling in the host or sleeping until
// the next timer. SendMessageW bypasses all this and calls the window procedure directly. Posted
// messages, input and the quit flag live in S(), so nested modal loops share them.
bool ConvertNextInput();
bool NextDueTimer(MSG* msg, bool remove);
uint32_t MsUntilNextTimer();
bool NextPaint(MSG* msg, HWND filter);

void SetHostLoop(const HostLoop& loop) {
    S().host = loop;
    // Only idle decides whether there is a host to wait in; a loop with now alone still supplies
    // the clock.
    S().hostSet = loop.idle != nullptr;
}

uint32_t Now() {
    State& s = S();
    if (s.host.now)
        return s.host.now(s.host.context);
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    // Without a host clock, time counts from the first call and wraps to 0 after 2^32 ms, about
    // 49.7 days, so compare times by unsigned difference.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void PurgeMessagesFor(HWND hwnd) {
    auto& q = S().posted;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
            q.end());
}

static bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    // A window filter also lets through messages for that window's children.
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd))
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

[[noreturn]] static void NoMoreInput() {
    std::fprintf(stderr, "%s: the program waits for input that will never come\n",
                 kv::ProgramName());
    EndProgram(3);
}

// One message from the queue; waits through the host loop when wait is set.
static bool NextMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove, bool wait) {
    State& s = S();
    for (;;) {
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
            if (!Matches(*it, filter, first, last))
                continue;
            *out = *it;
            // Erasing invalidates the iterator, which is harmless only because the function
            // returns straight away.
            if (remove)
                s.posted.erase(it);
            return true;
        }
        // Input is converted only when no posted message matches. The scan then starts over, since
        // the event may have posted one message or none.
        if (ConvertNextInput())
            continue;
        // The quit waits until matching posted messages and all input are used up. A message range
        // holds it back, but a window filter does not.
        if (s.quitPosted && (first == 0 && last == 0)) {
            *out = MSG{nullptr, WM_QUIT, WPARAM(s.quitCode), 0, Now(), POINT{0, 0}};
            if (remove)
                s.quitPosted = false;
            return true;
        }
        if (NextPaint(out, filter) && Matches(*out, filter, first, last))
            return true;
        if (NextDueTimer(out, remove) && Matches(*out, filter, first, last))
            return true;
        // PeekMessageW stops here, so requests from other programs are taken up only by a loop
        // that waits.
        if (!wait)
            return false;
        PollForeignRequests();
        // Taking those requests may have posted messages, which must be handled before the loop
        // goes idle.
        if (!s.posted.empty() || !s.input.empty())
            continue;
        uint32_t untilTimer = MsUntilNextTimer();
        if (s.hostSet) {
            if (!s.host.idle(s.host.context, untilTimer))
                EndProgram(3);
        } else if (untilTimer != UINT32_MAX) {
            std::this_thread::sleep_for(std::chrono::milliseconds(untilTimer));
        } else {
            NoMoreInput();
        }
    }
}

} // namespace kv::win

using namespace kv::win;

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        S().broadcasts.push_back(BroadcastRecord{msg, wParam, lParam});
        // The list is copied because a window procedure may create or destroy top-level windows
        // during the broadcast; each handle is looked up again before its turn.
        std::vector<HWND> tops = S().topLevels;
        for (HWND t : tops)
            if (Window* w = Find(t); w && !w->destroying)
                SendMessageW(t, msg, wParam, lParam);
        // A nonzero lParam may be a pointer, which means nothing in another process, so such a
        // broadcast stays in this one.
        if (lParam == 0)
            SendForeignBroadcast(msg, wParam);
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w) {
        SetLastError(1400);
        return 0;
    }
    // The procedure may destroy its own window, so w must not be used after the call.
    WNDPROC proc = w->proc;
    return proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    State& s = S();
    if (hwnd == HWND_BROADCAST) {
        s.broadcasts.push_back(BroadcastRecord{msg, wParam, lParam});
        for (HWND t : s.topLevels)
            s.posted.push_back(MSG{t, msg, wParam, lParam, Now(), POINT{0, 0}});
        if (lParam == 0) {
            // The flag is up only while SendForeignBroadcast runs, marking this broadcast as
            // posted, not sent.
            s.broadcastIsPosted = true;
            SendForeignBroadcast(msg, wParam);
            s.broadcastIsPosted = false;
        }
        return TRUE;
    }
    if (hwnd && !Find(hwnd)) {
        SetLastError(1400);
        return FALSE;
    }
    s.posted.push_back(MSG{hwnd, msg, wParam, lParam, Now(), POINT{0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // The quit is a flag, not a queue entry: a second call before it is delivered just replaces
    // the exit code.
    S().quitPosted = true;
    S().quitCode = exitCode;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!msg)
        return FALSE;
    NextMessage(msg, hwnd, first, last, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg)
        return FALSE;
    return NextMessage(msg, hwnd, first, last, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    // Text arrives as WM_CHAR from the front end; only the control keys
    // that produce characters are translated here.
    if (!msg || msg->message != WM_KEYDOWN || !msg->hwnd)
        return FALSE;
    WCHAR ch = 0;
    switch (msg->wParam) {
    case VK_BACK: ch = 0x08; break;
    case VK_TAB: ch = 0x09; break;
    case VK_RETURN: ch = 0x0D; break;
    case VK_ESCAPE: ch = 0x1B; break;
    default: return FALSE;
    }
    // The character goes to the front of the queue, so it arrives before messages posted earlier,
    // right behind its key.
    S().posted.push_front(MSG{msg->hwnd, WM_CHAR, ch, 1, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(uintptr_t(msg->lParam));
        // A timer with a callback never reaches a window procedure, and its window is not looked
        // up.
        proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), Now());
        return 0;
    }
    Window* w = Find(msg->hwnd);
    if (!w)
        return 0;
    if (msg->message != WM_PAINT)
        return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A window procedure that answers WM_PAINT without painting would be
    // asked again forever; its update is dropped unless it asked for more.
    uint32_t before = w->invalidations;
    LRESULT r = SendMessageW(msg->hwnd, WM_PAINT, 0, 0);
    // The window is looked up again, as painting may have destroyed it. If invalidations was 5 and
    // still is, the leftover update is dropped; if the procedure raised it to 6, the update stays
    // and WM_PAINT comes again.
    if ((w = Find(msg->hwnd)) && w->invalidations == before && (w->hasUpdate || w->frameDirty)) {
        w->hasUpdate = false;
        w->erase = false;
        w->frameDirty = false;
    }
    return r;
}

int TranslateAcceleratorW(HWND, HACCEL, MSG*) {
    return 0;
}
