// What the front ends and tests ask of the window system beyond Win32.
#pragma once

#include <string>

#include "win32/window.h"

namespace kv::win {

// JSON of the whole state: {"screen", "active", "focus", "windows": the
// top-level windows, topmost first, each with "handle", "class", "id",
// "text", "style", "exStyle", "rect" (screen pixels), "visible", "enabled",
// "focused", "active", "owner" (top-level only), "checked" (buttons), the
// fields its window procedure adds through WM_KV_DUMP and "children" (in
// z-order, topmost first); "messageBox": the innermost open message box
// {"handle", "caption", "text", "type"} or null; "broadcasts": every
// broadcast so far [{"message", "wParam", "lParam"}]; "frontRequests": the
// front requests of other programs taken up so far; "waitCursor";
// "ctrlDown"}.
std::string DumpWindowTree();
// The innermost open message box, or nullptr.
HWND OpenMessageBox();
// Called with a message box's caption and text when MessageBoxW cannot make
// its window (it still returns 0 with the last error set), so that the
// message reaches the user some other way; none until the host sets one.
using UnshownMessageBoxReporter = void (*)(LPCWSTR caption, LPCWSTR text);
void SetUnshownMessageBoxReporter(UnshownMessageBoxReporter report);
// Whether the wait cursor (IDC_WAIT) is set.
bool WaitCursorShown();
// Ends the process at once with code, from anywhere inside the program
// (stdio flushed; no exit handlers, no leak report of the windows still
// open). What it held on the device (its windows' names, its claim) the
// kernel lets go with the process.
[[noreturn]] void EndProgram(int code);
// Broadcasts sent by other programs of the device and handled here so far,
// and a take-up of those waiting now (done whenever the message loop waits).
int ForeignBroadcastsHandled();
void TakeForeignBroadcasts();
// Front requests of other programs of the device taken up so far.
int ForeignFrontRequestsTaken();
// The process of a window: this one's for its own windows, another
// program's for one FindWindowW found there; 0 for no window.
long WindowProcessId(HWND hwnd);
// Makes this process a claimant of className on the mounted device: its
// FindWindowW for that class (no title) binds the class's claim name on the
// device, and finds no window only when the name is then its own, which it
// keeps until it ends (or dies). When another live program of this user (or
// root) holds it, FindWindowW returns that program's window of the class,
// even one not created yet (SetForegroundWindow brings it to the front once
// it exists). A name held by another user's process is said on stderr, and
// the program goes on without the claim.
void ClaimClassOnFind(LPCWSTR className);
// Whether a FindWindowW of this process found the claimed class held by
// another process.
bool ClaimRefused();
// For tests: destroys every window and forgets the queue, timers, input,
// key state, broadcasts and the host loop. Classes stay registered.
void ResetWindowSystem();

} // namespace kv::win
