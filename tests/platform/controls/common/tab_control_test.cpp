// The tab control contracts of the editor's group tabs and the tabbed dialogs.
#include <string>
#include <vector>

#include "tests/platform/controls/common/commctrl_fixture.h"
#include "win32/internal/dump.h"
#include "win32/internal/gdi_bridge.h"

namespace {

// Every test starts from one known layout, tabs of at least 60 by 20 px in a control 100 px tall,
// so positions can be worked out as plain numbers.
class TabControlTest : public CommctrlTest {
  protected:
    // Size and padding are set before the first insert, so each tab is laid out with them. Labels
    // are G0, G1 and so on; the digit is a single character counted up from '0', so count must
    // stay at 10 or below.
    HWND MakeTabs(int count, int width = 200, DWORD style = 0) {
        HWND tabs = Create(WC_TABCONTROLW, style, 0, 0, width, 100);
        SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(60, 20));
        SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(10, 3));
        for (int i = 0; i < count; ++i) {
            std::u16string text = u"G" + std::u16string(1, u'0' + i);
            TCITEMW item{};
            item.mask = TCIF_TEXT | TCIF_IMAGE;
            // An image index of -1 means the tab has no picture, so its width depends on the text
            // alone.
            item.iImage = -1;
            item.pszText = text.data();
            SendMessageW(tabs, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
        }
        // Pending messages run first and the notices are cleared after, so a test sees only what
        // its own actions cause.
        Pump();
        notices.clear();
        return tabs;
    }
    // The rectangle is in client coordinates. It starts zeroed, so a failed request marks the test
    // as failed and still returns an empty rectangle, not stray values.
    RECT TabRect(HWND tabs, int index) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    // The rectangle is asked for at each tap, so a scrolled row is hit where it stands now. In a
    // fresh row tab 2 spans 120 to 180, which puts the tap at x 150, y 10.
    void TapTab(HWND tabs, int index) {
        RECT r = TabRect(tabs, index);
        Tap(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST_F(TabControlTest, TapAsksSelChangingThenTellsSelChange) {
    HWND tabs = MakeTabs(3);
    SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
    TapTab(tabs, 2);
    std::vector<UINT> expected = {TCN_SELCHANGING, TCN_SELCHANGE};
    // This has to be an ASSERT: the lines below index into notices and would read past its end if
    // a notice were missing.
    ASSERT_EQ(Codes(), expected);
    EXPECT_EQ(notices[0].tabSelection, 0); // asked before the change
    EXPECT_EQ(notices[1].tabSelection, 2); // told after it
    EXPECT_EQ(notices[0].from, tabs);
    EXPECT_EQ(notices[0].id, 100u);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
}

TEST_F(TabControlTest, NonZeroSelChangingAnswerKeepsTheTab) {
    HWND tabs = MakeTabs(3);
    // A nonzero answer to TCN_SELCHANGING refuses the change, so no TCN_SELCHANGE may follow and
    // tab 0 stays selected.
    selChangingAnswer = 1;
    TapTab(tabs, 1);
    EXPECT_EQ(Codes(), std::vector<UINT>{TCN_SELCHANGING});
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(TabControlTest, TapOnTheSelectedTabTellsNothing) {
    HWND tabs = MakeTabs(3);
    SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
    TapTab(tabs, 1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(TabControlTest, SetCurSelTellsNothingAndAnswersThePreviousTab) {
    HWND tabs = MakeTabs(4);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0); // the first tab inserted is selected
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 3, 0), 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 1, 0), 3);
    // Index 9 is out of range for four tabs: the answer is -1 and tab 1 stays selected, as the
    // next line checks.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 9, 0), -1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), -1);
}

TEST_F(TabControlTest, ItemSizeIsAMinimumThatLongTextWidens) {
    HWND tabs = MakeTabs(1);
    // The answer is the size before the call, the 60 by 20 from MakeTabs. Tab 0 already exists
    // here and must still take the new height of 28.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(60, 28)), MAKELONG(60, 20));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"A much longer group name");
    SendMessageW(tabs, TCM_INSERTITEM, 1, reinterpret_cast<LPARAM>(&item));
    RECT shortTab = TabRect(tabs, 0);
    RECT longTab = TabRect(tabs, 1);
    EXPECT_EQ(shortTab.right - shortTab.left, 60);
    EXPECT_EQ(shortTab.bottom - shortTab.top, 28);
    // The bound is 80, so growing a few pixels past the minimum is not enough.
    EXPECT_GT(longTab.right - longTab.left, 60 + 20);
    EXPECT_EQ(longTab.left, shortTab.right);
}

TEST_F(TabControlTest, ScrollArrowsBringHiddenTabsIntoReach) {
    HWND tabs = MakeTabs(8, 200); // 8 x 60 px in 200
    RECT last = TabRect(tabs, 7);
    // The last of eight tabs spans 420 to 480, far beyond the 200 px control.
    EXPECT_GT(last.right, 200);
    // The arrows sit at the right end of the row: forward is the rightmost.
    for (int i = 0; i < 5; ++i) {
        Tap(tabs, 200 - 5, 10);
    }
    last = TabRect(tabs, 7);
    // The right edge has to come from 480 down to 180 or less, a shift of 300 px or five tab
    // widths, which also keeps the tab clear of the last 20 px.
    EXPECT_LE(last.right, 200 - 20);
    EXPECT_GE(last.left, 0);
    TapTab(tabs, 7);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 7);
    // Notices were not cleared after the arrow taps, so a count of one also proves that scrolling
    // selected nothing.
    EXPECT_EQ(NoticesOf(TCN_SELCHANGE).size(), 1u);
}

TEST_F(TabControlTest, FocusNeverStyleLeavesTheFocusAlone) {
    HWND tabs = MakeTabs(3, 200, TCS_FOCUSNEVER);
    HWND other = Create(WC_TABCONTROLW, 0, 0, 150, 100, 50, 101);
    SetFocus(other);
    TapTab(tabs, 1);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(TabControlTest, DumpGivesTabsWithScreenRectanglesAndSelection) {
    HWND tabs = MakeTabs(2);
    MoveWindow(parent, 10, 20, 240, 300, TRUE);
    kv::DumpFields fields;
    SendMessageW(tabs, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields));
    // Tab 1 lies at 60,0 to 120,20 in the control; the parent's move to 10,20 shifts that to 70,20
    // to 130,40 on the screen.
    EXPECT_NE(fields.json.find("{\"text\":\"G1\",\"rect\":[70,20,130,40]}"), std::string::npos)
        << fields.json;
    EXPECT_NE(fields.json.find("\"selection\":0"), std::string::npos) << fields.json;
}

// The display area below the tabs has no frame of its own: a page placed
// over it, smaller than the control, leaves no piece of frame beside or
// below it. Only a line parts the tabs from the display.
TEST_F(TabControlTest, TheDisplayAreaHasNoFrameOfItsOwn) {
    HWND tabs = MakeTabs(2);
    Pump();
    RECT tab = TabRect(tabs, 1);
    const kv::Pixmap& screen = kv::gdi::ComposeScreen();
    // Takes client coordinates and reads the composed screen there; the mask drops the top byte so
    // that only the colour is compared.
    auto at = [&](int x, int y) {
        POINT pt{x, y};
        ClientToScreen(tabs, &pt);
        return screen.at(int(pt.x), int(pt.y)) & 0xFFFFFFu;
    };
    int framed = 0;
    for (int y = int(tab.bottom) + 1; y < 100; ++y)
        framed += (at(0, y) != 0xFFFFFFu) + (at(199, y) != 0xFFFFFFu);
    for (int x = 0; x < 200; ++x)
        framed += at(x, 99) != 0xFFFFFFu;
    EXPECT_EQ(framed, 0) << "frame pixels beside or below the display area";
    // The two tabs end at x 120, so x 150 reads the line itself and not the edge of a tab.
    EXPECT_NE(at(150, int(tab.bottom) - 1), 0xFFFFFFu) << "the line under the tabs";
}

} // namespace
