// The dialog manager: default dialog processing, keyboard navigation and
// Enter / Escape as the default and cancel commands.
#include <algorithm>

#include "platform/win/window_state.h"
#include "win32/controls.h"
#include "win32/gdi.h"

namespace kv::win {

// Gives windows with dialog state their default behaviour and turns keys into focus moves and
// commands. DefDlgProcW offers a message to the dialog's own procedure first and turns to
// DialogDefault when that returns zero. IsDialogMessageW works earlier, in the message loop: on a
// key press it asks the focused control through WM_GETDLGCODE which keys it wants, then walks the
// dialog's child list or sends WM_COMMAND. The dialog state carries savedFocus and defaultId from
// one message to the next. Sent messages can destroy windows, so DefDlgProcW looks its window up
// again after calling the procedure.
static bool Selectable(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// A null control gives code 0, so callers can test bits without a check of their own. Passing the
// message lets a control answer for that one key.
static LRESULT DialogCode(HWND control, MSG* msg) {
    if (!control)
        return 0;
    return SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0,
                        reinterpret_cast<LPARAM>(msg));
}

// An id set by DM_SETDEFID wins over a child that reports itself as the default button. Zero means
// neither exists, and Enter then falls back to IDOK.
static LRESULT DefaultId(HWND dialog) {
    Window* d = Find(dialog);
    if (!d || !d->dialog)
        return 0;
    if (d->dialog->defaultId)
        return MAKELONG(d->dialog->defaultId, DC_HASDEFID);
    // The list is copied because each question runs a control's procedure, which may add or remove
    // children during the walk.
    std::vector<HWND> children = d->children;
    for (HWND c : children)
        if (DialogCode(c, nullptr) & DLGC_DEFPUSHBUTTON)
            return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
    return 0;
}

void GiveDialogFocus(HWND control) {
    if (DialogCode(control, nullptr) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

// On activation the focus goes back where it was, as it was; when the
// dialog itself is given the focus, its control is given it anew.
static void RestoreFocus(HWND dialog, bool onActivate) {
    Window* d = Find(dialog);
    if (!d || !d->dialog || d->dialog->ended)
        return;
    HWND saved = d->dialog->savedFocus;
    // The saved control may have been destroyed, hidden or disabled since it was recorded, so it
    // is checked again before it gets the focus.
    if (saved && IsChild(dialog, saved) && Selectable(saved)) {
        if (onActivate)
            SetFocus(saved);
        else
            GiveDialogFocus(saved);
        return;
    }
    if (onActivate)
        return;
    // Without a tab stop the dialog keeps the focus itself. When SetFocus sent the WM_SETFOCUS
    // being handled, the dialog already is the focus, so the call below returns at once instead of
    // recursing.
    HWND first = FirstTabStop(dialog);
    if (first)
        GiveDialogFocus(first);
    else
        SetFocus(dialog);
}

static LRESULT DialogDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    DialogState& d = *w->dialog;
    switch (msg) {
    case WM_INITDIALOG: return 0;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        // The colour request may have destroyed the window, hence the new lookup before its client
        // area is read.
        if (!dc || !brush || !(w = Find(hwnd)))
            return 0;
        RECT client = ClientRectOf(*w);
        FillRect(dc, &client, brush);
        return 1;
    }
    case WM_CLOSE: {
        // Closing only sends the cancel command; ending the dialog is left to its handler. A
        // disabled cancel button blocks closing, while a missing one does not.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_SETFONT: d.font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return LRESULT(reinterpret_cast<uintptr_t>(d.font));
    case WM_ACTIVATE:
        // Activate sends this before it clears the old focus, so the control can still be
        // recorded. Focus on the dialog itself leaves the earlier record in place.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                d.savedFocus = focus;
        } else if (!S().restoringFocus) {
            // Skipped while SetFocus is activating the dialog for a particular control, which
            // would otherwise compete with the restored one.
            RestoreFocus(hwnd, true);
        }
        return 0;
    case WM_SETFOCUS: RestoreFocus(hwnd, false); return 0;
    case DM_GETDEFID: return DefaultId(hwnd);
    case DM_SETDEFID: d.defaultId = int(wParam); return TRUE;
    case WM_NCDESTROY:
        if (d.ownsFont && d.font)
            DeleteObject(d.font);
        d.font = nullptr;
        d.ownsFont = false;
        return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Messages whose answer is the dialog procedure's own return value.
static bool AnswersDirectly(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG;
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcW(hwnd, msg, wParam, lParam);
}

// With WS_GROUP on children 0 and 3, index 4 goes back to 3 and index 2 to 0. Index 0 starts a
// group even without the style.
static HWND GroupStart(const std::vector<HWND>& c, size_t i) {
    while (i > 0) {
        Window* w = Find(c[i]);
        if (w && (w->style & WS_GROUP))
            break;
        --i;
    }
    return c[i];
}

} // namespace kv::win

using namespace kv::win;

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (!w->dialog)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    DLGPROC proc = w->dialog->proc;
    // Cleared first, so a procedure that handles a message without setting a result answers 0.
    w->dialog->msgResult = 0;
    INT_PTR handled = proc ? proc(hwnd, msg, wParam, lParam) : FALSE;
    w = Find(hwnd);
    if (!w || !w->dialog)
        return handled;
    if (!handled)
        return DialogDefault(hwnd, msg, wParam, lParam);
    if (AnswersDirectly(msg))
        return handled;
    return w->dialog->msgResult;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = Find(dialog);
    if (!d || d->children.empty())
        return nullptr;
    const std::vector<HWND>& c = d->children;
    size_t n = c.size();
    size_t start = n;
    if (control) {
        auto it = std::find(c.begin(), c.end(), control);
        if (it != c.end())
            start = size_t(it - c.begin());
    }
    // Goes once round the list and ends on the control itself. With five children and start 1,
    // going back tries 0, 4, 3, 2, 1; without a known start it begins at either end.
    for (size_t step = 1; step <= n; ++step) {
        size_t i;
        if (start == n)
            i = previous ? n - step : step - 1;
        else
            i = previous ? (start + n - step) % n : (start + step) % n;
        Window* w = Find(c[i]);
        if (w && (w->style & WS_TABSTOP) && Selectable(c[i]))
            return c[i];
    }
    return control && Selectable(control) ? control : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = Find(dialog);
    if (!d || d->children.empty())
        return nullptr;
    const std::vector<HWND>& c = d->children;
    auto it = std::find(c.begin(), c.end(), control);
    if (it == c.end())
        return GetNextDlgTabItem(dialog, nullptr, previous);
    // The group: from the control that starts it (WS_GROUP) up to the next one.
    size_t first =
        size_t(std::find(c.begin(), c.end(), GroupStart(c, size_t(it - c.begin()))) - c.begin());
    size_t last = first + 1;
    while (last < c.size()) {
        Window* w = Find(c[last]);
        if (w && (w->style & WS_GROUP))
            break;
        ++last;
    }
    // Positions wrap within the group: for children 2 to 5 and the control at 5, count is 4 and
    // pos is 3, so forward gives (3 + 1) % 4 = 0, which is child 2.
    size_t count = last - first, pos = size_t(it - c.begin()) - first;
    for (size_t step = 1; step < count; ++step) {
        size_t i = first + (previous ? (pos + count - step) % count : (pos + step) % count);
        if (Selectable(c[i]))
            return c[i];
    }
    return control;
}

// A disabled button swallows the key without a command; a missing one still sends the command,
// with a null handle.
static bool SendCommandOf(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button))
        return true;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

static bool HandleDialogKey(HWND dialog, MSG* msg) {
    HWND focus = GetFocus();
    if (focus && focus != dialog && !IsChild(dialog, focus))
        focus = nullptr;
    LRESULT code = focus && focus != dialog ? DialogCode(focus, msg) : 0;
    if (code & DLGC_WANTALLKEYS)
        return false;
    switch (msg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return false;
        bool back = GetKeyState(VK_SHIFT) < 0;
        HWND next = GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, back);
        if (next)
            GiveDialogFocus(next);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) || !focus || focus == dialog)
            return false;
        bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, focus, back);
        if (next && next != focus)
            SetFocus(next);
        return true;
    }
    case VK_RETURN: {
        int id = IDOK;
        // A focused push button takes Enter for itself, ahead of the dialog's default id.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            id = GetDlgCtrlID(focus);
        } else {
            LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID)
                id = LOWORD(def);
        }
        return SendCommandOf(dialog, id);
    }
    case VK_ESCAPE: return SendCommandOf(dialog, IDCANCEL);
    default: return false;
    }
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (!msg || !Find(dialog) || !msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    // A handled key is not translated, so it yields no character message. TRUE tells the caller
    // not to dispatch the message again.
    if (msg->message == WM_KEYDOWN && HandleDialogKey(dialog, msg))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}
