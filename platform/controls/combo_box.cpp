// Combo box (COMBOBOX): a drop-down list (CBS_DROPDOWNLIST) or a drop-down
// with an edit field (CBS_DROPDOWN). The window is as high as its field;
// the height it was created with bounds the drop-down list below it.
// Left out: CBS_SIMPLE, owner-drawn items (CBS_OWNERDRAWFIXED ...),
// CBS_AUTOHSCROLL limits, CB_DIR, CB_GETDROPPEDWIDTH, CB_SETDROPPEDWIDTH,
// CB_GETTOPINDEX, and the notices CBN_DBLCLK, CBN_SELENDOK, CBN_SELENDCANCEL
// and CBN_ERRSPACE.
#include "platform/controls/combo_box.h"

#include "win32/crt.h"
#include "win32/internal/dump.h"

namespace kv::controls {

namespace {

#define KV_VK_F4 0x73
// HandleMessage knows the edit by its window handle, so this id is needed only when the child is
// created.
const int kEditId = 1001;

// FitField, StylusDown and Paint all take the button's width from here, so the edit's edge, the
// hit test and the drawing agree. Change it in one place only.
int ButtonWidth() {
    int width = GetSystemMetrics(SM_CXVSCROLL);
    return width > 0 ? width : Scaled(13, ScreenDpi());
}

// Measures on a screen DC, so it needs no window of its own. The old font goes back before the DC
// is released, because a borrowed DC must not keep a caller's font. Without a DC it returns 13,
// unscaled.
int FontTextHeight(HFONT font) {
    HDC dc = GetDC(nullptr);
    if (!dc) {
        return 13;
    }
    HGDIOBJ old = SelectObject(dc, ControlFont(font));
    int height = TextHeight(dc);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return height;
}

int Count(const ComboBox& cb) {
    return static_cast<int>(cb.items.size());
}

// The text has three sources. With an edit field, the live edit window decides, since the user may
// have typed; until that window exists, cb.text stands in. Without an edit field, the text is that
// of the selected item, or empty when nothing is selected.
std::u16string CurrentText(const ComboBox& cb) {
    if (HasEdit(cb)) {
        if (!cb.edit) {
            return cb.text;
        }
        int length = GetWindowTextLengthW(cb.edit);
        // GetWindowTextW counts the terminator in the buffer size but not in its result: for five
        // characters the buffer holds 6, the call returns 5, and the resize below drops the
        // terminator.
        std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
        int got = GetWindowTextW(cb.edit, text.data(), static_cast<int>(text.size()));
        text.resize(static_cast<size_t>(got > 0 ? got : 0));
        return text;
    }
    return cb.selected >= 0 ? cb.items[static_cast<size_t>(cb.selected)].text : std::u16string();
}

// Does nothing for a drop-down list, whose text comes from the selected item. Otherwise cb.text is
// set even when there is no edit window, so that CurrentText can still answer.
void SetFieldText(ComboBox& cb, const std::u16string& text) {
    if (!HasEdit(cb)) {
        return;
    }
    cb.text = text;
    if (cb.edit) {
        // The field's own change notices are not the user's editing.
        cb.settingField = true;
        // The edit sends its WM_COMMAND notices before this call returns, so a flag held just
        // around it is enough. HandleMessage drops the edit's notices while the flag is set.
        SetWindowTextW(cb.edit, text.c_str());
        cb.settingField = false;
    }
}

// Keeps the window as high as its field and the edit inside it.
void FitField(ComboBox& cb) {
    // SetWindowPos below sends WM_SIZE, which HandleMessage answers with FitField again. The flag
    // ends that inner call at once.
    if (cb.fitting) {
        return;
    }
    cb.fitting = true;
    cb.fieldHeight = FontTextHeight(cb.font) + Scaled(6, ScreenDpi());
    RECT window;
    GetWindowRect(cb.hwnd, &window);
    int height = window.bottom - window.top;
    if (height != cb.fieldHeight) {
        if (height > cb.fieldHeight) {
            cb.droppedHeight = height;
        }
        SetWindowPos(cb.hwnd, nullptr, 0, 0, window.right - window.left, cb.fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (cb.edit) {
        RECT client;
        GetClientRect(cb.hwnd, &client);
        int inset = Scaled(2, ScreenDpi());
        // The client area starts at 0, so client.right is its width. With a width of 100, a button
        // of 13 and an inset of 2, the edit is 100 - 13 - 4 = 83 wide and stops 2 pixels short of
        // the button.
        MoveWindow(cb.edit, inset, inset, client.right - ButtonWidth() - 2 * inset,
                   client.bottom - 2 * inset, TRUE);
    }
    cb.fitting = false;
}

// Searches the whole list once, beginning after the item at start and wrapping round, so the start
// item itself is compared last. With 4 items and start 2 the order is 3, 0, 1, 2. A start of -1,
// or one outside the list, begins at item 0. Both kinds of match ignore case.
int Find(const ComboBox& cb, WPARAM start, LPCWSTR text, bool exact) {
    int count = Count(cb);
    if (count == 0) {
        return CB_ERR;
    }
    std::u16string wanted = TextOf(text);
    int first = static_cast<int>(static_cast<intptr_t>(start));
    // For the last item this gives first == count, which is harmless because the modulo below
    // turns it into 0: with 4 items and start 3, (4 + 0) % 4 is 0.
    first = first < 0 || first >= count ? 0 : first + 1;
    for (int n = 0; n < count; ++n) {
        int i = (first + n) % count;
        const std::u16string& item = cb.items[static_cast<size_t>(i)].text;
        bool match =
            exact ? lstrcmpiW(item.c_str(), wanted.c_str()) == 0 : StartsWithNoCase(item, wanted);
        if (match) {
            return i;
        }
    }
    return CB_ERR;
}

// The index must lie between 0 and Count(cb), the end included; nothing is checked here. AddString
// yields such an index by itself, and CB_INSERTSTRING tests it beforehand.
LRESULT Insert(ComboBox& cb, int index, LPCWSTR text) {
    ComboItem item{TextOf(text), 0};
    cb.items.insert(cb.items.begin() + index, item);
    // The selection follows its item, not its number. With item 2 selected, an insert at 1 makes
    // it 3, while an insert at 3 leaves it. No selection (-1) is below every valid index and stays
    // -1.
    if (cb.selected >= index) {
        ++cb.selected;
    }
    if (cb.popup) {
        InvalidateRect(cb.popup, nullptr, FALSE);
    }
    return index;
}

// Without CBS_SORT the item goes to the end. With it, the item goes before the first one that
// compares greater, ignoring case. Because equal items are passed over too, a duplicate lands
// after those already there.
LRESULT AddString(ComboBox& cb, LPCWSTR text) {
    int index = Count(cb);
    if (ComboStyle(cb) & CBS_SORT) {
        std::u16string added = TextOf(text);
        index = 0;
        while (index < Count(cb) &&
               lstrcmpiW(cb.items[static_cast<size_t>(index)].text.c_str(), added.c_str()) <= 0) {
            ++index;
        }
    }
    return Insert(cb, index, text);
}

LRESULT DeleteString(ComboBox& cb, WPARAM index) {
    // The index is unsigned, so a negative number sent by the caller becomes huge and fails this
    // same test.
    if (index >= cb.items.size()) {
        return CB_ERR;
    }
    int removed = static_cast<int>(index);
    cb.items.erase(cb.items.begin() + removed);
    // Deleting the selected item leaves no selection. Deleting one before it moves the selection
    // down with its item: selected 3 and removed 1 gives 2.
    if (cb.selected == removed) {
        cb.selected = -1;
        InvalidateRect(cb.hwnd, nullptr, FALSE);
    } else if (cb.selected > removed) {
        --cb.selected;
    }
    if (cb.popup) {
        // The hot index may now stand for another item or lie past the end, so it is dropped
        // rather than adjusted.
        cb.hot = -1;
        InvalidateRect(cb.popup, nullptr, FALSE);
    }
    return Count(cb);
}

void ResetContent(ComboBox& cb) {
    cb.items.clear();
    // The indexes must be reset together with the items. CurrentText reads items[selected] after
    // testing only for a negative value, so a selection left over from the old list would read
    // past the end.
    cb.selected = -1;
    cb.hot = -1;
    cb.popupTop = 0;
    SetFieldText(cb, std::u16string());
    InvalidateRect(cb.hwnd, nullptr, FALSE);
    if (cb.popup) {
        InvalidateRect(cb.popup, nullptr, FALSE);
    }
}

// Arrow keys on a closed combo: the next or previous item, told by CBN_SELCHANGE.
void StepSelection(ComboBox& cb, int delta) {
    int count = Count(cb);
    if (count == 0) {
        return;
    }
    // With nothing selected, either arrow picks the first item, whatever the delta.
    int next = cb.selected < 0 ? 0 : cb.selected + delta;
    // Held at both ends without wrapping. With 3 items and item 2 selected, a step of 1 gives 3,
    // which becomes 2 again; the test below then returns and the parent hears nothing.
    next = next < 0 ? 0 : (next >= count ? count - 1 : next);
    if (next == cb.selected) {
        return;
    }
    // The selection is set before the notice, so a parent that asks for CB_GETCURSEL while
    // handling CBN_SELCHANGE gets the new item.
    SetComboSelection(cb, next);
    NotifyCommand(cb.hwnd, CBN_SELCHANGE);
}

void KeyDown(ComboBox& cb, WPARAM vk) {
    if (cb.popup) {
        switch (vk) {
        case VK_UP: SetHotItem(cb, cb.hot <= 0 ? 0 : cb.hot - 1); break;
        case VK_DOWN: SetHotItem(cb, cb.hot < 0 ? 0 : cb.hot + 1); break;
        case VK_RETURN:
        case KV_VK_F4: CloseDropDown(cb, cb.hot >= 0, cb.hot); break;
        case VK_ESCAPE: CloseDropDown(cb, false, -1); break;
        default: break;
        }
        return;
    }
    switch (vk) {
    case KV_VK_F4:
        // The extended interface changes which key opens the list: F4 does so only without it, and
        // Down only with it. Otherwise Down steps through the items, as Up does in both modes.
        if (!cb.extendedUi) {
            OpenDropDown(cb);
        }
        break;
    case VK_DOWN:
        if (cb.extendedUi) {
            OpenDropDown(cb);
        } else {
            StepSelection(cb, 1);
        }
        break;
    case VK_UP: StepSelection(cb, -1); break;
    default: break;
    }
}

// Keys that work the list rather than the text.
bool IsListKey(const ComboBox& cb, WPARAM vk) {
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case KV_VK_F4: return true;
    case VK_RETURN:
    // With the list closed, Return and Escape stay with the edit field.
    case VK_ESCAPE: return cb.popup != nullptr;
    default: return false;
    }
}

// The edit field of CBS_DROPDOWN hands the list keys to its combo.
LRESULT CALLBACK ComboEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboBox* cb = FindCombo(GetParent(edit));
    if (!cb || !cb->editProc) {
        return DefWindowProcW(edit, msg, wParam, lParam);
    }
    ControlCall<ComboBox> call(cb);
    WNDPROC original = cb->editProc;
    // Returning here keeps the key from the edit's own procedure, so Up and Down do not also move
    // the caret.
    if (msg == WM_KEYDOWN && IsListKey(*cb, wParam)) {
        KeyDown(*cb, wParam);
        return 0;
    }
    LRESULT result = CallWindowProcW(original, edit, msg, wParam, lParam);
    if (msg == WM_GETDLGCODE) {
        // Added to the edit's own answer, so its other dialog codes remain. In a dialog, the
        // arrows would otherwise move between controls, and Return and Escape would press the
        // default or cancel button instead of reaching the open list.
        result |= DLGC_WANTARROWS | (cb->popup ? DLGC_WANTALLKEYS : 0);
    }
    return result;
}

void StylusDown(ComboBox& cb, POINT pt) {
    if (cb.popup) {
        CloseDropDown(cb, false, -1);
        return;
    }
    RECT client;
    GetClientRect(cb.hwnd, &client);
    // The point is in client coordinates. With a client width of 100 and a button of 13, the
    // button begins at x = 87.
    bool onButton = pt.x >= client.right - ButtonWidth();
    // With an edit field only the button opens the list. A drop-down list opens from anywhere in
    // its window.
    if (HasEdit(cb) && !onButton) {
        return;
    }
    HWND focus = cb.edit ? cb.edit : cb.hwnd;
    if (GetFocus() != focus) {
        SetFocus(focus);
        // SetFocus sends its messages before it returns, and the parent may destroy the combo
        // while handling the focus notice. The list must not be opened for a window that is gone.
        if (cb.destroyed) {
            return;
        }
    }
    OpenDropDown(cb);
}

void Paint(ComboBox& cb) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(cb.hwnd, &ps);
    if (!dc) {
        return;
    }
    RECT client;
    GetClientRect(cb.hwnd, &client);
    bool enabled = IsWindowEnabled(cb.hwnd);
    FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    RECT button{client.right - ButtonWidth(), client.top, client.right, client.bottom};
    // An edit field is a child window that paints its own text, so only a drop-down list draws its
    // text here.
    if (!HasEdit(cb)) {
        int inset = Scaled(2, ScreenDpi());
        RECT field{client.left + inset, client.top + inset, button.left - inset,
                   client.bottom - inset};
        // The highlight shows only while the list is closed.
        bool focused = GetFocus() == cb.hwnd && !cb.popup;
        if (focused) {
            FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(cb.font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!enabled  ? COLOR_GRAYTEXT
                                     : focused ? COLOR_HIGHLIGHTTEXT
                                               : COLOR_WINDOWTEXT));
        RECT text{field.left + inset, field.top, field.right - inset, field.bottom};
        DrawCellText(dc, CurrentText(cb), text, DT_LEFT, Overflow::Clip);
        SelectObject(dc, oldFont);
    }
    // Flat, as the device draws it: a one-pixel frame around field and
    // button, the button a grey face parted from the field by a line.
    FillRect(dc, &button, GetSysColorBrush(cb.popup ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    DrawArrow(dc, button, VK_DOWN, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HBRUSH frame = GetSysColorBrush(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
    RECT line{button.left, client.top, button.left + 1, client.bottom};
    FillRect(dc, &line, frame);
    // Drawn last, because the button's fill reaches the outer edge and would cover the frame
    // there.
    FrameRect(dc, &client, frame);
    EndPaint(cb.hwnd, &ps);
}

void Dump(const ComboBox& cb, DumpFields* fields) {
    std::string list = "[";
    for (size_t i = 0; i < cb.items.size(); ++i) {
        // The comma goes before each item but the first, so an empty list gives [] and no comma is
        // left at the end.
        list += (i ? "," : "") + JsonString(cb.items[i].text);
    }
    fields->add("items", list + "]");
    fields->add("selection", std::to_string(cb.selected));
    fields->add("text", JsonString(CurrentText(cb)));
    fields->add("dropped", cb.popup ? "true" : "false");
}

void Create(ComboBox& cb, const CREATESTRUCTW* cs) {
    // Recorded before FitField shrinks the window to its field. A combo created 120 high with a
    // field of 20 ends up 20 high and keeps 120 for its list.
    cb.droppedHeight = cs ? cs->cy : 0;
    if (HasEdit(cb)) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        // Created with no size, since FitField places it at the end of Create. The combo's window
        // name becomes the edit's first text.
        cb.edit = CreateWindowExW(0, WC_EDITW, cs ? cs->lpszName : nullptr, editStyle, 0, 0, 0, 0,
                                  cb.hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)),
                                  cs ? cs->hInstance : nullptr, nullptr);
        if (cb.edit) {
            // The edit's former procedure is kept because ComboEditProc passes on to it whatever
            // the combo does not take.
            cb.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                cb.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
        }
        // The name may be a resource number instead of a pointer, and then must not be read as a
        // string.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            cb.text = cs->lpszName;
        }
    }
    FitField(cb);
}

// Notices of the edit field, told to the parent as the combo's own.
void EditCommand(ComboBox& cb, UINT code) {
    switch (code) {
    case EN_CHANGE: NotifyCommand(cb.hwnd, CBN_EDITCHANGE); break;
    case EN_UPDATE: NotifyCommand(cb.hwnd, CBN_EDITUPDATE); break;
    case EN_SETFOCUS: NotifyCommand(cb.hwnd, CBN_SETFOCUS); break;
    case EN_KILLFOCUS:
        // The list closes before the parent is told. Closing can run the parent's code, so the
        // record is checked before its window is used again.
        CloseDropDown(cb, false, -1);
        if (!cb.destroyed) {
            NotifyCommand(cb.hwnd, CBN_KILLFOCUS);
        }
        break;
    default: break;
    }
}

// The edit exists only after Create, and only for a combo that has an edit field, so the cases
// below test cb.edit before using it.
LRESULT HandleMessage(ComboBox& cb, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: Create(cb, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_DESTROY:
        if (cb.popup) {
            HWND popup = cb.popup;
            // Cleared before the window is destroyed, so code that runs during DestroyWindow
            // already finds the list closed.
            cb.popup = nullptr;
            DestroyWindow(popup);
        }
        return 0;
    // A size set from outside is brought back to the field's height here, while the new width is
    // kept and the edit refitted to it.
    case WM_SIZE: FitField(cb); return 0;
    case WM_SETFONT:
        cb.font = reinterpret_cast<HFONT>(wParam);
        if (cb.edit) {
            SendMessageW(cb.edit, WM_SETFONT, wParam, lParam);
        }
        // The field's height comes from the font, so the new font must be stored before this call.
        FitField(cb);
        InvalidateRect(cb.hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(cb.font);
    case WM_SETTEXT: {
        auto text = reinterpret_cast<LPCWSTR>(lParam);
        // An edit field takes any text, and the selection stays as it was. A drop-down list can
        // show only its items, so there the text must equal one of them, apart from case, or the
        // call fails and changes nothing.
        if (HasEdit(cb)) {
            SetFieldText(cb, TextOf(text));
            return TRUE;
        }
        int index = Find(cb, static_cast<WPARAM>(-1), text, true);
        if (index == CB_ERR) {
            return CB_ERR;
        }
        SetComboSelection(cb, index);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyBounded(reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam),
                           CurrentText(cb));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(CurrentText(cb).size());
    case WM_ENABLE:
        if (cb.edit) {
            EnableWindow(cb.edit, static_cast<BOOL>(wParam));
        }
        if (!wParam) {
            CloseDropDown(cb, false, -1);
        }
        InvalidateRect(cb.hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        // Focus passes on to the edit, whose EN_SETFOCUS then reaches the parent as CBN_SETFOCUS.
        // Sending the notice here as well would tell the parent twice.
        if (cb.edit) {
            SetFocus(cb.edit);
            return 0;
        }
        InvalidateRect(cb.hwnd, nullptr, FALSE);
        NotifyCommand(cb.hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // This is the focus moving from the combo to its own edit. The real loss comes later as
        // EN_KILLFOCUS and is handled in EditCommand.
        if (cb.edit) {
            return 0;
        }
        InvalidateRect(cb.hwnd, nullptr, FALSE);
        CloseDropDown(cb, false, -1);
        if (!cb.destroyed) {
            NotifyCommand(cb.hwnd, CBN_KILLFOCUS);
        }
        return 0;
    case WM_COMMAND:
        // While CreateWindowExW is still running in Create, cb.edit is null, so notices sent
        // during the edit's creation are dropped as well.
        if (cb.edit && reinterpret_cast<HWND>(lParam) == cb.edit && !cb.settingField) {
            EditCommand(cb, HIWORD(wParam));
        }
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | (cb.popup ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN: KeyDown(cb, wParam); return 0;
    case WM_LBUTTONDOWN:
    // A quick second tap arrives as a double click. Treating it as a plain tap lets it close the
    // list that the first one opened.
    case WM_LBUTTONDBLCLK: StylusDown(cb, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_PAINT: Paint(cb); return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_KV_DUMP:
        if (lParam) {
            Dump(cb, reinterpret_cast<DumpFields*>(lParam));
        }
        return 1;

    case CB_ADDSTRING: return AddString(cb, reinterpret_cast<LPCWSTR>(lParam));
    // A negative index appends, and an index equal to the count is allowed and does the same.
    // CBS_SORT plays no part here, unlike in CB_ADDSTRING.
    case CB_INSERTSTRING: {
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index < 0) {
            index = Count(cb);
        } else if (index > Count(cb)) {
            return CB_ERR;
        }
        return Insert(cb, index, reinterpret_cast<LPCWSTR>(lParam));
    }
    case CB_DELETESTRING: return DeleteString(cb, wParam);
    case CB_RESETCONTENT: ResetContent(cb); return 0;
    case CB_GETCOUNT: return Count(cb);
    case CB_SETCURSEL: {
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        // An index outside the list clears the selection as well as -1 does.
        if (index < 0 || index >= Count(cb)) {
            SetComboSelection(cb, -1);
            return index == -1 ? -1 : CB_ERR;
        }
        SetComboSelection(cb, index);
        return index;
    }
    case CB_GETCURSEL: return cb.selected;
    case CB_GETLBTEXT: {
        if (wParam >= cb.items.size() || !lParam) {
            return CB_ERR;
        }
        // The caller's buffer holds the whole text (CB_GETLBTEXTLEN + 1 units).
        const std::u16string& text = cb.items[wParam].text;
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        // std::u16string::copy writes no terminator, so the next line adds it.
        text.copy(out, text.size());
        out[text.size()] = 0;
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN:
        return wParam < cb.items.size() ? static_cast<LRESULT>(cb.items[wParam].text.size())
                                        : CB_ERR;
    case CB_FINDSTRING: return Find(cb, wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case CB_FINDSTRINGEXACT: return Find(cb, wParam, reinterpret_cast<LPCWSTR>(lParam), true);
    // Matches by prefix, as CB_FINDSTRING does. When nothing matches, the selection stays as it
    // is.
    case CB_SELECTSTRING: {
        int index = Find(cb, wParam, reinterpret_cast<LPCWSTR>(lParam), false);
        if (index != CB_ERR) {
            SetComboSelection(cb, index);
        }
        return index;
    }
    case CB_GETITEMDATA: return wParam < cb.items.size() ? cb.items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
        if (wParam >= cb.items.size()) {
            return CB_ERR;
        }
        cb.items[wParam].data = lParam;
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam) {
            OpenDropDown(cb);
        } else {
            CloseDropDown(cb, false, -1);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE: return cb.popup ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out) {
            return CB_ERR;
        }
        GetWindowRect(cb.hwnd, out);
        // Reports the field and its list as one rectangle. With the window's top at 50, its bottom
        // at 70 and a dropped height of 120, the bottom becomes 170. A window already that high is
        // reported as it is.
        if (cb.droppedHeight > out->bottom - out->top) {
            out->bottom = out->top + cb.droppedHeight;
        }
        return TRUE;
    }
    case CB_SETEXTENDEDUI: cb.extendedUi = wParam != 0; return 0;
    case CB_GETEXTENDEDUI: return cb.extendedUi ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
        // Index -1 asks for the height of the field. Any other index gives the one height that all
        // items share.
        return static_cast<int>(static_cast<intptr_t>(wParam)) == -1 ? cb.fieldHeight
                                                                     : ComboItemHeight(cb);
    case CB_SETITEMHEIGHT:
        // The field's height cannot be set, because FitField derives it from the font.
        if (static_cast<int>(static_cast<intptr_t>(wParam)) == -1 || lParam <= 0) {
            return CB_ERR;
        }
        cb.itemHeight = static_cast<int>(lParam);
        return 0;
    case CB_LIMITTEXT: return cb.edit ? SendMessageW(cb.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return cb.edit ? SendMessageW(cb.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        // The low word is the start and the high word the end. They are read as signed, so 0xFFFF
        // becomes -1, which has a special meaning to EM_SETSEL, and not 65535.
        return cb.edit ? SendMessageW(cb.edit, EM_SETSEL, static_cast<WPARAM>(GET_X_LPARAM(lParam)),
                                      GET_Y_LPARAM(lParam))
                       : CB_ERR;
    default: return NotHandled(cb.hwnd, msg, wParam, lParam);
    }
}

} // namespace

DWORD ComboStyle(const ComboBox& cb) {
    return static_cast<DWORD>(GetWindowLongPtrW(cb.hwnd, GWL_STYLE));
}

bool HasEdit(const ComboBox& cb) {
    // The low two bits hold the kind of combo, so they are compared as a number and not tested as
    // flags. Any kind other than CBS_DROPDOWNLIST counts as having an edit.
    return (ComboStyle(cb) & 3) != CBS_DROPDOWNLIST;
}

int ComboItemHeight(const ComboBox& cb) {
    // An item height of 0 means that none was set; the height then follows the font.
    return cb.itemHeight > 0 ? cb.itemHeight : FontTextHeight(cb.font) + Scaled(4, ScreenDpi());
}

// Keeps the rule that selected is -1 or a valid index, by turning any other value into -1. It also
// brings the edit's text into line, emptying it when nothing is selected. The parent is not told;
// a caller acting for the user, such as StepSelection, sends CBN_SELCHANGE itself.
void SetComboSelection(ComboBox& cb, int index) {
    cb.selected = index >= 0 && index < Count(cb) ? index : -1;
    if (HasEdit(cb)) {
        SetFieldText(cb, cb.selected >= 0 ? cb.items[static_cast<size_t>(cb.selected)].text
                                          : std::u16string());
    }
    InvalidateRect(cb.hwnd, nullptr, FALSE);
}

ComboBox* FindCombo(HWND combo) {
    // The class is checked first, so that another control's record is not taken for a ComboBox.
    // ComboEditProc relies on the null result.
    return combo && HasClass(combo, WC_COMBOBOXW) ? RecordOf<ComboBox>(combo) : nullptr;
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DispatchToRecord<ComboBox>(hwnd, msg, wParam, lParam, HandleMessage);
}

} // namespace kv::controls
