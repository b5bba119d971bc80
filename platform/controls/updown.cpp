// The up-down control: two arrows that step a number in a range. With
// UDS_SETBUDDYINT the number lives in the buddy window's text: a tap starts
// from the number the buddy shows (a typed number is taken as it is, not
// clamped) and stops at the range. UDS_AUTOBUDDY takes the previous
// sibling as buddy, UDS_ALIGNRIGHT sits on the buddy's right edge, and
// UDS_ARROWKEYS lets the buddy's up and down keys step as well. An arrow
// held down repeats.
// Left out: UDS_HORZ, UDS_WRAP, UDS_HOTTRACK, acceleration (UDM_SETACCEL,
// UDM_GETACCEL; held arrows step one at a time), hexadecimal numbers
// (UDM_SETBASE) and UDM_SETUNICODEFORMAT.
#include <algorithm>
#include <map>
#include <string>

#include "platform/controls/basic_controls.h"
#include "platform/controls/common_controls.h"
#include "win32/crt.h"
#include "win32/internal/dump.h"

namespace kv::controls {

namespace {

enum class Part { None, Up, Down };

struct UpDown : ControlRecord {
    int lower = 100; // the range of a new control runs from 100 down to 0
    int upper = 0;
    int position = 0;
    HWND buddy = nullptr;
    Part pressed = Part::None;
    bool tracking = false;
    Part held = Part::None; // the arrow the stylus went down on
};

// An arrow held down steps again after a pause, then at a steady pace,
// while the stylus stays on it.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

// Buddies whose keys the up-down control takes (UDS_ARROWKEYS).
struct Subclass {
    HWND upDown;
    WNDPROC previous;
};
std::map<HWND, Subclass>& Subclassed() {
    static std::map<HWND, Subclass> buddies;
    return buddies;
}

DWORD StyleOf(HWND hwnd) {
    return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

// Decimal text of a number, with thousands separators unless UDS_NOTHOUSANDS.
std::u16string NumberText(int value, bool separators) {
    std::u16string digits;
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    int count = 0;
    do {
        if (separators && count > 0 && count % 3 == 0)
            digits.insert(digits.begin(), u',');
        digits.insert(digits.begin(), char16_t(u'0' + magnitude % 10));
        magnitude /= 10;
        ++count;
    } while (magnitude);
    if (value < 0)
        digits.insert(digits.begin(), u'-');
    return digits;
}

// The number in the buddy's text (separators allowed); false when it has none.
bool BuddyNumber(const UpDown& u, int* value) {
    if (!u.buddy || !IsWindow(u.buddy))
        return false;
    std::u16string text = WindowText(u.buddy);
    std::u16string digits;
    for (char16_t c : text) {
        if (c != u',')
            digits.push_back(c);
    }
    LPCWSTR end = nullptr;
    LONG parsed = wcstol16(digits.c_str(), &end);
    if (end == digits.c_str())
        return false;
    while (*end == u' ')
        ++end;
    if (*end != 0)
        return false;
    *value = int(parsed);
    return true;
}

// Wide, so that a step from any position the buddy shows stays defined.
int Clamp(const UpDown& u, long long value) {
    return int(std::clamp(value, (long long)std::min(u.lower, u.upper),
                          (long long)std::max(u.lower, u.upper)));
}

// Writes the position into the buddy; an edit buddy then has it all selected,
// so that typing replaces it.
void ShowInBuddy(HWND hwnd, const UpDown& u) {
    if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || !u.buddy || !IsWindow(u.buddy))
        return;
    SetWindowTextW(u.buddy, NumberText(u.position, !(StyleOf(hwnd) & UDS_NOTHOUSANDS)).c_str());
    if (IsWindow(u.buddy) && HasClass(u.buddy, WC_EDITW))
        SendMessageW(u.buddy, EM_SETSEL, 0, -1);
}

// The position as the buddy shows it now.
void SyncFromBuddy(HWND hwnd, UpDown& u) {
    int value = 0;
    if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && BuddyNumber(u, &value))
        u.position = value;
}

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void Unsubclass(HWND buddy) {
    auto it = Subclassed().find(buddy);
    if (it == Subclassed().end())
        return;
    if (IsWindow(buddy))
        SetWindowLongPtrW(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
    Subclassed().erase(it);
}

// Makes buddy the control's buddy; places the control at its right edge
// (the buddy gives up that width) with UDS_ALIGNRIGHT.
HWND SetBuddy(HWND hwnd, UpDown& u, HWND buddy) {
    HWND previous = u.buddy;
    if (previous)
        Unsubclass(previous);
    u.buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (!u.buddy)
        return previous;
    DWORD style = StyleOf(hwnd);
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        HWND parent = GetParent(hwnd);
        RECT own, bud;
        GetWindowRect(hwnd, &own);
        GetWindowRect(u.buddy, &bud);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bud), 2);
        int width = int(own.right - own.left);
        int overlap = 1; // the two share one frame line
        int height = int(bud.bottom - bud.top);
        if (style & UDS_ALIGNRIGHT) {
            int buddyWidth = std::max(0, int(bud.right - bud.left) - width + overlap);
            MoveWindow(u.buddy, int(bud.left), int(bud.top), buddyWidth, height, TRUE);
            MoveWindow(hwnd, int(bud.left) + buddyWidth - overlap, int(bud.top), width, height,
                       TRUE);
        } else {
            MoveWindow(hwnd, int(bud.left), int(bud.top), width, height, TRUE);
            MoveWindow(u.buddy, int(bud.left) + width - overlap, int(bud.top),
                       std::max(0, int(bud.right - bud.left) - width + overlap), height, TRUE);
        }
    }
    if (style & UDS_ARROWKEYS) {
        auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(u.buddy, GWL_WNDPROC));
        if (proc && proc != BuddyProc) {
            Subclassed()[u.buddy] = Subclass{hwnd, proc};
            SetWindowLongPtrW(u.buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc));
        }
    }
    return previous;
}

// One step up (+1) or down (-1) from the number the buddy shows: the parent
// hears UDN_DELTAPOS (a nonzero answer refuses the step), the position moves
// and stops at the range, the buddy shows it, and the parent hears WM_VSCROLL.
void Step(HWND hwnd, UpDown& u, int direction) {
    SyncFromBuddy(hwnd, u);
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = u.position;
    // With the range reversed (lower above upper) the up arrow counts down.
    nm.iDelta = u.lower > u.upper ? -direction : direction;
    HWND parent = GetParent(hwnd);
    bool refused =
        parent && SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    if (!IsWindow(hwnd))
        return;
    if (!refused) {
        int target = Clamp(u, (long long)u.position + nm.iDelta);
        if (target != u.position) {
            u.position = target;
            ShowInBuddy(hwnd, u);
            if (!IsWindow(hwnd))
                return;
        }
    }
    if (parent)
        SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(u.position)),
                     reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = Subclassed().find(hwnd);
    if (it == Subclassed().end())
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    Subclass sub = it->second;
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        if (UpDown* u = RecordOf<UpDown>(sub.upDown)) {
            Step(sub.upDown, *u, wParam == VK_UP ? 1 : -1);
            return 0;
        }
    }
    if (msg == WM_GETDLGCODE)
        return CallWindowProcW(sub.previous, hwnd, msg, wParam, lParam) | DLGC_WANTARROWS;
    if (msg == WM_NCDESTROY) {
        Subclassed().erase(hwnd);
        if (UpDown* u = RecordOf<UpDown>(sub.upDown))
            u->buddy = nullptr;
    }
    return CallWindowProcW(sub.previous, hwnd, msg, wParam, lParam);
}

Part PartAt(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!PtInRect(&client, pt))
        return Part::None;
    return pt.y < (client.top + client.bottom) / 2 ? Part::Up : Part::Down;
}

void DrawHalf(HDC dc, RECT r, bool up, bool pressed, bool enabled) {
    COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    FillRect(dc, &r, GetSysColorBrush(pressed ? COLOR_WINDOWTEXT : COLOR_WINDOW));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    COLORREF arrow = pressed ? GetSysColor(COLOR_WINDOW) : ink;
    DrawArrow(dc, r, up ? VK_UP : VK_DOWN, arrow);
}

void Paint(HWND hwnd, const UpDown& u) {
    ControlPaint p;
    BeginControlPaint(p, hwnd, nullptr, WM_CTLCOLORSTATIC);
    if (p.dc) {
        bool enabled = IsWindowEnabled(hwnd) != FALSE;
        LONG middle = (p.client.top + p.client.bottom) / 2;
        RECT up{p.client.left, p.client.top, p.client.right, middle + 1};
        RECT down{p.client.left, middle, p.client.right, p.client.bottom};
        DrawHalf(p.dc, up, true, u.pressed == Part::Up, enabled);
        DrawHalf(p.dc, down, false, u.pressed == Part::Down, enabled);
    }
    EndControlPaint(p);
}

void SetPressed(HWND hwnd, UpDown& u, Part part) {
    if (u.pressed != part) {
        u.pressed = part;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

} // namespace

namespace {

LRESULT UpDownMessage(UpDown& record, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = record.hwnd;
    UpDown* u = &record;
    switch (msg) {
    case WM_CREATE:
        if (StyleOf(hwnd) & UDS_AUTOBUDDY)
            SetBuddy(hwnd, *u, GetWindow(hwnd, GW_HWNDPREV));
        return 0;
    case WM_NCDESTROY:
        if (u->buddy)
            Unsubclass(u->buddy);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *u); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        Part part = PartAt(hwnd, lParam);
        if (part == Part::None)
            return 0;
        if (u->buddy && IsWindow(u->buddy)) {
            SetFocus(u->buddy);
            if (IsWindow(u->buddy) && HasClass(u->buddy, WC_EDITW))
                SendMessageW(u->buddy, EM_SETSEL, 0, -1);
        }
        if (!IsWindow(hwnd))
            return 0;
        SetCapture(hwnd);
        u->tracking = true;
        u->held = part;
        SetPressed(hwnd, *u, part);
        Step(hwnd, *u, part == Part::Up ? 1 : -1);
        if (IsWindow(hwnd) && u->tracking)
            SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (u->tracking)
            SetPressed(hwnd, *u, PartAt(hwnd, lParam) == u->held ? u->held : Part::None);
        return 0;
    case WM_TIMER:
        if (wParam != kRepeatTimer)
            return 0;
        if (!u->tracking) {
            KillTimer(hwnd, kRepeatTimer);
            return 0;
        }
        SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
        if (u->pressed != Part::None)
            Step(hwnd, *u, u->pressed == Part::Up ? 1 : -1);
        return 0;
    case WM_LBUTTONUP:
        if (u->tracking) {
            u->tracking = false;
            KillTimer(hwnd, kRepeatTimer);
            SetPressed(hwnd, *u, Part::None);
            ReleaseCapture();
            if (HWND parent = GetParent(hwnd))
                SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, WORD(u->position)),
                             reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    case WM_CAPTURECHANGED:
        u->tracking = false;
        KillTimer(hwnd, kRepeatTimer);
        SetPressed(hwnd, *u, Part::None);
        return 0;
    case UDM_SETRANGE:
        u->upper = SHORT(LOWORD(lParam));
        u->lower = SHORT(HIWORD(lParam));
        return 0;
    case UDM_GETRANGE: return LRESULT(DWORD(MAKELONG(u->upper, u->lower)));
    case UDM_SETRANGE32:
        u->lower = int(wParam);
        u->upper = int(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (auto* lower = reinterpret_cast<int*>(wParam))
            *lower = u->lower;
        if (auto* upper = reinterpret_cast<int*>(lParam))
            *upper = u->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        SyncFromBuddy(hwnd, *u);
        int previous = u->position;
        int value = msg == UDM_SETPOS ? int(SHORT(LOWORD(lParam))) : int(lParam);
        u->position = Clamp(*u, value);
        ShowInBuddy(hwnd, *u);
        return msg == UDM_SETPOS ? LRESULT(SHORT(previous)) : LRESULT(previous);
    }
    case UDM_GETPOS: {
        int value = 0;
        bool error = (StyleOf(hwnd) & UDS_SETBUDDYINT) && !BuddyNumber(*u, &value);
        if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && !error)
            u->position = value;
        return LRESULT(DWORD(MAKELONG(u->position, error ? 1 : 0)));
    }
    case UDM_GETPOS32: {
        int value = 0;
        bool error = (StyleOf(hwnd) & UDS_SETBUDDYINT) && !BuddyNumber(*u, &value);
        if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && !error)
            u->position = value;
        if (auto* failed = reinterpret_cast<BOOL*>(lParam))
            *failed = error ? TRUE : FALSE;
        return u->position;
    }
    case UDM_SETBUDDY:
        return LRESULT(
            reinterpret_cast<uintptr_t>(SetBuddy(hwnd, *u, reinterpret_cast<HWND>(wParam))));
    case UDM_GETBUDDY: return LRESULT(reinterpret_cast<uintptr_t>(u->buddy));
    case WM_KV_DUMP: {
        auto* fields = reinterpret_cast<kv::DumpFields*>(lParam);
        if (!fields)
            return 0;
        fields->add("range", "[" + std::to_string(u->lower) + "," + std::to_string(u->upper) + "]");
        fields->add("position", std::to_string(u->position));
        fields->add("buddy", std::to_string(u->buddy ? GetDlgCtrlID(u->buddy) : 0));
        return 1;
    }
    default: return NotHandled(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DispatchToRecord<UpDown>(hwnd, msg, wParam, lParam, UpDownMessage);
}

} // namespace kv::controls
