// One kind of control. Each control is one window procedure with its state
// in one record, kept in the first extra bytes of its window: made by the
// window's first message, and freed once WM_NCDESTROY has been handled and no
// message to the control is still being handled (a notice may destroy the
// control inside one: the record then says destroyed, and the control stops).
#pragma once

#include "win32/window.h"

namespace kv::controls {

// What every control's record begins with.
struct ControlRecord {
    HWND hwnd = nullptr;
    int depth = 0;          // messages to the control being handled
    bool destroyed = false; // its window has had WM_NCDESTROY
};

// Holds a record for the length of one message.
template <class Record> struct ControlCall {
    Record* record;
    explicit ControlCall(Record* r) : record(r) { ++record->depth; }
    ~ControlCall() {
        if (--record->depth == 0 && record->destroyed)
            delete record;
    }
    ControlCall(const ControlCall&) = delete;
    ControlCall& operator=(const ControlCall&) = delete;
};

// The record of a window of the control's class (callers know the class).
template <class Record> Record* RecordOf(HWND hwnd) {
    return reinterpret_cast<Record*>(GetWindowLongPtrW(hwnd, 0));
}

// The record of each control class found last, for runs of messages to one
// control (window handles are never reused; WM_NCDESTROY forgets it).
template <class Record> struct LastRecord {
    static inline HWND hwnd = nullptr;
    static inline Record* record = nullptr;
};

// The one window procedure of every control: finds or makes the record and
// hands the message to handle under a ControlCall.
template <class Record>
LRESULT DispatchToRecord(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                         LRESULT (*handle)(Record&, UINT, WPARAM, LPARAM)) {
    using Last = LastRecord<Record>;
    Record* record = hwnd == Last::hwnd ? Last::record : RecordOf<Record>(hwnd);
    if (!record) {
        if (msg == WM_NCDESTROY)
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        record = new Record;
        record->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(record));
    }
    Last::hwnd = hwnd;
    Last::record = record;
    ControlCall<Record> call(record);
    LRESULT result = handle(*record, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, 0, 0);
        record->destroyed = true;
        if (Last::hwnd == hwnd) {
            Last::hwnd = nullptr;
            Last::record = nullptr;
        }
    }
    return result;
}

// The notices a control sends its parent: WM_COMMAND (the basic controls of
// the window system) or WM_NOTIFY (the common controls).
enum class NoticeFamily { Command, Notify };

// A control's window class.
struct ControlClass {
    LPCWSTR name;
    WNDPROC proc;
    int windowExtra; // bytes: the record's pointer
    NoticeFamily notices;
    // The control's own messages, [firstMessage, lastMessage]: one of them
    // that it does not handle is said (NotHandled).
    UINT firstMessage, lastMessage;
};

// Dots per inch of the screen (96 when nothing tells otherwise).
int ScreenDpi();
// A length given for 96 dpi, at dpi.
inline int Scaled(int px96, int dpi) {
    return px96 * dpi / 96;
}

// Every control class, registered by RegisterControls.
const ControlClass* ControlClasses(int* count);

// Default processing of a message a control does not handle; in debug
// builds, one of the control's own messages is said once on stderr per class
// and message, so that what a control leaves out shows.
LRESULT NotHandled(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace kv::controls
