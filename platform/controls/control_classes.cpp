// The controls' window classes, registered as global classes, and what is
// said of a message a control does not handle.
#include <cstdio>
#include <set>
#include <utility>

#include "platform/controls/basic_controls.h"
#include "platform/controls/common_controls.h"
#include "win32/crt.h"
#include "win32/internal/hooks.h"

namespace kv::controls {

namespace {

// Keeps the table of control window classes and serves both registration and diagnosis from it.
// RegisterControls turns each row into a window class. Control procedures pass what they do not
// handle to NotHandled, which in builds without NDEBUG finds the row again by the window's class
// name, through ClassOf, and checks the message against the row's range. With or without that
// report, the message goes on to DefWindowProcW.
constexpr int kRecordBytes = sizeof(void*);

// The basic controls' messages (BM_, STM_, EM_, CB_, LB_) and the common
// controls' (UDM_, LVM_, HDM_, TCM_) as their headers number them.
const ControlClass kControlClasses[] = {
    {WC_BUTTONW, ButtonProc, kRecordBytes, NoticeFamily::Command, 0x00F0, 0x00F8},
    {WC_STATICW, StaticProc, kRecordBytes, NoticeFamily::Command, 0x0170, 0x0173},
    {WC_EDITW, EditProc, kRecordBytes, NoticeFamily::Command, 0x00B0, 0x00DA},
    {WC_COMBOBOXW, ComboBoxProc, kRecordBytes, NoticeFamily::Command, 0x0140, 0x0164},
    {KV_COMBOLISTW, ComboListProc, 0, NoticeFamily::Command, 0x0180, 0x01B2},
    {UPDOWN_CLASSW, UpDownProc, kRecordBytes, NoticeFamily::Notify, WM_USER + 101, WM_USER + 114},
    {WC_LISTVIEWW, ListViewProc, kRecordBytes, NoticeFamily::Notify, 0x1000, 0x10FF},
    {WC_HEADERW, HeaderProc, kRecordBytes, NoticeFamily::Notify, 0x1200, 0x12FF},
    {WC_TABCONTROLW, TabControlProc, kRecordBytes, NoticeFamily::Notify, 0x1300, 0x13FF},
};

#ifndef NDEBUG
const ControlClass* ClassOf(HWND hwnd) {
    WCHAR name[64];
    if (GetClassNameW(hwnd, name, 64) == 0)
        return nullptr;
    for (const ControlClass& c : kControlClasses)
        if (lstrcmpiW(c.name, name) == 0)
            return &c;
    return nullptr;
}
#endif

} // namespace

const ControlClass* ControlClasses(int* count) {
    *count = int(std::size(kControlClasses));
    return kControlClasses;
}

void RegisterControls() {
    for (const ControlClass& c : kControlClasses) {
        WNDCLASSW existing;
        // Skips a name already registered, so calling this again does no harm.
        if (GetClassInfoW(nullptr, c.name, &existing))
            continue;
        WNDCLASSW wc{};
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        // New window bytes start as zero, which DispatchToRecord reads as no record yet. The
        // combo's list asks for none because it uses the combo's record.
        wc.cbWndExtra = c.windowExtra;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = c.name;
        RegisterClassW(&wc);
    }
}

LRESULT NotHandled(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
#ifndef NDEBUG
    const ControlClass* c = ClassOf(hwnd);
    if (c && msg >= c->firstMessage && msg <= c->lastMessage) {
        static std::set<std::pair<const ControlClass*, UINT>> said;
        // insert reports whether the pair is new, so a message repeated many times prints one line
        // per class.
        if (said.insert({c, msg}).second) {
            char name[64];
            int i = 0;
            // Narrows the name for printf, stopping at 63 units to leave room for the terminator.
            for (; c->name[i] != 0 && i < 63; ++i)
                name[i] = char(c->name[i]);
            name[i] = 0;
            std::fprintf(stderr, "controls: %s does not handle message 0x%04X\n", name, msg);
        }
    }
#endif
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace kv::controls
