// Window classes: registration, lookup by name (case-insensitive) or atom.
#include <algorithm>

#include "platform/win/window_state.h"

namespace kv::win {

// A class registered by the asking instance wins at once. Otherwise the walk goes on to the end
// and returns the best fallback: a global class if one matches, else the first match of another
// instance. Null if the name is null or nothing matches.
std::shared_ptr<ClassRecord> LookupClass(LPCWSTR name, HINSTANCE instance) {
    if (!name)
        return nullptr;
    std::shared_ptr<ClassRecord> global;
    for (auto& c : S().classes) {
        bool match =
            IS_INTRESOURCE(name) ? c->atom == WORD(uintptr_t(name)) : SameClassName(c->name, name);
        if (!match)
            continue;
        if (!c->global && c->info.hInstance == instance)
            return c;
        // A global match replaces a fallback taken from another instance, while a non-global one
        // is kept only when nothing was found before it.
        if (c->global || !global)
            global = c;
    }
    return global;
}

} // namespace kv::win

using namespace kv::win;

WORD RegisterClassW(const WNDCLASSW* wc) {
    EnsurePlatform();
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0] ||
        !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A null hInstance makes the class global even without CS_GLOBALCLASS.
    bool global = (wc->style & CS_GLOBALCLASS) || wc->hInstance == nullptr;
    // The same name may exist once as a global class and once for each instance; only a second one
    // in the same scope is refused.
    for (auto& c : S().classes) {
        if (SameClassName(c->name, wc->lpszClassName) && (c->global == global) &&
            (global || c->info.hInstance == wc->hInstance)) {
            SetLastError(1410); // ERROR_CLASS_ALREADY_EXISTS
            return 0;
        }
    }
    auto record = std::make_shared<ClassRecord>();
    record->name = wc->lpszClassName;
    record->info = *wc;
    // Both pointers belong to the caller and may not outlive the call. The name lives on in
    // record->name, and GetClassInfoW points lpszClassName there; the menu name is not kept.
    record->info.lpszClassName = nullptr;
    record->info.lpszMenuName = nullptr;
    record->global = global;
    record->atom = S().nextAtom++;
    S().classes.push_back(record);
    return record->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    auto& classes = S().classes;
    auto c = LookupClass(className, instance);
    if (!c)
        return FALSE;
    // Windows share ownership of their ClassRecord, so the search compares record identity, not
    // names.
    for (auto& [hwnd, w] : S().windows)
        if (w->cls == c) {
            SetLastError(1412); // ERROR_CLASS_HAS_WINDOWS
            return FALSE;
        }
    classes.erase(std::find(classes.begin(), classes.end(), c));
    return TRUE;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* out) {
    EnsurePlatform();
    auto c = LookupClass(className, instance);
    if (!c || !out)
        return FALSE;
    *out = c->info;
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR out, int capacity) {
    Window* w = Find(hwnd);
    if (!w || !out || capacity <= 0)
        return 0;
    // One place is kept for the terminator: a name of 6 characters with capacity 4 copies 3, ends
    // the string at out[3] and returns 3.
    int n = std::min<int>(int(w->cls->name.size()), capacity - 1);
    std::copy_n(w->cls->name.data(), n, out);
    out[n] = 0;
    return n;
}
