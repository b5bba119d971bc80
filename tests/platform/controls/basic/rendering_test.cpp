// What the controls draw, on the composed screen.
#include "tests/platform/controls/basic/basic_fixture.h"

#include "win32/internal/gdi_bridge.h"

using RenderingTest = BasicControlsTest;

namespace {

void PaintAll() {
    MSG msg;
    for (int guard = 0; guard < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard)
        DispatchMessageW(&msg);
}

// The screen pixels of a window's rectangle.
std::vector<uint32_t> PixelsOf(HWND hwnd) {
    PaintAll();
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    RECT r;
    GetWindowRect(hwnd, &r);
    std::vector<uint32_t> pixels;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            pixels.push_back(screen.at(int(x), int(y)) & 0xFFFFFF);
    return pixels;
}

int CountDark(const std::vector<uint32_t>& pixels) {
    int n = 0;
    for (uint32_t p : pixels) {
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96)
            ++n;
    }
    return n;
}

// Whether the screen differs anywhere outside r.
bool ChangedOutside(const kv::Pixmap& a, const kv::Pixmap& b, RECT r) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (!inside && a.at(x, y) != b.at(x, y))
                return true;
        }
    return false;
}

} // namespace

TEST_F(RenderingTest, CheckMarkShowsInTheBox) {
    HWND box = Create(WC_BUTTONW, u"", BS_AUTOCHECKBOX, 20, 20, 20, 16, 1);
    std::vector<uint32_t> unchecked = PixelsOf(box);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    std::vector<uint32_t> checked = PixelsOf(box);
    EXPECT_GT(CountDark(checked), CountDark(unchecked) + 4);
}

TEST_F(RenderingTest, RadioDotShowsWhenChecked) {
    HWND radio = Create(WC_BUTTONW, u"", BS_AUTORADIOBUTTON, 20, 20, 20, 16, 1);
    std::vector<uint32_t> off = PixelsOf(radio);
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_GT(CountDark(PixelsOf(radio)), CountDark(off) + 4);
}

TEST_F(RenderingTest, TextLandsInsideItsControl) {
    HWND button = Create(WC_BUTTONW, u"", BS_PUSHBUTTON, 30, 40, 80, 24, 1);
    PaintAll();
    kv::Pixmap before = kv::gdi::ComposeScreen();
    SetWindowTextW(button, u"Options");
    PaintAll();
    kv::Pixmap after = kv::gdi::ComposeScreen();
    RECT r;
    GetWindowRect(button, &r);
    EXPECT_FALSE(ChangedOutside(before, after, r));
    EXPECT_GT(CountDark(PixelsOf(button)), 2 * (80 + 24) + 10) << "frame plus some text";
}

TEST_F(RenderingTest, DisabledButtonLooksDifferent) {
    HWND button = Create(WC_BUTTONW, u"Uninstall", BS_PUSHBUTTON, 30, 40, 80, 24, 1);
    std::vector<uint32_t> enabled = PixelsOf(button);
    EnableWindow(button, FALSE);
    std::vector<uint32_t> disabled = PixelsOf(button);
    EXPECT_NE(enabled, disabled);
    EXPECT_LT(CountDark(disabled), CountDark(enabled)) << "grey, not black";
}

TEST_F(RenderingTest, FocusedEditShowsItsCaret) {
    HWND edit = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 30, 40, 80, 20, 1);
    std::vector<uint32_t> idle = PixelsOf(edit);
    SetFocus(edit);
    Pump();
    EXPECT_GT(CountDark(PixelsOf(edit)), CountDark(idle));
}

TEST_F(RenderingTest, UpDownDrawsTwoArrowsAndPressedHalfInverts) {
    HWND u = Create(UPDOWN_CLASSW, u"", 0, 30, 40, 16, 24, 1);
    std::vector<uint32_t> idle = PixelsOf(u);
    EXPECT_GT(CountDark(idle), 2 * (16 + 24)) << "frames and arrows";
    Down(u, 8, 3);
    std::vector<uint32_t> pressed = PixelsOf(u);
    Up(u, 8, 3);
    EXPECT_GT(CountDark(pressed), CountDark(idle) + 16 * 12 / 4);
}

// The caret at the start of the text stands in the margin, clear of the
// first letter: a column without ink lies between them.
TEST_F(RenderingTest, CaretStandsClearOfTheText) {
    HWND edit = Create(u"EDIT", u"MMMM", WS_VISIBLE | WS_BORDER, 10, 10, 120, 24, 100);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, 0);
    PaintAll();
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    RECT r;
    GetWindowRect(edit, &r);
    auto inkIn = [&](LONG x) {
        for (LONG y = r.top + 3; y < r.bottom - 3; ++y) {
            uint32_t p = screen.at(int(x), int(y));
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160)
                return true;
        }
        return false;
    };
    LONG x = r.left + 1; // inside the border
    while (x < r.right && !inkIn(x))
        ++x;
    ASSERT_LT(x, r.right) << "no caret";
    while (x < r.right && inkIn(x)) // the caret
        ++x;
    EXPECT_FALSE(inkIn(x)) << "the caret touches the first letter";
    LONG gapEnd = x;
    while (gapEnd < r.right && !inkIn(gapEnd))
        ++gapEnd;
    EXPECT_LT(gapEnd, r.right) << "no letters after the caret";
}

// The caret after the last letter typed stands right of it: showing it
// changes only pixels that were background, never the letter's own.
TEST_F(RenderingTest, CaretAfterTheLastLetterLeavesItWhole) {
    for (const char16_t* text : {u"Pro", u"Prd", u"Mail"}) {
        HWND edit = Create(u"EDIT", text, WS_VISIBLE | WS_BORDER, 10, 10, 120, 24, 102);
        std::vector<uint32_t> idle = PixelsOf(edit);
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 10, 10); // the end
        std::vector<uint32_t> focused = PixelsOf(edit);
        ASSERT_EQ(idle.size(), focused.size());
        int changed = 0, coveredInk = 0;
        for (size_t i = 0; i < idle.size(); ++i) {
            if (idle[i] == focused[i])
                continue;
            ++changed;
            uint32_t p = idle[i];
            coveredInk += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 224;
        }
        EXPECT_GT(changed, 0) << "no caret";
        EXPECT_EQ(coveredInk, 0) << "the caret covers the last letter";
        DestroyWindow(edit);
    }
}

// A combo box cuts a long entry at its edge, as the device's list boxes do,
// where a list view ends it in "…": the last letters before the edge stand
// full height (the stems of H), not as dots on the baseline.
TEST_F(RenderingTest, AComboBoxCutsALongEntryAtItsEdge) {
    HWND combo = Create(WC_COMBOBOXW, u"", CBS_DROPDOWNLIST | WS_VISIBLE, 10, 10, 100, 100, 103);
    SendMessageW(combo, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(u"HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    PaintAll();
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    RECT r;
    GetWindowRect(combo, &r);
    int button = GetSystemMetrics(SM_CXVSCROLL);
    auto dark = [&](LONG x, LONG y) {
        uint32_t p = screen.at(int(x), int(y));
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
    };
    // The last column of text left of the button (past the frame's inset).
    LONG end = r.right - button - 3;
    while (end > r.left) {
        bool ink = false;
        for (LONG y = r.top + 2; y < r.bottom - 2; ++y)
            ink |= dark(end, y);
        if (ink)
            break;
        --end;
    }
    int rows = 0;
    for (LONG y = r.top + 2; y < r.bottom - 2; ++y) {
        bool ink = false;
        for (LONG x = end - 5; x <= end; ++x)
            ink |= dark(x, y);
        rows += ink;
    }
    EXPECT_GE(rows, 6) << "the entry ends in dots, not cut";
}

// A multi-line box's first line keeps clear of the top border.
TEST_F(RenderingTest, MultiLineTextStaysInsideItsPadding) {
    HWND edit = Create(u"EDIT", u"MMMM", WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, 10,
                       10, 120, 60, 101);
    PaintAll();
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    RECT r;
    GetWindowRect(edit, &r);
    auto inkInRow = [&](LONG y) {
        for (LONG x = r.left + 2; x < r.right - 2; ++x) {
            uint32_t p = screen.at(int(x), int(y));
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(inkInRow(r.top + 1)) << "the text touches the top border";
    EXPECT_FALSE(inkInRow(r.top + 2));
}
