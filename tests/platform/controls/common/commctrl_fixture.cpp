/*
 * Runs a control inside a real parent window and records what it tells that parent. SetUp creates
 * the parent and makes the test the current one; ParentProc then turns each WM_COMMAND from a
 * control and each WM_NOTIFY into a Notice of that test, which NoticesOf and Codes filter. Taps
 * and keys go through the input queue and take effect once Pump dispatches them, whereas messages
 * sent directly act at once. The free functions at the end wrap the list view messages that tests
 * repeat.
 */
#include "tests/platform/controls/common/commctrl_fixture.h"

#include <string>

#include "win32/crt.h"
#include "win32/internal/host_loop.h"

namespace {

// The window procedure is static and has no test object of its own, so it finds the running test
// here. It is null outside SetUp to TearDown, when ParentProc leaves everything to the default
// handling.
CommctrlTest* current = nullptr;

void PrepareScreen() {
    // Runs once per process: the window class outlives each test, and registering the same name
    // again would fail.
    static bool done = false;
    if (!done) {
        kv::win::SetScreen(240, 320, 96);
        InitCommonControls();
        WNDCLASSW wc{};
        wc.lpfnWndProc = CommctrlTest::ParentProc;
        wc.lpszClassName = u"CommctrlTestParent";
        RegisterClassW(&wc);
        done = true;
    }
}

} // namespace

LRESULT CALLBACK CommctrlTest::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!current) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // A zero lParam means the command came from a menu or an accelerator, so there is no control
    // to record.
    if (msg == WM_COMMAND && lParam) {
        Notice n;
        n.message = WM_COMMAND;
        n.code = HIWORD(wParam);
        n.id = LOWORD(wParam);
        n.from = reinterpret_cast<HWND>(lParam);
        // Asked while the sender is still inside its notice, so the entry holds the selection as
        // the parent sees it at that moment. It means something for combo boxes only.
        n.comboSelection = static_cast<int>(SendMessageW(n.from, CB_GETCURSEL, 0, 0));
        current->notices.push_back(n);
        return 0;
    }
    if (msg != WM_NOTIFY) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    Notice n;
    n.message = WM_NOTIFY;
    n.code = hdr->code;
    n.from = hdr->hwndFrom;
    n.id = hdr->idFrom;
    LRESULT result = 0;
    switch (hdr->code) {
    case LVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        n.item = info->item.iItem;
        n.subItem = info->item.iSubItem;
        // For this code, changed holds the mask of what the list asks for, not a change.
        n.changed = info->item.mask;
        if (current->answerCell) {
            current->answerCell(info);
        } else {
            if (info->item.mask & LVIF_TEXT) {
                // Uses the last digit of the row only, so row 12 in column 1 reads "r2c1". The
                // copy is cut to the size the list gave and always terminated.
                std::u16string text = u"r" + std::u16string(1, u'0' + info->item.iItem % 10) +
                                      u"c" + std::u16string(1, u'0' + info->item.iSubItem);
                lstrcpynW(info->item.pszText, text.c_str(), info->item.cchTextMax);
            }
            if (info->item.mask & LVIF_IMAGE) {
                info->item.iImage = info->item.iItem;
            }
        }
        break;
    }
    // These are read as coming from a list view. The structures it sends for a click or an
    // activation start with the same members as NMLISTVIEW, so one cast serves all three.
    case LVN_ITEMCHANGED:
    case NM_CLICK:
    case LVN_ITEMACTIVATE: {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(lParam);
        n.item = lv->iItem;
        n.subItem = lv->iSubItem;
        n.newState = lv->uNewState;
        n.oldState = lv->uOldState;
        n.changed = lv->uChanged;
        break;
    }
    case LVN_KEYDOWN: n.key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey; break;
    case HDN_ITEMCLICKW: n.item = reinterpret_cast<NMHEADERW*>(lParam)->iItem; break;
    case TCN_SELCHANGING:
        n.tabSelection = static_cast<int>(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        // The answer goes back to the tab control, where a nonzero value forbids the change. The
        // selection noted above is still the old tab; at TCN_SELCHANGE it is the new one.
        result = current->selChangingAnswer;
        break;
    case TCN_SELCHANGE:
        n.tabSelection = static_cast<int>(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        break;
    default: break;
    }
    // Recorded before the callback runs, so the entry is there even if the callback destroys the
    // control.
    current->notices.push_back(n);
    if (current->afterNotice) {
        current->afterNotice(hdr);
    }
    return result;
}

void CommctrlTest::SetUp() {
    PrepareScreen();
    current = this;
    parent = CreateWindowExW(0, u"CommctrlTestParent", u"parent", WS_POPUP | WS_VISIBLE, 0, 0, 240,
                             320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    Pump();
    // Starts the test without anything told while the parent was created.
    notices.clear();
}

void CommctrlTest::TearDown() {
    // The key state belongs to the window system and not to the test, so a Ctrl left down would
    // carry over into the next one.
    HoldControl(false);
    DestroyWindow(parent);
    Pump();
    // Cleared only after the parent and its children are gone, so notices told during destruction
    // still find their test.
    current = nullptr;
}

HWND CommctrlTest::Create(LPCWSTR className, DWORD style, int x, int y, int width, int height,
                          int id) {
    // For a child window the menu argument carries the control id, which comes back in each
    // notice.
    HWND hwnd = CreateWindowExW(0, className, nullptr, WS_CHILD | WS_VISIBLE | style, x, y, width,
                                height, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                nullptr, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so after a failure the test
    // goes on with a null handle.
    EXPECT_NE(hwnd, nullptr);
    Pump();
    notices.clear();
    return hwnd;
}

void CommctrlTest::Pump() {
    MSG msg;
    // The bound ends the loop if a window keeps causing new messages, such as endless repaints,
    // which would otherwise hang the test.
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void CommctrlTest::Tap(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    // Input is injected at screen points, so the client point is converted first.
    ClientToScreen(hwnd, &pt);
    kv::win::InjectStylusDown(pt.x, pt.y);
    kv::win::InjectStylusUp(pt.x, pt.y);
    Pump();
}

void CommctrlTest::HoldControl(bool down) {
    keybd_event(VK_CONTROL, 0, down ? 0 : KEYEVENTF_KEYUP, 0);
}

std::vector<Notice> CommctrlTest::NoticesOf(UINT code) const {
    std::vector<Notice> found;
    for (const Notice& n : notices) {
        // Compares the code alone, whatever the sender or the kind of message.
        if (n.code == code) {
            found.push_back(n);
        }
    }
    return found;
}

std::vector<UINT> CommctrlTest::Codes() const {
    std::vector<UINT> codes;
    for (const Notice& n : notices) {
        if (n.code != LVN_GETDISPINFOW) {
            codes.push_back(n.code);
        }
    }
    return codes;
}

int InsertRow(HWND list, int index, LPCWSTR text, LPARAM param) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    // The structure has no const text pointer because it also serves for reading; inserting does
    // not write through it.
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = param;
    return static_cast<int>(
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void InsertColumns(HWND list, int count, int width) {
    for (int c = 0; c < count; ++c) {
        // The title ends in one digit, so it reads as a number for the first ten columns only.
        std::u16string title = u"col" + std::u16string(1, u'0' + c);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = width;
        column.pszText = title.data();
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
}

void SetState(HWND list, int index, UINT state, UINT mask) {
    LVITEMW item{};
    item.state = state;
    // Only the state bits in the mask change; the others keep their value.
    item.stateMask = mask;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
}

std::vector<int> SelectedRows(HWND list) {
    std::vector<int> rows;
    // The search begins after the given row, so -1 includes row 0. Each hit is the next start,
    // which gives the rows in rising order until -1 ends the loop.
    for (int i = static_cast<int>(
             SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         i >= 0; i = static_cast<int>(
                     SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) {
        rows.push_back(i);
    }
    return rows;
}

std::u16string ItemText(HWND list, int index, int subItem) {
    WCHAR buffer[256];
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = 256;
    // The message answers with the number of units copied, so a text beyond 255 units comes back
    // cut.
    int length = static_cast<int>(SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index),
                                               reinterpret_cast<LPARAM>(&item)));
    return std::u16string(buffer, static_cast<size_t>(length));
}
