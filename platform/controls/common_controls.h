// Helpers shared by the list view, header, tab control and combo box.
#pragma once

#include <string>
#include <unordered_map>

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/gdi.h"
#include "win32/window.h"

namespace kv::controls {

// Window procedures of the classes RegisterCommonControls registers.
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Class of a combo box's drop-down list.
#define KV_COMBOLISTW u"ComboLBox"

// The records of one control class by window. A record outlives its window
// while a message of it is still being handled (a notification may destroy
// the control): WM_NCDESTROY marks it, the last ControlCall frees it.
template <class Record> struct ControlTable {
    std::unordered_map<HWND, Record*> records;
    // The record found last, for runs of messages to one control.
    mutable HWND lastHwnd = nullptr;
    mutable Record* lastRecord = nullptr;
    Record* Find(HWND hwnd) const {
        if (hwnd == lastHwnd && hwnd != nullptr) {
            return lastRecord;
        }
        auto it = records.find(hwnd);
        if (it == records.end()) {
            return nullptr;
        }
        lastHwnd = hwnd;
        lastRecord = it->second;
        return lastRecord;
    }
    void Add(HWND hwnd, Record* record) {
        records[hwnd] = record;
        lastHwnd = hwnd;
        lastRecord = record;
    }
    void Retire(HWND hwnd) {
        if (hwnd == lastHwnd) {
            lastHwnd = nullptr;
            lastRecord = nullptr;
        }
        auto it = records.find(hwnd);
        if (it != records.end()) {
            it->second->destroyed = true;
            records.erase(it);
        }
    }
};

// Holds a record for the length of one message.
template <class Record> struct ControlCall {
    Record* record;
    explicit ControlCall(Record* r) : record(r) { ++record->depth; }
    ~ControlCall() {
        if (--record->depth == 0 && record->destroyed) {
            delete record;
        }
    }
    ControlCall(const ControlCall&) = delete;
    ControlCall& operator=(const ControlCall&) = delete;
};

// Dots per inch of the screen (96 when nothing tells otherwise).
int ScreenDpi();
// A length given for 96 dpi, at dpi.
inline int Scaled(int px96, int dpi) {
    return px96 * dpi / 96;
}

// Fills hdr's sender fields and sends WM_NOTIFY to the parent of from.
LRESULT NotifyParent(HWND from, UINT code, NMHDR* hdr);
// Sends WM_COMMAND (id of from, code) to the parent of from.
void CommandParent(HWND from, UINT code);

// The font a control draws with: the one set by WM_SETFONT, else the GUI font.
HFONT ControlFont(HFONT set);
// Height of text in the font (GetTextMetrics), at least 1.
int TextHeight(HDC dc);
int TextWidth(HDC dc, const std::u16string& text);

// Copies at most capacity-1 units of text into out and terminates it;
// returns the units copied (0 when out is null or capacity is not positive).
int CopyBounded(LPWSTR out, int capacity, const std::u16string& text);
// The text s points at; empty for null.
std::u16string TextOf(LPCWSTR s);
// Whether text begins with prefix, ignoring case as lstrcmpiW does.
bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix);

// Draws text in r, vertically centred, clipped, with the DT_* alignment.
void DrawCellText(HDC dc, const std::u16string& text, RECT r, UINT align);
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
