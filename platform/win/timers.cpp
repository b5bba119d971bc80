// Timers on the host loop's clock, delivered as WM_TIMER when the queue is
// otherwise empty. Background timers (the shell's clock) are delivered the
// same way once due, but the time to the next timer that the host loop is
// told leaves them out: a program that waits only for them waits for
// nothing, and the headless driver's "script ran out" stays true.
#include <algorithm>

#include "platform/win/window_state.h"

namespace kv::win {

void KillTimersOf(HWND hwnd) {
    auto& t = S().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }),
            t.end());
}

static bool Due(const Timer& t, uint32_t now) {
    return int32_t(now - t.due) >= 0;
}

bool NextDueTimer(MSG* msg, bool remove) {
    State& s = S();
    uint32_t now = Now();
    Timer* best = nullptr;
    for (Timer& t : s.timers)
        if (Due(t, now) && (!best || int32_t(t.due - best->due) < 0))
            best = &t;
    if (!best)
        return false;
    *msg = MSG{
        best->hwnd, WM_TIMER,   WPARAM(best->id), LPARAM(reinterpret_cast<uintptr_t>(best->proc)),
        now,        POINT{0, 0}};
    if (remove)
        best->due = now + best->elapse;
    return true;
}

uint32_t MsUntilNextTimer() {
    State& s = S();
    uint32_t now = Now();
    uint32_t best = UINT32_MAX;
    for (const Timer& t : s.timers) {
        if (t.background)
            continue;
        uint32_t until = Due(t, now) ? 0 : t.due - now;
        best = std::min(best, until);
    }
    return best;
}

// SetTimer, or SetBackgroundTimer when background.
static UINT_PTR SetTimerOf(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc, bool background) {
    State& s = S();
    if (hwnd && !Find(hwnd)) {
        SetLastError(1400);
        return 0;
    }
    elapseMs = std::max<UINT>(elapseMs, 1);
    if (!hwnd) {
        // Timers without a window get an id of their own.
        while (std::any_of(s.timers.begin(), s.timers.end(),
                           [&](const Timer& t) { return !t.hwnd && t.id == s.nextTimerId; }))
            ++s.nextTimerId;
        id = s.nextTimerId++;
    }
    uint32_t due = Now() + elapseMs;
    for (Timer& t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapseMs;
            t.due = due;
            t.proc = proc;
            t.background = background;
            return hwnd ? 1 : id;
        }
    s.timers.push_back(Timer{hwnd, id, elapseMs, due, proc, background});
    return hwnd ? (id ? id : 1) : id;
}

bool SetBackgroundTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
    return hwnd && SetTimerOf(hwnd, id, elapseMs, nullptr, true) != 0;
}

} // namespace kv::win

using namespace kv::win;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    return SetTimerOf(hwnd, id, elapseMs, proc, false);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& t = S().timers;
    auto it = std::find_if(t.begin(), t.end(),
                           [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (it == t.end())
        return FALSE;
    t.erase(it);
    // A WM_TIMER already in the queue is dropped as well.
    auto& q = S().posted;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [&](const MSG& m) {
                               return m.message == WM_TIMER && m.hwnd == hwnd &&
                                      m.wParam == WPARAM(id);
                           }),
            q.end());
    return TRUE;
}

DWORD GetTickCount() {
    return Now();
}
