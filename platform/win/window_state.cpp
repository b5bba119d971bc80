// The process-wide state, first use of the platform, geometry and z-order.
#include "platform/win/window_state.h"

#include <algorithm>
#include <iterator>

#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/internal/window_host.h"

namespace kv::win {

namespace {

// Out of line, so that S's every later call is a test and a load.
[[gnu::noinline]] State& MadeState() {
    // Built on first use, so callers do not depend on the order in which static objects are
    // initialised.
    static State state;
    return state;
}

} // namespace

State& S() {
    static State& state = MadeState();
    return state;
}

// Remembers the last hit, so repeated look-ups of one window skip the map. Misses are not
// remembered, and null never matches the empty cache. The pointer is good only until the record is
// erased.
Window* Find(HWND hwnd) {
    State& s = S();
    if (hwnd == s.lastFound && hwnd)
        return s.lastFoundRecord;
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end())
        return nullptr;
    s.lastFound = hwnd;
    s.lastFoundRecord = it->second.get();
    return s.lastFoundRecord;
}

void ForgetWindowRecord(HWND hwnd) {
    State& s = S();
    // Whatever erases a record must clear this cache, or Find would hand out a freed pointer.
    if (s.lastFound == hwnd) {
        s.lastFound = nullptr;
        s.lastFoundRecord = nullptr;
    }
    s.windows.erase(hwnd);
}

void RegisterSystemClasses();
void RegisterDialogClass();
void RegisterMessageBoxClasses();

void EnsurePlatform() {
    State& s = S();
    if (s.platformRegistered)
        return;
    s.platformRegistered = true; // before the hooks: they register classes
    kv::gdi::PrepareForLowMemory();
    RegisterDialogClass();
    RegisterMessageBoxClasses();
    RegisterSystemClasses();
}

// Ignores case for the letters a to z only, so "Edit" equals "EDIT" but accented letters must
// match exactly. b must not be null.
bool SameClassName(const std::u16string& a, LPCWSTR b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        WCHAR x = a[i], y = b[i];
        if (y == 0)
            return false;
        if (x >= 'a' && x <= 'z')
            x = WCHAR(x - 32);
        if (y >= 'a' && y <= 'z')
            y = WCHAR(y - 32);
        if (x != y)
            return false;
    }
    // Rejects a longer b: for "EDIT" against "EDITX", b[4] is X, not the terminator.
    return b[i] == 0;
}

bool IsTopLevel(const Window& w) {
    return w.parent == nullptr;
}

// Gives null when hwnd or one of its ancestors has no record.
HWND TopLevelOf(HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && w->parent)
        w = Find(w->parent);
    return w ? w->handle : nullptr;
}

// Width on one side. WS_BORDER and WS_DLGFRAME together still add 1, so the result is at most 3.
int FrameWidth(const Window& w) {
    int width = 0;
    if (w.style & (WS_BORDER | WS_DLGFRAME))
        width += 1;
    if (w.exStyle & WS_EX_CLIENTEDGE)
        width += 2;
    return width;
}

POINT ClientOrigin(const Window& w) {
    RECT r = ScreenRect(w);
    int f = FrameWidth(w);
    return POINT{r.left + f, r.top + f};
}

// Works up the tree, as ClientOrigin calls back here for the parent. A child at left 5 in a
// top-level window at left 10 with a frame of 1 lands at 16.
RECT ScreenRect(const Window& w) {
    RECT r = w.rect;
    if (w.parent) {
        if (Window* p = Find(w.parent)) {
            POINT o = ClientOrigin(*p);
            r.left += o.x;
            r.right += o.x;
            r.top += o.y;
            r.bottom += o.y;
        }
    }
    return r;
}

// Starts at 0, 0, so right and bottom double as the client size. A 100 by 50 window with a frame
// of 3 gives 94 by 44; one smaller than its frame gives 0.
RECT ClientRectOf(const Window& w) {
    int f = FrameWidth(w);
    LONG width = std::max<LONG>(0, w.rect.right - w.rect.left - 2 * f);
    LONG height = std::max<LONG>(0, w.rect.bottom - w.rect.top - 2 * f);
    return RECT{0, 0, width, height};
}

// Returns the live list, topmost first, so changes made through it alter the z-order.
std::vector<HWND>& SiblingsOf(const Window& w) {
    if (w.parent)
        if (Window* p = Find(w.parent))
            return p->children;
    return S().topLevels;
}

static bool IsTopmost(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->exStyle & WS_EX_TOPMOST);
}

// Index at which a window goes when raised to the top of its band: topmost
// windows above everything, others just below the topmost ones.
static size_t TopOfBand(const std::vector<HWND>& list, bool topmost) {
    if (topmost)
        return 0;
    // With two topmost windows in front of others the index is 2, just behind them.
    size_t i = 0;
    while (i < list.size() && IsTopmost(list[i]))
        ++i;
    return i;
}

// The record must already be stored, because IsTopmost reads its style. Duplicates are not checked
// for; RaiseOne erases the old entry first.
void InsertTopLevel(HWND hwnd) {
    auto& list = S().topLevels;
    list.insert(list.begin() + long(TopOfBand(list, IsTopmost(hwnd))), hwnd);
}

static void OwnedBy(HWND owner, std::vector<HWND>& out) {
    // Bottom-up order of the current z-order, so that raising them in turn
    // keeps their relative order.
    auto& list = S().topLevels;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window* w = Find(*it);
        if (w && w->owner == owner)
            out.push_back(*it);
    }
}

static void RaiseOne(HWND hwnd) {
    auto& list = S().topLevels;
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end())
        return;
    list.erase(it);
    InsertTopLevel(hwnd);
}

void BringToTop(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    if (!IsTopLevel(*w)) {
        // Children have no topmost band: the front of the list is simply the top.
        auto& siblings = SiblingsOf(*w);
        auto it = std::find(siblings.begin(), siblings.end(), hwnd);
        if (it != siblings.end()) {
            siblings.erase(it);
            siblings.insert(siblings.begin(), hwnd);
        }
        WindowAreaChanged(*w);
        return;
    }
    RaiseOne(hwnd);
    WindowAreaChanged(*w);
    std::vector<HWND> owned;
    // Gathered before any is raised, as raising reorders the list being read. Each one lands above
    // the owner, and the recursion carries along windows that they own in turn.
    OwnedBy(hwnd, owned);
    for (HWND o : owned)
        BringToTop(o);
}

// Uses the current rectangle, so a caller that moves a window must damage the old area itself, as
// SetWindowPos does.
void WindowAreaChanged(const Window& w) {
    kv::gdi::DamageScreen(ScreenRect(w));
}

} // namespace kv::win

namespace kv::win {

void ResetWindowSystem() {
    State& s = S();
    while (!s.topLevels.empty()) {
        HWND t = s.topLevels.front();
        // Fails for a window without a record or already being destroyed; dropping the entry by
        // hand keeps the loop from running forever.
        if (!DestroyWindow(t)) {
            s.topLevels.erase(s.topLevels.begin());
            ForgetWindowRecord(t);
        }
    }
    // Clears records that are in no top-level tree any more, such as children of a window dropped
    // above. The look-up cache has to go with them.
    s.windows.clear();
    s.lastFound = nullptr;
    s.lastFoundRecord = nullptr;
    s.posted.clear();
    s.input.clear();
    s.timers.clear();
    s.quitPosted = false;
    s.quitCode = 0;
    s.broadcasts.clear();
    s.messageBoxes.clear();
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
    s.cursor = nullptr;
    s.focus = s.active = s.capture = s.stylusTarget = nullptr;
    // platformRegistered and nextHandle are not reset here, so the classes are not registered a
    // second time and handle numbering continues.
    s.host = HostLoop{};
    s.hostSet = false;
    s.menuBarFailure = false;
}

} // namespace kv::win
