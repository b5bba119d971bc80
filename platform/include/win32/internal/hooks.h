// Calls between the platform's parts that are not Win32 functions.
#pragma once

#include "win32/types.h"

namespace kv::controls {
// Registers the window classes of platform/controls (global classes):
// BUTTON, STATIC, EDIT, msctls_updown32, SysListView32, SysHeader32,
// SysTabControl32, COMBOBOX and the combo box's list.
void RegisterControls();
} // namespace kv::controls

namespace kv::win {
// What the window system calls the parts above it through, as a window
// system calls its display driver: the platform's assembly
// (platform/drivers.cpp) hands these in as the program loads. A call not
// handed in does nothing.
struct ShellDriver {
    void (*activeWindowChanged)(HWND active) = nullptr; // or its title changed
    void (*windowDestroyed)(HWND hwnd) = nullptr;
    void (*cursorChanged)() = nullptr; // SetCursor changed the cursor
};
void SetShellDriver(const ShellDriver& driver);
// Registers global classes of the parts above the window system at its
// first use (before the first window), or now when that has passed.
void AddSystemClasses(void (*registerClasses)());
} // namespace kv::win

namespace kv::shell {
// Registers the shell's own windows (navigation bar, menu bar, input panel).
void RegisterShellWindows();
// The active top-level window changed, or its title did.
void ActiveWindowChanged(HWND active);
// A window is being destroyed (the shell drops its menu bar and done state).
void WindowDestroyed(HWND hwnd);
// Whether hwnd was initialised with the done button (SHIDIF_DONEBUTTON).
bool HasDoneButton(HWND hwnd);
// Whether the input panel is up.
bool InputPanelUp();
// The cursor changed (SetCursor): the shell shows or hides its wait
// indicator. Called by the window system.
void CursorChanged();
} // namespace kv::shell

namespace kv::win {
// A timer of the system's own (the shell's clock): WM_TIMER id to hwnd every
// elapseMs like SetTimer's, but nothing waits for it. It is delivered when
// due while the program runs; a program that waits only for background
// timers waits for nothing (the headless script runs out, exit 3). KillTimer
// ends it. False when hwnd is not a window.
bool SetBackgroundTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
// Whether the wait cursor is set (SetCursor with LoadCursorW(IDC_WAIT)); the
// composed screen shows it.
bool WaitCursorShown();
// The shown windows over area in composition order: from the top-level
// window first up to the topmost, each followed by its children bottom to
// top. visit gets each window's screen rectangle and the part of it that
// shows within area and its parents' client areas (never empty).
using ShownWindowVisitor = void (*)(void* context, HWND hwnd, const RECT& rect, const RECT& shown);
void VisitShownWindows(HWND first, const RECT& area, ShownWindowVisitor visit, void* context);
} // namespace kv::win

namespace kv::gdi {
// Implemented by GDI (see gdi_bridge.h), called by the window system.
void ForgetWindow(HWND hwnd);
void DamageScreen(const RECT& area);
} // namespace kv::gdi
