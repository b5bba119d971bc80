// Operations on a dialog's controls by id.
#include <string>

#include "platform/win/window_state.h"
#include "win32/controls.h"
#include "win32/crt.h"

using namespace kv::win;

// Reads and changes a dialog's controls by id, finding each with GetDlgItem and passing the work
// to its window text or messages. A missing control gives FALSE or 0, except that CheckRadioButton
// skips missing ids and still returns TRUE. MapDialogRect uses no control, only the base units
// stored when the dialog was created.
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR out, int capacity) {
    if (!out || capacity <= 0)
        return 0;
    // Emptied first, so the caller gets a valid string even when the control is missing.
    out[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(GetWindowTextW(control, out, capacity)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest number, -2147483648, takes 11 characters and a terminator.
    WCHAR text[16];
    swprintf16(text, 16, isSigned ? u"%d" : u"%u", value);
    return SetDlgItemTextW(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    // Cleared before the lookup, so a missing control is told apart from a real 0.
    if (ok)
        *ok = FALSE;
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return 0;
    // The whole text, so leading zeros of any number do not cut the digits.
    int length = GetWindowTextLengthW(control);
    std::u16string text(size_t(length > 0 ? length : 0) + 1, u'\0');
    GetWindowTextW(control, text.data(), int(text.size()));
    return isSigned ? ParseDlgSigned(text.c_str(), ok) : ParseDlgUnsigned(text.c_str(), ok);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return UINT(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    // When check lies outside the range, every button found in it is cleared.
    for (int id = first; id <= last; ++id)
        if (HWND control = GetDlgItem(dialog, id))
            SendMessageW(control, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    Window* w = Find(dialog);
    if (!w || !w->dialog || !rect)
        return FALSE;
    // Edges are converted one by one with the rounding used to place the controls: at base 6, a
    // left edge of 25 units becomes 38.
    int bx = w->dialog->baseX, by = w->dialog->baseY;
    rect->left = (rect->left * bx + 2) / 4;
    rect->right = (rect->right * bx + 2) / 4;
    rect->top = (rect->top * by + 4) / 8;
    rect->bottom = (rect->bottom * by + 4) / 8;
    return TRUE;
}
