// Creating and destroying windows.
#include <algorithm>

#include "platform/win/window_state.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"

namespace kv::win {
// Creates windows and tears them down, sending the messages that go with each step.
// CreateWindowExW checks its arguments, fills a record and links it into its parent's children or
// the top-level list before the first message goes out. DestroyWindow hides the window, destroys
// those it owns, then runs SendDestroy and SendNcDestroyAndFree over the subtree. A window
// procedure may destroy windows while it handles a message, so the code holds on to handles and
// asks Find again after a send.
std::shared_ptr<ClassRecord> LookupClass(LPCWSTR name, HINSTANCE instance);
void ReleaseFocusFrom(HWND hwnd);

// Needs w.parent set already, since defaults differ for children. A default x also discards y, and
// a default width discards height. On a 240 by 320 screen, a top-level window at 0, 26 with
// default width becomes 240 by 294.
static void Place(Window& w, int x, int y, int width, int height) {
    State& s = S();
    bool child = w.parent != nullptr;
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : s.screenWidth - x;
        height = child ? 0 : s.screenHeight - y;
    }
    w.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
}

static void CollectSubtree(HWND hwnd, std::vector<HWND>& preorder) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    preorder.push_back(hwnd);
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        CollectSubtree(c, preorder);
}

// The child list is read only after WM_DESTROY returns, so children that the handler destroyed or
// added are accounted for.
static void SendDestroy(HWND hwnd) {
    KillTimersOf(hwnd);
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    Window* w = Find(hwnd);
    if (!w)
        return;
    // A copy, because handlers run during the walk can change the real list.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        if (Window* cw = Find(c)) {
            // Makes a DestroyWindow call on this child from a handler return FALSE instead of
            // starting a second teardown.
            cw->destroying = true;
            SendDestroy(c);
        }
}

// Must run while the record still exists: SiblingsOf reads the parent from it to pick the list.
static void Unlink(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    auto& siblings = SiblingsOf(*w);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
}

static void SendNcDestroyAndFree(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    // Each child's Unlink erases it from w->children, so the walk needs its own copy.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        SendNcDestroyAndFree(c);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    State& s = S();
    // Handlers may have pointed these at the window again during teardown; none may outlive it.
    if (s.focus == hwnd)
        s.focus = nullptr;
    if (s.active == hwnd)
        s.active = nullptr;
    if (s.capture == hwnd)
        s.capture = nullptr;
    if (s.stylusTarget == hwnd)
        s.stylusTarget = nullptr;
    // SendDestroy killed the timers once, but a handler may have set new ones since.
    KillTimersOf(hwnd);
    PurgeMessagesFor(hwnd);
    kv::gdi::ForgetWindow(hwnd);
    ShellWindowDestroyed(hwnd);
    Unlink(hwnd);
    // Windows that outlive their owner must not keep its dead handle.
    for (auto& [h, other] : s.windows)
        if (other->owner == hwnd)
            other->owner = nullptr;
    // Comes last because it frees the record that Unlink depends on.
    ForgetWindowRecord(hwnd);
}

} // namespace kv::win

using namespace kv::win;

HWND GetDesktopWindow() {
    return DesktopHandle();
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param) {
    // Registers the built-in classes before the look-up, so that even the first window can use
    // one.
    EnsurePlatform();
    State& s = S();
    auto cls = LookupClass(className, instance);
    if (!cls) {
        SetLastError(1407); // ERROR_CANNOT_FIND_WND_CLASS
        return nullptr;
    }
    if (parent == DesktopHandle())
        parent = nullptr;
    if (parent && !Find(parent)) {
        SetLastError(1400); // ERROR_INVALID_WINDOW_HANDLE
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (child && !parent) {
        SetLastError(1406); // ERROR_TLW_WITH_WSCHILD
        return nullptr;
    }
    auto record = std::make_unique<Window>();
    Window& w = *record;
    w.handle = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    w.cls = cls;
    w.proc = cls->info.lpfnWndProc;
    // WS_VISIBLE is held back until the end; otherwise SetVisible would find the state unchanged
    // and skip WM_SHOWWINDOW and the repaint. WM_CREATE still sees the caller's full style.
    w.style = style & ~WS_VISIBLE;
    w.exStyle = exStyle;
    w.instance = instance;
    if (child) {
        w.parent = parent;
        w.id = LONG_PTR(reinterpret_cast<uintptr_t>(menuOrId));
    } else {
        // An owner is a top-level window, so passing a child as parent makes that child's
        // top-level ancestor the owner.
        w.owner = parent ? TopLevelOf(parent) : nullptr;
    }
    w.extra.resize(size_t(cls->info.cbWndExtra));
    // A resource ordinal or a title starting with 0xFFFF is not text; the window's text stays
    // empty, while lpszName passes the value on.
    if (title && !IS_INTRESOURCE(title) && title[0] != 0xFFFF)
        w.text = title;
    if (cls->info.lpfnWndProc == DialogClassProc)
        w.dialog = std::make_unique<DialogState>();
    Place(w, x, y, width, height);
    w.frameDirty = FrameWidth(w) > 0;
    HWND hwnd = w.handle;
    // Only the pointer moves, not the record, so w stays valid below.
    s.windows[hwnd] = std::move(record);
    if (child)
        Find(parent)->children.push_back(hwnd); // new children go to the bottom
    else
        InsertTopLevel(hwnd);

    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.x = int(w.rect.left);
    cs.y = int(w.rect.top);
    cs.cx = int(w.rect.right - w.rect.left);
    cs.cy = int(w.rect.bottom - w.rect.top);
    cs.style = LONG(style);
    cs.lpszName = title;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    LRESULT created = SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (!Find(hwnd))
        return nullptr;
    // The handler refused the window. The error is set after DestroyWindow, whose handlers could
    // overwrite it.
    if (created == -1) {
        DestroyWindow(hwnd);
        SetLastError(1400);
        return nullptr;
    }
    Window* now = Find(hwnd);
    RECT client = ClientRectOf(*now);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if ((now = Find(hwnd)) == nullptr)
        return nullptr;
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(now->rect.left, now->rect.top));
    if (!Find(hwnd))
        return nullptr;
    if (!child)
        PublishWindow(hwnd);
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL IsWindow(HWND hwnd) {
    return hwnd == DesktopHandle() || Find(hwnd) != nullptr;
}

// The window is hidden (focus and activation move on), the windows it owns
// are destroyed completely, then WM_DESTROY goes to the window and its
// children top-down (the children still exist while their parent handles
// it), then WM_NCDESTROY bottom-up, each window freed after its own.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->destroying) {
        if (!w)
            SetLastError(1400);
        return FALSE;
    }
    // Set before any message goes out, so a nested call for the same window returns FALSE.
    w->destroying = true;
    bool topLevel = IsTopLevel(*w);
    if (w->style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        WindowAreaChanged(*w);
    }
    ReleaseFocusFrom(hwnd);
    if (topLevel) {
        UnpublishWindow(hwnd);
        // Handles are gathered first because each DestroyWindow changes topLevels.
        std::vector<HWND> owned;
        for (HWND t : S().topLevels)
            if (Window* o = Find(t); o && o->owner == hwnd)
                owned.push_back(t);
        for (HWND o : owned)
            DestroyWindow(o);
    }
    // A handler may have destroyed this window's parent meanwhile, which frees this window too.
    if (!Find(hwnd))
        return TRUE;
    std::vector<HWND> subtree;
    CollectSubtree(hwnd, subtree);
    State& s = S();
    // Capture held by a descendant counts as well, and is released while the whole subtree still
    // exists.
    if (s.capture && std::find(subtree.begin(), subtree.end(), s.capture) != subtree.end())
        ReleaseCapture();
    SendDestroy(hwnd);
    SendNcDestroyAndFree(hwnd);
    return TRUE;
}
