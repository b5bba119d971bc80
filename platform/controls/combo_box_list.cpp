// The combo box's drop-down list: a topmost popup above every other window
// that holds the stylus, and so the keys, while open. A tap on an item
// selects it and closes the list; a tap outside closes it unchanged; longer
// lists scroll. Up and Down move the highlight, Enter chooses it, Escape
// closes the list unchanged; other keys go on to the combo's field.
#include "platform/controls/combo_box.h"

#include <unordered_map>

namespace kv::controls {

namespace {

// Opens, draws and drives the popup window that shows a combo box's items. Its state lives in the
// combo's own ComboBox record; popupOwners leads from the popup's handle back to the combo, so
// ComboListProc can find that record and hand the message to HandleMessage. OpenDropDown creates
// the popup and takes the capture, after which taps inside and outside arrive here and lead to
// SetHotItem, ScrollList or CloseDropDown. Painting, hit-testing and scrolling each call LayoutOf
// afresh, so they agree on where the rows are. CloseDropDown detaches the popup from the record
// before destroying it, so that messages sent meanwhile cannot close the list twice.
std::unordered_map<HWND, HWND> popupOwners; // popup -> combo

// The popup's geometry in its client coordinates: inner is the area of the rows, without the frame
// and without the scroll bar.
struct PopupLayout {
    RECT inner{};
    int itemHeight = 1;
    int visible = 1;
    bool hasBar = false;
    ScrollBar bar;
};

PopupLayout LayoutOf(const ComboBox& cb) {
    PopupLayout layout;
    RECT client{};
    GetClientRect(cb.popup, &client);
    layout.inner = client;
    // Leaves out the one-pixel frame Paint draws; OpenDropDown adds the same two pixels to the
    // height.
    InflateRect(&layout.inner, -1, -1);
    layout.itemHeight = ComboItemHeight(cb);
    // Whole rows only: an inner height of 65 with rows of 13 gives 5.
    layout.visible = (layout.inner.bottom - layout.inner.top) / layout.itemHeight;
    if (layout.visible < 1) {
        layout.visible = 1;
    }
    int count = static_cast<int>(cb.items.size());
    layout.hasBar = count > layout.visible;
    if (layout.hasBar) {
        int width = GetSystemMetrics(SM_CXVSCROLL);
        if (width <= 0) {
            width = Scaled(13, ScreenDpi());
        }
        layout.bar.vertical = true;
        layout.bar.rect = {layout.inner.right - width, layout.inner.top, layout.inner.right,
                           layout.inner.bottom};
        layout.bar.total = count;
        layout.bar.page = layout.visible;
        layout.bar.pos = cb.popupTop;
        // Narrowed last, because the bar's rectangle is measured from the full right edge.
        layout.inner.right -= width;
    }
    return layout;
}

// Gives -1 on the frame, the bar and the blank space below the last item. With popupTop 4, rows of
// 13 and inner.top 1, a tap at y 30 gives 4 + 29 / 13 = 6.
int ItemAt(const ComboBox& cb, const PopupLayout& layout, POINT pt) {
    if (!PtInRect(&layout.inner, pt)) {
        return -1;
    }
    int index = cb.popupTop + (pt.y - layout.inner.top) / layout.itemHeight;
    return index < static_cast<int>(cb.items.size()) ? index : -1;
}

void ScrollList(ComboBox& cb, int top) {
    int limit = static_cast<int>(cb.items.size()) - LayoutOf(cb).visible;
    if (top > limit) {
        top = limit;
    }
    // Must follow the upper bound, which is negative for a short list: 3 items with 5 visible rows
    // give -2, raised here to 0.
    if (top < 0) {
        top = 0;
    }
    if (top != cb.popupTop) {
        cb.popupTop = top;
        InvalidateRect(cb.popup, nullptr, FALSE);
    }
}

void Paint(ComboBox& cb) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(cb.popup, &ps);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(cb.popup, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    PopupLayout layout = LayoutOf(cb);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(cb.font));
    SetBkMode(dc, TRANSPARENT);
    int pad = Scaled(2, ScreenDpi());
    for (int index = cb.popupTop; index < static_cast<int>(cb.items.size()); ++index) {
        RECT row{layout.inner.left, layout.inner.top + (index - cb.popupTop) * layout.itemHeight,
                 layout.inner.right, 0};
        if (row.top >= layout.inner.bottom) {
            break;
        }
        row.bottom = row.top + layout.itemHeight;
        // Cuts a last row that only partly fits, so it does not paint over the frame.
        IntersectRect(&row, &row, &layout.inner);
        bool hot = index == cb.hot;
        if (hot) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{row.left + pad, row.top, row.right - pad, row.bottom};
        DrawCellText(dc, cb.items[static_cast<size_t>(index)].text, text, DT_LEFT, Overflow::Clip);
    }
    if (layout.hasBar) {
        DrawScrollBar(dc, layout.bar);
    }
    SelectObject(dc, oldFont);
    EndPaint(cb.popup, &ps);
}

LRESULT HandleMessage(ComboBox& cb, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_PAINT: Paint(cb); return 0;
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
        RECT client;
        GetClientRect(hwnd, &client);
        // The capture brings taps from outside the popup here too; their coordinates may be
        // negative.
        if (!PtInRect(&client, pt)) {
            CloseDropDown(cb, false, -1);
            return 0;
        }
        PopupLayout layout = LayoutOf(cb);
        if (layout.hasBar && PtInRect(&layout.bar.rect, pt)) {
            cb.popupScrolling = true;
            ScrollList(cb, ScrollPress(cb.drag, layout.bar, pt, 1));
            return 0;
        }
        // Set even when the press hits no item, so the stylus can slide onto one and choose it on
        // release.
        cb.popupPressed = true;
        int index = ItemAt(cb, layout, pt);
        if (index >= 0) {
            SetHotItem(cb, index);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        PopupLayout layout = LayoutOf(cb);
        if (cb.popupScrolling) {
            if (layout.hasBar) {
                ScrollList(cb, ScrollMove(cb.drag, layout.bar, pt));
            }
        } else if (cb.popupPressed) {
            int index = ItemAt(cb, layout, pt);
            if (index >= 0 && index != cb.hot) {
                SetHotItem(cb, index);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (cb.popupScrolling) {
            cb.popupScrolling = false;
            return 0;
        }
        if (!cb.popupPressed) {
            return 0; // the release of the tap that opened the list
        }
        cb.popupPressed = false;
        // A release away from the items gives -1 and leaves the list open.
        int index = ItemAt(cb, LayoutOf(cb), pt);
        if (index >= 0) {
            CloseDropDown(cb, true, index);
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // The keys the open list owns work it through its combo, as they do
        // when they reach the combo (or its edit field) with the focus.
        SendMessageW(cb.edit ? cb.edit : cb.hwnd, msg, wParam, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, or it was released. While CloseDropDown runs, cb.popup
        // is already null, so its own ReleaseCapture does not come back in here.
        if (reinterpret_cast<HWND>(lParam) != hwnd && cb.popup == hwnd) {
            CloseDropDown(cb, false, -1);
        }
        return 0;
    default: return NotHandled(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Null until OpenDropDown has registered the popup, so messages sent during its creation get
// default processing.
ComboBox* ComboOfPopup(HWND popup) {
    auto it = popupOwners.find(popup);
    if (it == popupOwners.end()) {
        return nullptr;
    }
    return FindCombo(it->second);
}

void SetHotItem(ComboBox& cb, int index) {
    if (!cb.popup || index < 0 || index >= static_cast<int>(cb.items.size())) {
        return;
    }
    cb.hot = index;
    PopupLayout layout = LayoutOf(cb);
    if (index < cb.popupTop) {
        ScrollList(cb, index);
    } else if (index >= cb.popupTop + layout.visible) {
        // Scrolls just far enough to make the item the last full row: index 7 with 5 visible rows
        // gives a top of 3.
        ScrollList(cb, index - layout.visible + 1);
    }
    InvalidateRect(cb.popup, nullptr, FALSE);
}

// The entry the list opens on: with an edit field the item its text names
// (as CB_FINDSTRINGEXACT finds it), else the selection.
static int CurrentEntry(const ComboBox& cb) {
    if (cb.edit) {
        // Equal lengths and a matching prefix together mean the whole text is equal. At most 255
        // units of the field are read, and without a match the selection is used.
        WCHAR text[256] = {};
        GetWindowTextW(cb.edit, text, 256);
        std::u16string typed = TextOf(text);
        for (size_t i = 0; i < cb.items.size(); ++i)
            if (cb.items[i].text.size() == typed.size() &&
                StartsWithNoCase(cb.items[i].text, typed))
                return static_cast<int>(i);
    }
    return cb.selected;
}

void OpenDropDown(ComboBox& cb) {
    if (cb.popup) {
        return;
    }
    NotifyCommand(cb.hwnd, CBN_DROPDOWN);
    // The notice may have destroyed the combo or opened the list. Items are counted after it, so a
    // parent may fill the list in response.
    if (cb.destroyed || cb.popup) {
        return;
    }
    int itemHeight = ComboItemHeight(cb);
    int count = static_cast<int>(cb.items.size());
    int room = cb.droppedHeight - cb.fieldHeight;
    if (room < itemHeight + 2) {
        room = itemHeight + 2;
    }
    // Whole items only: as many as the room holds, at least one.
    int shown = (room - 2) / itemHeight;
    int wanted = count > 0 ? count : 1;
    // With droppedHeight 150, fieldHeight 20 and rows of 13, room is 130 and shown is 9; 4 items
    // then give 4 * 13 + 2 = 54.
    int height = (wanted < shown ? wanted : shown) * itemHeight + 2;
    RECT field;
    GetWindowRect(cb.hwnd, &field);
    int x = field.left;
    int y = field.bottom;
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Opens above the field when the list would pass the bottom of the screen and fits above; if
    // it fits neither way it stays below.
    if (screenHeight > 0 && y + height > screenHeight && field.top - height >= 0) {
        y = field.top - height;
    }
    HWND popup =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, KV_COMBOLISTW, nullptr, WS_POPUP, x, y,
                        field.right - field.left, height, cb.hwnd, nullptr, nullptr, nullptr);
    if (!popup) {
        return;
    }
    popupOwners[popup] = cb.hwnd;
    // Set before SetHotItem, which does nothing without a popup.
    cb.popup = popup;
    cb.popupTop = 0;
    cb.popupPressed = false;
    cb.popupScrolling = false;
    cb.hot = -1;
    SetHotItem(cb, CurrentEntry(cb));
    // Shown once the highlight and scroll position are in place, and without activation, so the
    // focus stays where it was.
    SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetCapture(popup);
    InvalidateRect(cb.hwnd, nullptr, FALSE);
}

void CloseDropDown(ComboBox& cb, bool commit, int index) {
    HWND popup = cb.popup;
    if (!popup) {
        return;
    }
    cb.popup = nullptr;
    popupOwners.erase(popup);
    if (GetCapture() == popup) {
        ReleaseCapture();
    }
    DestroyWindow(popup);
    InvalidateRect(cb.hwnd, nullptr, FALSE);
    if (commit && index >= 0 && index < static_cast<int>(cb.items.size())) {
        SetComboSelection(cb, index);
        if (cb.edit) {
            SendMessageW(cb.edit, EM_SETSEL, 0, -1); // the choice selected, as typed over
        }
        NotifyCommand(cb.hwnd, CBN_SELCHANGE);
        // The record can still be read here after the window is gone because a ControlCall holds
        // it; no further notice is sent.
        if (cb.destroyed) {
            return;
        }
    }
    NotifyCommand(cb.hwnd, CBN_CLOSEUP);
}

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboBox* cb = ComboOfPopup(hwnd);
    if (!cb) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // Holds the combo's record, not one of the popup's own, since a choice made here may lead the
    // parent to destroy the combo.
    ControlCall<ComboBox> call(cb);
    return HandleMessage(*cb, hwnd, msg, wParam, lParam);
}

} // namespace kv::controls
