// The window system's process-wide state: one record per window, the class
// table, the message queue, timers, focus and activation. Internal to
// platform/win.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/internal/host_loop.h"
#include "win32/internal/program_messages.h"
#include "win32/window.h"

namespace kv::win {

struct ClassRecord {
    std::u16string name;
    WNDCLASSW info{}; // lpszClassName and lpszMenuName are not kept
    WORD atom = 0;
    bool global = false;
};

struct DialogState {
    DLGPROC proc = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR user = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
    bool ownsFont = false;
    int defaultId = 0; // set by DM_SETDEFID; 0 when none was set
    HWND savedFocus = nullptr;
    HWND disabledOwner = nullptr; // the owner a modal loop disabled
    int baseX = 0, baseY = 0;     // dialog base units in pixels
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<ClassRecord> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // children only
    HWND owner = nullptr;  // top-level windows only
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::u16string text;
    RECT rect{};                // in the parent's client area, or on the screen
    std::vector<HWND> children; // z-order, topmost first
    std::vector<unsigned char> extra;
    std::unique_ptr<DialogState> dialog;
    // Painting.
    bool hasUpdate = false;
    RECT update{}; // client coordinates
    bool erase = false;
    bool frameDirty = false;
    uint32_t invalidations = 0;
    bool destroying = false;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    uint32_t due = 0;
    TIMERPROC proc = nullptr;
    bool background = false; // SetBackgroundTimer: nothing waits for it
};

enum class InputKind { StylusDown, StylusMove, StylusUp, Key, Char };
struct InputEvent {
    InputKind kind;
    int x = 0, y = 0;
    UINT vk = 0;
    bool down = false;
    WCHAR ch = 0;
    bool updatesKeyState = true;
};

struct MessageBoxRecord {
    HWND hwnd = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
};

struct BroadcastRecord {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct State {
    // Records leave only through ForgetWindowRecord (or all of them at a
    // reset), which also drops the last one found.
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    // The record Find gave last (a message loop sends to one window many
    // times over). Handles are never given twice.
    HWND lastFound = nullptr;
    Window* lastFoundRecord = nullptr;
    std::vector<HWND> topLevels; // z-order, topmost first
    std::vector<std::shared_ptr<ClassRecord>> classes;
    WORD nextAtom = 0xC000;
    uintptr_t nextHandle = 0x10010;

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND stylusTarget = nullptr; // the window that got the last stylus down
    bool restoringFocus = false; // activation by SetFocus keeps the asked focus

    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    bool quitPosted = false;
    int quitCode = 0;

    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;

    HostLoop host;
    bool hostSet = false;

    int screenWidth = 480, screenHeight = 640, dpi = 192;
    bool platformRegistered = false;

    bool keyDown[256] = {};
    HCURSOR cursor = nullptr;

    std::vector<BroadcastRecord> broadcasts;
    bool broadcastIsPosted = false;             // the broadcast being forwarded is posted
    std::vector<MessageBoxRecord> messageBoxes; // open ones, innermost last
    bool menuBarFailure = false;
};

State& S();
Window* Find(HWND hwnd);
// Drops hwnd's record (and Find's memory of it).
void ForgetWindowRecord(HWND hwnd);
// Registers the platform's own classes and calls the other parts' hooks, once.
void EnsurePlatform();
// The desktop window's handle: no record of its own, the screen's rectangle.
inline HWND DesktopHandle() {
    return reinterpret_cast<HWND>(uintptr_t(0x10000));
}
// The shell's callbacks (hooks.h), when it handed them in.
void ShellActiveWindowChanged(HWND active);
void ShellWindowDestroyed(HWND hwnd);
void ShellCursorChanged();

// Geometry helpers.
bool IsTopLevel(const Window& w);
HWND TopLevelOf(HWND hwnd);
// Width of the non-client frame on each side.
int FrameWidth(const Window& w);
RECT ScreenRect(const Window& w);    // window rectangle on the screen
POINT ClientOrigin(const Window& w); // the client's top left on the screen
RECT ClientRectOf(const Window& w);  // 0,0 based
std::vector<HWND>& SiblingsOf(const Window& w);

// Z-order.
void InsertTopLevel(HWND hwnd);
void BringToTop(HWND hwnd); // with its owned windows, for top-level windows

// Focus and activation.
void Activate(HWND hwnd, WORD how);
void ActivateNext(HWND leaving);
bool CanActivate(const Window& w);

// Painting.
void InvalidateWhole(HWND hwnd, bool erase);
// The screen may show something else within the window's rectangle (it was
// shown, hidden, raised, lowered or restyled); its subtree draws only there.
void WindowAreaChanged(const Window& w);
void PaintNow(HWND hwnd); // sends WM_PAINT when an update is pending

// Queue.
uint32_t Now();
void PurgeMessagesFor(HWND hwnd);
void KillTimersOf(HWND hwnd);

// Dialog base units and the dialog class proc.
LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
extern const WCHAR kDialogClassName[];
// The modal loop of a dialog or message box: runs until EndDialog, the
// window's end or WM_QUIT (which it posts again), then destroys the window.
INT_PTR RunModal(HWND dialog);
HWND FirstTabStop(HWND dialog);
// The dialog manager giving a control the focus: an edit box gets it with
// its whole text selected, as typing then replaces it.
void GiveDialogFocus(HWND control);
// A font for dialogs: the face and size in points at the screen's dpi.
HFONT CreateDialogFont(const std::u16string& face, int pointSize, int weight, bool italic);
void MeasureBaseUnits(HFONT font, int* baseX, int* baseY);

// Live windows seen by other programs on the same device (live_windows.cpp).
void PublishWindow(HWND hwnd);
void UnpublishWindow(HWND hwnd);
HWND FindForeignWindow(LPCWSTR className, LPCWSTR title);
bool IsForeignWindow(HWND hwnd);
bool BringForeignToFront(HWND hwnd);
// Takes up what other programs sent (front requests, broadcasts); done
// whenever the message loop waits.
void PollForeignRequests();
// Broadcasts between the programs of the device (foreign_broadcasts.cpp):
// sends one on, and takes one that came from process `from` (false when
// it may not cross).
void SendForeignBroadcast(UINT msg, WPARAM wParam);
bool TakeForeignBroadcast(const ProgramMessage& m, long from);

// Case-insensitive comparison of class names (ASCII folding, as Windows
// compares class names).
bool SameClassName(const std::u16string& a, LPCWSTR b);

} // namespace kv::win
