// The basic controls: button family, static, edit box, up-down control.
// Each is one window procedure over the public API with its state in one
// record, found through the window's extra bytes.
#pragma once

#include <string>

#include "platform/controls/control.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/gdi.h"
#include "win32/window.h"

namespace kv::controls {

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Class of a combo box's drop-down list.
#define KV_COMBOLISTW u"ComboLBox"

// Lengths given at 96 dpi, on this screen.
int Px(int length96);

// A paint context: BeginPaint with the control's font selected and the
// colours the parent chooses (WM_CTLCOLOR*), restored by Done().
struct ControlPaint {
    HWND hwnd = nullptr;
    PAINTSTRUCT ps{};
    HDC dc = nullptr;
    HGDIOBJ oldFont = nullptr;
    HBRUSH background = nullptr;
    RECT client{};
};
void BeginControlPaint(ControlPaint& p, HWND hwnd, HFONT font, UINT ctlColorMessage);
void EndControlPaint(ControlPaint& p);

// The colour of text in a control that may be disabled.
COLORREF TextColorFor(HWND hwnd);
// Sends WM_COMMAND (id, code) from a control to its parent.
void NotifyCommand(HWND from, UINT code);
// Text of a window as the window system keeps it.
std::u16string WindowText(HWND hwnd);
// Whether hwnd has the class name (compared ignoring case).
bool HasClass(HWND hwnd, LPCWSTR className);

} // namespace kv::controls
