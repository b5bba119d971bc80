// Calls between the platform's parts that are not Win32 functions. Each is
// weak: a caller tests it for null, so a part can be built and tested
// before the part that implements the call exists. A weak call does not make
// the linker take its definition out of a static library: the top
// CMakeLists.txt names each of them for every program (kv_hook_symbols), and
// tests/app checks that the program gets them all.
#pragma once

#include "win32/types.h"

#define KV_WEAK __attribute__((weak))

namespace kv::controls {
// Register the window classes of platform/controls (global classes).
void RegisterBasicControls() KV_WEAK;  // BUTTON, STATIC, EDIT, msctls_updown32
void RegisterCommonControls() KV_WEAK; // SysListView32, SysHeader32, SysTabControl32, COMBOBOX
} // namespace kv::controls

namespace kv::shell {
// Registers the shell's own windows (navigation bar, menu bar, input panel).
void RegisterShellWindows() KV_WEAK;
// The active top-level window changed, or its title did.
void ActiveWindowChanged(HWND active) KV_WEAK;
// A window is being destroyed (the shell drops its menu bar and done state).
void WindowDestroyed(HWND hwnd) KV_WEAK;
// Whether hwnd was initialised with the done button (SHIDIF_DONEBUTTON).
bool HasDoneButton(HWND hwnd) KV_WEAK;
// Whether the input panel is up.
bool InputPanelUp() KV_WEAK;
// The cursor changed (SetCursor): the shell shows or hides its wait
// indicator. Called by the window system.
void CursorChanged() KV_WEAK;
} // namespace kv::shell

namespace kv::win {
// Whether the wait cursor is set (SetCursor with LoadCursorW(IDC_WAIT)); the
// composed screen shows it.
bool WaitCursorShown() KV_WEAK;
} // namespace kv::win

namespace kv::gdi {
// Implemented by GDI (see gdi_bridge.h), called by the window system.
void ForgetWindow(HWND hwnd) KV_WEAK;
void MarkScreenChanged() KV_WEAK;
} // namespace kv::gdi
