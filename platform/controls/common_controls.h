// Helpers shared by the list view, header, tab control and combo box.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/controls/control.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/gdi.h"
#include "win32/window.h"

namespace kv::controls {

// Window procedures of the common controls (commctrl.h).
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Fills hdr's sender fields and sends WM_NOTIFY to the parent of from.
LRESULT NotifyParent(HWND from, UINT code, NMHDR* hdr);

// The font a control draws with: the one set by WM_SETFONT, else the GUI font.
HFONT ControlFont(HFONT set);
// Height of text in the font (GetTextMetrics), at least 1.
int TextHeight(HDC dc);
int TextWidth(HDC dc, const std::u16string& text);

// Copies at most capacity-1 units of text into out and terminates it;
// returns the units copied (0 when out is null or capacity is not positive).
int CopyBounded(LPWSTR out, int capacity, std::u16string_view text);
// The text s points at; empty for null.
std::u16string TextOf(LPCWSTR s);
// Whether text begins with prefix, ignoring case as lstrcmpiW does.
bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix);

// How a cell shows a text longer than its room: ending in "…" (list views,
// headers, tabs), or cut at the edge (list boxes, a combo box and its list,
// as the device's).
enum class Overflow { Ellipsis, Clip };
// Draws text in r, vertically centred, clipped, with the DT_* alignment.
void DrawCellText(HDC dc, const std::u16string& text, RECT r, UINT align,
                  Overflow overflow = Overflow::Ellipsis);
// A small filled triangle pointing the way given (VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT).
void DrawArrow(HDC dc, const RECT& r, int direction, COLORREF color);

// A scroll bar as the device draws it, the same in every control: flat
// arrow buttons and thumb, grey in a one-pixel frame, on a light track.
struct ScrollBarLook {
    RECT back{}, track{}, forward{}, thumb{};
    bool vertical = true;
    bool canScroll = false; // draws the thumb; the arrows grey otherwise
};
void DrawFlatScrollBar(HDC dc, const ScrollBarLook& bar);
constexpr COLORREF kScrollTrackColor = RGB(236, 236, 236);

} // namespace kv::controls
