// Relations between windows, ids, texts, window longs and FindWindowW.
#include <algorithm>
#include <cstring>

#include "platform/win/window_state.h"

namespace kv::win {}

using namespace kv::win;

// Children carry a parent and top-level windows an owner, so one call answers for both: a dialog
// page gets the dialog that holds it, an owned popup its owner. Null means an unknown handle or a
// top-level window without an owner.
HWND GetParent(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    return w->parent ? w->parent : w->owner;
}

// Climbs the parent links from hwnd, so a grandchild counts but hwnd is not its own child. Owner
// links are not followed: an owned top-level window is nobody's child here.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && w->parent) {
        if (w->parent == parent)
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    // The desktop has no record, so it must be answered before Find; its only relation is its
    // first child, the topmost top-level window.
    if (hwnd == DesktopHandle()) {
        auto& top = S().topLevels;
        return relation == GW_CHILD && !top.empty() ? top.front() : nullptr;
    }
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (relation == GW_OWNER)
        return w->owner;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    // Sibling lists run topmost first, so GW_HWNDNEXT goes down the z-order and GW_HWNDPREV up.
    // With siblings A, B, C, the next of B is C, and the next of C is null.
    auto& siblings = SiblingsOf(*w);
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.begin() || it == siblings.end()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

// Looks at direct children only, so control ids need to be unique just within one dialog. With
// duplicate ids the topmost child wins.
HWND GetDlgItem(HWND dialog, int id) {
    Window* d = Find(dialog);
    if (!d)
        return nullptr;
    for (HWND c : d->children)
        if (Window* w = Find(c); w && int(w->id) == id)
            return c;
    SetLastError(1421); // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

// A top-level window answers 0 whatever its id field holds.
int GetDlgCtrlID(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && w->parent ? int(w->id) : 0;
}

// The text travels as WM_SETTEXT rather than into the record, so the window's own procedure
// decides what to do with it. A null text is sent as an empty one.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!Find(hwnd))
        return FALSE;
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE
                                                                                          : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR out, int capacity) {
    if (!out || capacity <= 0)
        return 0;
    // Terminated first, so the caller holds a valid empty string even when the window is unknown.
    out[0] = 0;
    if (!Find(hwnd))
        return 0;
    return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(capacity), reinterpret_cast<LPARAM>(out)));
}

int GetWindowTextLengthW(HWND hwnd) {
    if (!Find(hwnd))
        return 0;
    return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// The whole LONG_PTR must fit: with 8-byte values and 16 extra bytes, index 8 ends at 16 and
// passes, while 9 would end at 17 and fails. The index need not be aligned, which is why callers
// copy through memcpy.
static bool ExtraSlot(Window& w, int index, LONG_PTR** slot) {
    if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w.extra.size())
        return false;
    *slot = reinterpret_cast<LONG_PTR*>(w.extra.data() + index);
    return true;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w) {
        SetLastError(1400);
        return 0;
    }
    // The DWL_ offsets are not negative and would otherwise fall into the extra bytes. For a
    // dialog they name fields of its DialogState; other offsets go on to the extra bytes.
    if (w->dialog && index >= 0) {
        switch (index) {
        case DWL_MSGRESULT: return w->dialog->msgResult;
        case DWL_DLGPROC: return LONG_PTR(reinterpret_cast<uintptr_t>(w->dialog->proc));
        case DWL_USER: return w->dialog->user;
        default: break;
        }
    }
    switch (index) {
    case GWL_WNDPROC: return LONG_PTR(reinterpret_cast<uintptr_t>(w->proc));
    case GWL_HINSTANCE: return LONG_PTR(reinterpret_cast<uintptr_t>(w->instance));
    case GWL_HWNDPARENT: return LONG_PTR(reinterpret_cast<uintptr_t>(GetParent(hwnd)));
    case GWL_STYLE: return LONG_PTR(w->style);
    case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->id;
    default: break;
    }
    LONG_PTR* slot = nullptr;
    if (ExtraSlot(*w, index, &slot)) {
        LONG_PTR value;
        std::memcpy(&value, slot, sizeof value);
        return value;
    }
    // A stored value may also be 0, and success leaves the last error alone, so a caller that must
    // tell the two apart clears the error beforehand.
    SetLastError(1413); // ERROR_INVALID_INDEX
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Find(hwnd);
    if (!w) {
        SetLastError(1400);
        return 0;
    }
    // Read through the getter, so the returned old value follows the same index rules as a plain
    // read.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    if (w->dialog && index >= 0 &&
        (index == DWL_MSGRESULT || index == DWL_DLGPROC || index == DWL_USER)) {
        if (index == DWL_MSGRESULT)
            w->dialog->msgResult = value;
        else if (index == DWL_DLGPROC)
            w->dialog->proc = reinterpret_cast<DLGPROC>(uintptr_t(value));
        else
            w->dialog->user = value;
        return old;
    }
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is ignored and the current one stays, so the window can still receive
        // messages.
        if (value)
            w->proc = reinterpret_cast<WNDPROC>(uintptr_t(value));
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // Shown, hidden, or its frame (so its children's places) changed.
        DWORD& style = index == GWL_STYLE ? w->style : w->exStyle;
        if (style != DWORD(value))
            WindowAreaChanged(*w);
        style = DWORD(value);
        return old;
    }
    case GWL_USERDATA: w->userData = value; return old;
    case GWL_ID: w->id = value; return old;
    case GWL_HWNDPARENT:
        // Changes the owner of a top-level window only; a child keeps its parent, and the call
        // just returns the old handle.
        if (IsTopLevel(*w))
            w->owner = TopLevelOf(reinterpret_cast<HWND>(uintptr_t(value)));
        return old;
    default: break;
    }
    LONG_PTR* slot = nullptr;
    if (ExtraSlot(*w, index, &slot)) {
        std::memcpy(slot, &value, sizeof value);
        return old;
    }
    SetLastError(1413);
    return 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Walks the top-level windows from the topmost down, so the uppermost match wins. A null class or
// title matches anything. The title is compared exactly with the stored text, and no message is
// sent to the windows.
HWND FindWindowW(LPCWSTR className, LPCWSTR title) {
    EnsurePlatform();
    for (HWND t : S().topLevels) {
        Window* w = Find(t);
        if (!w || w->destroying)
            continue;
        // className is either a string or an atom packed into the pointer, so it must be tested
        // before it is read as text.
        if (className && !IS_INTRESOURCE(className) && !SameClassName(w->cls->name, className))
            continue;
        if (className && IS_INTRESOURCE(className) && w->cls->atom != WORD(uintptr_t(className)))
            continue;
        if (title && w->text != title)
            continue;
        return t;
    }
    // Atoms are numbered by this process's own class table and mean nothing in another program, so
    // only a search by name goes on to foreign windows.
    if (className && IS_INTRESOURCE(className))
        return nullptr;
    return FindForeignWindow(className, title);
}
