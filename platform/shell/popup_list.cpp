/*
 * Hit testing, highlight, message handling and JSON output for popup lists. The owner keeps the
 * state in a PopupList and describes its items through the PopupItems callbacks; results go back
 * through choose and close. PopupListMessage is called from the owner's window procedure, and true
 * means the message is used up.
 */
#include "platform/shell/popup_list.h"

#include "platform/shell/chrome.h"

namespace kv::shell {

int PopupItemAt(const PopupList& list, const PopupItems& items, HWND hwnd, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int scale = CurrentMetrics().scale;
    for (int i = 0; i < list.count; ++i) {
        RECT r = items.rect(hwnd, i, scale);
        if (items.choosable(i) && PtInRect(&r, pt))
            return i;
    }
    return kNoPopupItem;
}

void PopupSetHot(PopupList& list, HWND hwnd, int index) {
    if (index != list.hot) {
        list.hot = index;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

int PopupStep(const PopupList& list, const PopupItems& items, int delta) {
    int count = list.count;
    int i = list.hot;
    for (int n = 0; n < count; ++n) {
        // With three items and a separator at 1, Down from 0 passes 1 and stops at 2; Down again
        // wraps to 0. Adding count keeps Up from 0 positive: (0 - 1 + 3) % 3 is 2. With no
        // highlight, Down starts at the first item and Up at the last.
        i = i == kNoPopupItem ? (delta > 0 ? 0 : count - 1) : (i + delta + count) % count;
        if (items.choosable(i))
            return i;
    }
    return list.hot;
}

bool PopupListMessage(PopupList& list, const PopupItems& items, HWND hwnd, UINT msg, WPARAM wParam,
                      LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        list.pressed = true;
        PopupSetHot(list, hwnd, PopupItemAt(list, items, hwnd, lParam));
        return true;
    case WM_MOUSEMOVE:
        if (list.pressed)
            PopupSetHot(list, hwnd, PopupItemAt(list, items, hwnd, lParam));
        return true;
    case WM_LBUTTONUP:
        // A release outside the items, or without a press seen here, still calls choose, with
        // kNoPopupItem.
        items.choose(list.pressed ? PopupItemAt(list, items, hwnd, lParam) : kNoPopupItem);
        return true;
    case WM_CAPTURECHANGED:
        // The close callback may release the capture and so arrive here again; it must bear a
        // nested call, as CloseInputMethodMenu does by hiding first.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            items.close();
        return true;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP: PopupSetHot(list, hwnd, PopupStep(list, items, -1)); break;
        case VK_DOWN: PopupSetHot(list, hwnd, PopupStep(list, items, 1)); break;
        case VK_RETURN: items.choose(list.hot); break;
        case VK_ESCAPE: items.close(); break;
        default: break;
        }
        return true;
    case WM_KEYUP:
    case WM_CHAR: return true;
    }
    return false;
}

std::string JsonRect(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

std::string PopupItemsJson(const PopupList& list, const PopupItems& items, HWND hwnd,
                           std::string (*fields)(int index)) {
    int scale = CurrentMetrics().scale;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    std::string json = "[";
    for (int i = 0; i < list.count; ++i) {
        if (!items.choosable(i))
            continue;
        RECT r = items.rect(hwnd, i, scale);
        OffsetRect(&r, origin.x, origin.y);
        // Separators are skipped, so the text written so far, not i, tells whether a comma is due.
        if (json.size() > 1)
            json += ",";
        json += "{" + fields(i) + ",\"hot\":" + (i == list.hot ? "1" : "0") +
                ",\"rect\":" + JsonRect(r) + "}";
    }
    return json + "]";
}

} // namespace kv::shell
