// Recomposition of the damaged area only: after each change of a screen
// with the chrome, a list view, an edit box and overlapping popups, the
// screen recomposed where it changed equals a whole recomposition byte for
// byte, the change shows, and small changes recompose a small area.
#include <functional>
#include <string>
#include <vector>

#include "platform/shell/chrome.h"
#include "tests/platform/shell/ui/shell_ui_fixture.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/window_host.h"
#include "win32/shell.h"

namespace kv::test {
namespace {

// Builds a full screen of windows, changes one thing at a time and compares the screen recomposed
// only where it was damaged with one composed as a whole. Build() sets up the scene, and the
// entries of kChanges act on it in order, each starting from what the previous one left. After
// each change ExpectRecomposedExactly() checks the pixels, whether the change shows and how much
// area was recomposed. The message box runs its own modal loop, so its test does the checks from
// the loop's idle callback through whenIdle.
const WCHAR kPanelClass[] = u"DamageTestPanel";

// A panel filled with the colour kept in its user data, its title drawn on it.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongPtrW(hwnd, GWL_USERDATA)));
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        // Nonzero tells the system that the background is done, so WM_PAINT has only the title to
        // add.
        return 1;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        WCHAR title[64] = {};
        GetWindowTextW(hwnd, title, 64);
        RECT r{};
        GetClientRect(hwnd, &r);
        // Keeps the panel's colour behind the letters instead of a box in the background colour.
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, title, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The windows of the scene, placed on the large screen and proportionally
// on the small one.
struct Scene {
    int width = 480;
    HWND main = nullptr, bar = nullptr, list = nullptr, edit = nullptr;
    HWND popup = nullptr, other = nullptr;
    // Heights are scaled by the width as well, so the layout keeps its shape. On a screen 240
    // wide, 310 becomes 155.
    int At(int v) const { return v * width / 480; }
    RECT At(const RECT& r) const {
        return RECT{At(int(r.left)), At(int(r.top)), At(int(r.right)), At(int(r.bottom))};
    }
};

// The modal loop of a message box runs this when it waits.
std::function<void()> whenIdle;
bool RunWhenIdle(void*, uint32_t) {
    if (!whenIdle) {
        // Idle without an action means that the loop would wait for an answer nobody gives; the
        // quit message makes the test fail instead of hang.
        PostQuitMessage(99); // nothing was to wait for: end the loop
        return true;
    }
    // Taken out and cleared before it runs, so that an action runs once even if the loop goes idle
    // again during it, and may set the next one. The explicit null is needed because a moved-from
    // std::function has no specified content.
    std::function<void()> action = std::move(whenIdle);
    whenIdle = nullptr;
    action();
    return true;
}
// A clock that stands at 0, so the loop sees no time pass during the test.
uint32_t NoTime(void*) {
    return 0;
}

HWND Child(HWND parent, LPCWSTR cls, LPCWSTR text, DWORD style, const RECT& r) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
}

class DamagedArea : public ShellUiTest {
  protected:
    void SetUp() override {
        ShellUiTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = PanelProc;
        wc.lpszClassName = kPanelClass;
        RegisterClassW(&wc);
    }
    void TearDown() override {
        // Put back to the default loop, so that the callbacks of this test are not called during
        // the teardown or by a later test.
        kv::win::SetHostLoop(kv::win::HostLoop{});
        ShellUiTest::TearDown();
    }

    HWND Panel(const RECT& r, LPCWSTR title, COLORREF color, HWND owner) {
        HWND hwnd =
            CreateWindowExW(0, kPanelClass, title, WS_POPUP, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, owner, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        // The window was created without WS_VISIBLE, so its colour is in place before the first
        // erase reads it.
        SetWindowLongPtrW(hwnd, GWL_USERDATA, LONG_PTR(color));
        ShowWindow(hwnd, SW_SHOWNA); // the edit box in the main window keeps the focus
        return Keep(hwnd);
    }

    // The full-screen main window with an empty menu bar, a list view of 12
    // rows, an edit box with the focus, a grey patch, and two popups over it.
    Scene Build() {
        Scene s;
        // Taken from the current screen, so UseScreen() has to come before Build(); At() scales by
        // it from here on.
        s.width = screen_.width;
        s.main = Recorder(u"Main");
        SHMENUBARINFO mbi{};
        mbi.cbSize = sizeof mbi;
        mbi.hwndParent = s.main;
        mbi.dwFlags = SHCMBF_EMPTYBAR;
        EXPECT_TRUE(SHCreateMenuBar(&mbi));
        s.bar = mbi.hwndMB;
        // The edit box has the focus, and a list view without the focus draws its selection only
        // with LVS_SHOWSELALWAYS. Without it, selecting a row later might show nothing.
        s.list = Child(s.main, WC_LISTVIEWW, u"", WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                       s.At(RECT{10, 70, 310, 430}));
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = s.At(280);
        column.pszText = const_cast<LPWSTR>(u"Name");
        SendMessageW(s.list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < 12; ++i) {
            std::u16string text = u"Shortcut " + std::u16string(1, char16_t(u'A' + i));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text.data();
            SendMessageW(s.list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        s.edit = Child(s.main, u"EDIT", u"Caret here", WS_BORDER, s.At(RECT{320, 70, 470, 110}));
        SetFocus(s.edit);
        // The popups overlap: in the coordinates of the large screen they share the area from
        // 180,300 to 260,360. The changes in their order need that to have something to show.
        s.popup = Panel(s.At(RECT{60, 200, 260, 360}), u"Popup", RGB(200, 60, 60), s.main);
        s.other = Panel(s.At(RECT{180, 300, 400, 420}), u"Other", RGB(60, 60, 200), s.main);
        // Pending paints are done before the patch is drawn. It is drawn outside WM_PAINT, so a
        // paint that came later could cover it for good.
        Pump();
        HDC dc = GetDC(s.main);
        RECT patch = s.At(RECT{380, 440, 460, 520});
        FillRect(dc, &patch, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        ReleaseDC(s.main, dc);
        return s;
    }
};

struct Change {
    const char* name;
    // The most of the screen the change may recompose, in percent (100:
    // the change repaints whole windows).
    int mostPercent;
    std::function<void(Scene&)> make;
    // Whether the change shows on the screen (what is drawn on the screen's
    // own context lasts only until the next composition).
    bool shows = true;
};

void SelectRow(HWND list, int row) {
    LVITEMW item{};
    // The mask limits the change to the selected state, so the other states of the row stay as
    // they are.
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

void Key(HWND hwnd, UINT vk) {
    // Sent rather than posted, so the key has been handled when the call returns.
    SendMessageW(hwnd, WM_KEYDOWN, vk, 0);
    SendMessageW(hwnd, WM_KEYUP, vk, 0);
}

void MovePopup(const Scene& s, int x, int y) {
    SetWindowPos(s.popup, nullptr, s.At(x), s.At(y), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Transparent pixels copied into the main window, which so stops covering
// the screen with opaque pixels.
void Hole(const Scene& s) {
    kv::Pixmap hole;
    hole.width = hole.height = 12;
    // 12 x 12 pixels with an alpha of 0. The bitmap is made with 32 bits so that it can carry the
    // alpha.
    hole.pixels.assign(144, 0x00000000);
    HBITMAP bitmap = kv::gdi::BitmapFromPixmap(hole, 32);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC dc = GetDC(s.main);
    BitBlt(dc, s.At(400), s.At(460), 12, 12, memory, 0, 0, SRCCOPY);
    ReleaseDC(s.main, dc);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back in
    // first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// The order matters, as the entries share one scene. The popup is shown after it was hidden, the
// menu is closed after it was opened, s.other is destroyed only after the popup was placed beneath
// it, and the last entry needs the hole made just before it. A new entry belongs where its
// starting state holds, and must leave what the later ones expect.
const Change kChanges[] = {
    {"a popup moved", 60, [](Scene& s) { MovePopup(s, 90, 240); }},
    {"a popup resized", 60,
     [](Scene& s) {
         SetWindowPos(s.popup, nullptr, 0, 0, s.At(260), s.At(220),
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
     }},
    {"a popup hidden", 60, [](Scene& s) { ShowWindow(s.popup, SW_HIDE); }},
    {"a popup shown", 60, [](Scene& s) { ShowWindow(s.popup, SW_SHOWNA); }},
    {"a popup raised", 60,
     [](Scene& s) {
         // The popup now lies at 90,240 and is 260 x 220 on the large screen, so it covers part of
         // the other popup once it is on top.
         SetWindowPos(s.popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
     }},
    {"a popup lowered under another", 60,
     [](Scene& s) {
         // The second argument names the window to be placed after, so the popup goes directly
         // beneath s.other.
         SetWindowPos(s.popup, s.other, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
     }},
    {"one list row repainted", 7, [](Scene& s) { SelectRow(s.list, 1); }},
    {"a window destroyed", 60, [](Scene& s) { DestroyWindow(s.other); }},
    {"the caret moved", 3, [](Scene& s) { Key(s.edit, VK_END); }},
    {"a character typed", 3, [](Scene& s) { SendMessageW(s.edit, WM_CHAR, u'x', 0); }},
    {"the input method menu opened", 20,
     [](Scene& s) {
         RECT arrow{};
         // An ASSERT in here leaves only this lambda; the comparison that follows still runs.
         ASSERT_TRUE(kv::shell::MenuBarInputMethodArrowScreenRect(s.bar, &arrow));
         TapCentre(arrow);
         ASSERT_TRUE(kv::shell::InputMethodMenuOpen());
     }},
    {"the input method menu closed", 20,
     [](Scene& s) {
         // A tap away from the menu dismisses it.
         Tap(s.At(240), s.At(150));
         ASSERT_FALSE(kv::shell::InputMethodMenuOpen());
     }},
    {"the input panel raised", 100, [](Scene& s) { SHSipPreference(s.main, SIP_UP); }},
    {"the input panel lowered", 100, [](Scene& s) { SHSipPreference(s.main, SIP_DOWN); }},
    {"the wait cursor set", 10, [](Scene&) { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }},
    {"the wait cursor taken away", 10, [](Scene&) { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }},
    {"the edit box hidden through its style", 3,
     [](Scene& s) {
         // Changes the style bit without ShowWindow, so the damage has to follow from the style
         // itself.
         SetWindowLongPtrW(s.edit, GWL_STYLE, GetWindowLongPtrW(s.edit, GWL_STYLE) & ~WS_VISIBLE);
     }},
    {"the edit box shown through its style", 3,
     [](Scene& s) {
         SetWindowLongPtrW(s.edit, GWL_STYLE, GetWindowLongPtrW(s.edit, GWL_STYLE) | WS_VISIBLE);
     }},
    {"the list view's edge taken away", 60,
     [](Scene& s) {
         SetWindowLongPtrW(s.list, GWL_STYLE, GetWindowLongPtrW(s.list, GWL_STYLE) & ~WS_BORDER);
     }},
    {"drawn on the screen's own context", 3,
     [](Scene& s) {
         // The screen's own context belongs to no window, so no window keeps these pixels and the
         // next composition wipes them out. That is why this entry has shows set to false.
         HDC dc = GetDC(nullptr);
         RECT r = s.At(RECT{200, 560, 240, 580});
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         ReleaseDC(nullptr, dc);
     },
     false},
    {"transparent pixels copied into the full-screen window", 3, Hole},
    {"a popup moved over the see-through window", 60, [](Scene& s) { MovePopup(s, 300, 380); }},
};

std::vector<uint32_t> Copy(const kv::gdi::ScreenImage& image) {
    std::vector<uint32_t> pixels;
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.pixels);
    for (int y = 0; y < image.height; ++y) {
        // The stride counts bytes and may be larger than a row of pixels, so rows are found by
        // bytes and copied by width. The result is packed and can be compared index by index with
        // a Pixmap.
        const auto* row =
            reinterpret_cast<const uint32_t*>(bytes + size_t(y) * size_t(image.stride));
        pixels.insert(pixels.end(), row, row + image.width);
    }
    return pixels;
}

long long AreaOf(const kv::gdi::ScreenArea& area) {
    long long total = 0;
    // Rectangles are added up one by one, so a spot covered by two of them counts twice. The cast
    // makes the product 64 bits wide.
    for (int i = 0; i < area.count; ++i)
        total += (long long)(area.rects[i].right - area.rects[i].left) *
                 (area.rects[i].bottom - area.rects[i].top);
    return total;
}

// The damaged-area composition against a whole one; the screen before the
// change against after it.
void ExpectRecomposedExactly(const std::string& what, const std::vector<uint32_t>& before,
                             int mostPercent, bool shows = true) {
    // Read before the composition, to be compared with the area that the composition says it has
    // redone.
    kv::gdi::ScreenArea damaged = kv::gdi::DamagedScreenArea();
    kv::gdi::ScreenImage partial = kv::gdi::ComposeScreenImage();
    ASSERT_NE(partial.pixels, nullptr) << what;
    // Copied before the whole composition below, so that the comparison does not depend on memory
    // which that call might write to.
    std::vector<uint32_t> recomposed = Copy(partial);
    EXPECT_EQ(AreaOf(partial.recomposed), AreaOf(damaged)) << what;
    const kv::Pixmap& whole = kv::gdi::ComposeScreen();
    ASSERT_EQ(whole.pixels.size(), recomposed.size()) << what;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < recomposed.size(); ++i)
        if (recomposed[i] != whole.pixels[i] && differing++ == 0)
            first = i;
    // The index is turned back into a position for the message: on a screen 480 wide, 1000 is
    // column 40 of row 2.
    EXPECT_EQ(differing, 0u) << what << ": first at " << first % size_t(whole.width) << ","
                             << first / size_t(whole.width) << ": " << std::hex << recomposed[first]
                             << " recomposed, " << whole.pixels[first] << " whole";
    size_t changed = 0;
    for (size_t i = 0; i < before.size() && i < whole.pixels.size(); ++i)
        changed += before[i] != whole.pixels[i];
    if (shows)
        EXPECT_GT(changed, 0u) << what << " shows nowhere";
    else
        EXPECT_EQ(changed, 0u) << what << " outlasts the composition";
    long long screen = (long long)whole.width * whole.height;
    std::string rects;
    for (int i = 0; i < damaged.count; ++i)
        rects += " " + std::to_string(damaged.rects[i].left) + "," +
                 std::to_string(damaged.rects[i].top) + "-" +
                 std::to_string(damaged.rects[i].right) + "," +
                 std::to_string(damaged.rects[i].bottom);
    // Both sides are scaled by 100 to stay in whole numbers. At 7 percent, a screen of 240 x 320
    // pixels, 76800 in all, allows 5376 recomposed pixels.
    EXPECT_LE(AreaOf(damaged) * 100, screen * mostPercent)
        << what << " recomposed " << AreaOf(damaged) << " of " << screen << " pixels:" << rects;
}

TEST_F(DamagedArea, RecomposesWhatChangedExactlyAsAWholeRecomposition) {
    for (const ScreenKind& kind : {kLargeScreen, kSmallScreen}) {
        UseScreen(kind);
        Scene s = Build();
        for (const Change& change : kChanges) {
            std::string what = std::string(change.name) + " (" + std::to_string(kind.width) + "x" +
                               std::to_string(kind.height) + ")";
            // Besides giving the pixels to compare with, this composes the screen before the
            // change, so that what Build() or the previous step damaged is not counted against
            // this one's limit.
            std::vector<uint32_t> before = kv::gdi::ComposeScreen().pixels;
            change.make(s);
            // Paints that the change left in the queue are part of it and have to run before the
            // damage is read.
            Pump();
            ExpectRecomposedExactly(what, before, change.mostPercent, change.shows);
        }
        // Some of these windows are gone by now, such as the one destroyed by a change, or go
        // along with their owner during this loop, hence the check.
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
        windows_.clear();
        Pump();
    }
}

// A message box, opened and answered, over the windows it disables.
TEST_F(DamagedArea, MessageBoxOpenedAndClosedRecomposesExactly) {
    Scene s = Build();
    std::vector<uint32_t> before = kv::gdi::ComposeScreen().pixels;
    kv::win::HostLoop loop;
    loop.idle = RunWhenIdle;
    loop.now = NoTime;
    kv::win::SetHostLoop(loop);
    bool opened = false;
    // Runs inside MessageBoxW below, the only time the box is on the screen. The captured locals
    // outlive it, because that call returns before the test ends.
    whenIdle = [&] {
        HWND box = kv::win::OpenMessageBox();
        ASSERT_NE(box, nullptr);
        opened = true;
        ExpectRecomposedExactly("a message box opened", before, 100);
        // Taken anew with the box showing, so that closing it is compared with the open box and
        // not with the screen before it.
        before = kv::gdi::ComposeScreen().pixels;
        // Answers the box as its OK button would, which ends the modal loop and lets MessageBoxW
        // return.
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(MessageBoxW(s.main, u"Delete everything?", u"Remove", MB_OK), IDOK);
    // Shows that the idle action ran and found the box; otherwise its checks would have been
    // skipped without notice.
    EXPECT_TRUE(opened);
    Pump();
    ExpectRecomposedExactly("a message box closed", before, 100);
}

} // namespace
} // namespace kv::test
