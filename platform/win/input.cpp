// Stylus and key input from the front end, the key state, cursors.
#include "platform/win/window_state.h"
#include "win32/internal/hooks.h"

namespace kv::win {

// Front-end events wait in S().input, and ConvertNextInput turns them one at a time into mouse,
// key or character messages on S().posted, which the message loop reads. Stylus messages prefer
// the capture, then the window that took the stylus down; keys go where KeyTarget says.
// keybd_event changes the key state at once but queues its message behind the other input. Cursor
// handles are plain numbers made from resource ids.
HWND HitChild(HWND hwnd, POINT screen);

// The whole parent chain counts, so a control inside a disabled window is refused too, such as one
// in an owner that MessageBoxW has disabled.
static bool DisabledOrUnderModal(HWND hwnd) {
    for (Window* w = Find(hwnd); w; w = w->parent ? Find(w->parent) : nullptr)
        if (w->style & WS_DISABLED)
            return true;
    return false;
}

static WPARAM MouseKeys(bool buttonDown) {
    WPARAM keys = buttonDown ? MK_LBUTTON : 0;
    if (S().keyDown[VK_CONTROL])
        keys |= MK_CONTROL;
    return keys;
}

static void PostMouse(HWND target, UINT msg, int x, int y, bool buttonDown) {
    Window* w = Find(target);
    if (!w)
        return;
    // lParam is relative to the client area while pt stays in screen coordinates: with the client
    // origin at (10, 30), the point (15, 50) gives lParam (5, 20).
    POINT o = ClientOrigin(*w);
    S().posted.push_back(
        MSG{target, msg, MouseKeys(buttonDown), MAKELPARAM(x - o.x, y - o.y), Now(), POINT{x, y}});
}

static void StylusDown(int x, int y) {
    State& s = S();
    HWND target = s.capture ? s.capture : WindowFromPoint(POINT{x, y});
    s.stylusTarget = nullptr;
    if (!target || (!s.capture && DisabledOrUnderModal(target)))
        return;
    HWND top = TopLevelOf(target);
    if (Window* t = Find(top); t && top != s.active && CanActivate(*t))
        Activate(top, WA_CLICKACTIVE);
    // Activation comes between choosing the target and posting to it, so a window gone by then
    // gets no message and does not become stylusTarget.
    if (!Find(target))
        return;
    s.stylusTarget = target;
    PostMouse(target, WM_LBUTTONDOWN, x, y, true);
}

static void StylusMove(int x, int y) {
    State& s = S();
    HWND target = s.capture ? s.capture : s.stylusTarget;
    if (!target) {
        target = WindowFromPoint(POINT{x, y});
        if (!target || DisabledOrUnderModal(target))
            return;
    }
    // MK_LBUTTON follows stylusTarget, not the capture: a captured move with no stylus down before
    // it carries no button.
    PostMouse(target, WM_MOUSEMOVE, x, y, s.stylusTarget != nullptr);
}

static void StylusUp(int x, int y) {
    State& s = S();
    // The window that got the stylus down gets the up (a stylus is captured
    // by the window it touches), unless another one took the capture.
    HWND target = s.capture ? s.capture : s.stylusTarget;
    s.stylusTarget = nullptr;
    if (target)
        PostMouse(target, WM_LBUTTONUP, x, y, false);
}

// Keys go to the focus, except while a popup (a menu, a dropped list) holds
// the stylus: that popup owns them, and the windows below see none of them.
static HWND KeyTarget() {
    State& s = S();
    // A captured child does not divert the keys; only a live top-level window holding the capture
    // does.
    if (Window* c = s.capture ? Find(s.capture) : nullptr; c && IsTopLevel(*c))
        return s.capture;
    if (s.focus && Find(s.focus))
        return s.focus;
    return s.active && Find(s.active) ? s.active : nullptr;
}

// True means an event was taken, even if it posted nothing, so the caller must scan the queue
// again.
bool ConvertNextInput() {
    State& s = S();
    if (s.input.empty())
        return false;
    InputEvent e = s.input.front();
    s.input.pop_front();
    switch (e.kind) {
    case InputKind::StylusDown: StylusDown(e.x, e.y); break;
    case InputKind::StylusMove: StylusMove(e.x, e.y); break;
    case InputKind::StylusUp: StylusUp(e.x, e.y); break;
    case InputKind::Key: {
        // keybd_event has already set the state. If it sent a down and an up before the loop ran,
        // applying the queued down here would make the key look held again.
        if (e.updatesKeyState)
            s.keyDown[e.vk & 0xFF] = e.down;
        if (HWND target = KeyTarget())
            s.posted.push_back(MSG{target, UINT(e.down ? WM_KEYDOWN : WM_KEYUP), WPARAM(e.vk),
                                   LPARAM(e.down ? 1 : 0xC0000001), Now(), POINT{0, 0}});
        break;
    }
    case InputKind::Char:
        if (HWND target = KeyTarget())
            s.posted.push_back(MSG{target, WM_CHAR, WPARAM(e.ch), 1, Now(), POINT{0, 0}});
        break;
    }
    return true;
}

static void Queue(InputEvent e) {
    S().input.push_back(e);
}

void InjectStylusDown(int x, int y) {
    Queue(InputEvent{InputKind::StylusDown, x, y});
}
void InjectStylusMove(int x, int y) {
    Queue(InputEvent{InputKind::StylusMove, x, y});
}
void InjectStylusUp(int x, int y) {
    Queue(InputEvent{InputKind::StylusUp, x, y});
}
void InjectKey(UINT vk, bool down) {
    InputEvent e{InputKind::Key};
    e.vk = vk;
    e.down = down;
    Queue(e);
}
void InjectChar(WCHAR ch) {
    InputEvent e{InputKind::Char};
    e.ch = ch;
    Queue(e);
}

void SetMenuBarFailure(bool fail) {
    S().menuBarFailure = fail;
}
bool MenuBarFailureSet() {
    return S().menuBarFailure;
}

// The id 32514 gives 0x27F02 from both LoadCursorW and WaitCursorShown, so comparing handles is
// enough.
static HCURSOR SystemCursor(uintptr_t id) {
    return reinterpret_cast<HCURSOR>(0x20000 + id);
}
bool WaitCursorShown() {
    return S().cursor == SystemCursor(32514);
}

} // namespace kv::win

using namespace kv::win;

void keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR) {
    bool down = !(flags & KEYEVENTF_KEYUP);
    S().keyDown[vk] = down;
    InputEvent e{InputKind::Key};
    e.vk = vk;
    e.down = down;
    e.updatesKeyState = false;
    Queue(e);
}

SHORT GetKeyState(int vk) {
    return S().keyDown[vk & 0xFF] ? SHORT(0x8000) : SHORT(0);
}
// Both calls read the same table, so an injected key still waiting in S().input does not show yet.
SHORT GetAsyncKeyState(int vk) {
    return GetKeyState(vk);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (instance || !IS_INTRESOURCE(name))
        return nullptr;
    return SystemCursor(uintptr_t(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = S().cursor;
    S().cursor = cursor;
    if (old != cursor)
        ShellCursorChanged();
    return old;
}
