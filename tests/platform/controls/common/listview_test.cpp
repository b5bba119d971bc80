// The list view contracts the editor and the choosers rely on, each pinned
// by a short message sequence.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/controls/common/commctrl_fixture.h"
#include "win32/crt.h"
#include "win32/internal/dump.h"

namespace {

// At 96 dpi: header 18 px, rows 16 px.
const int kHeader = 18;
const int kRow = 16;
// The middle of a row in client pixels, counted from the first row shown and not from the scroll
// position: RowY(2) is 18 + 32 + 8 = 58. A number past the last row gives a point below the rows.
int RowY(int row) {
    return kHeader + row * kRow + kRow / 2;
}

// Fixture whose lists start painted and with an empty notice record, so a test sees just the
// notices its own steps cause.
class ListViewTest : public CommctrlTest {
  protected:
    // Makes a report list with two columns of 80 px and rows labelled row0, row1 and so on, each
    // with its index as lParam. Column 1 is left unset, so its text is asked of the parent.
    HWND MakeList(DWORD style = 0, int rows = 0, int width = 200, int height = 120) {
        HWND list = Create(WC_LISTVIEWW, LVS_REPORT | style, 0, 0, width, height);
        InsertColumns(list, 2, 80);
        for (int i = 0; i < rows; ++i) {
            // One character is appended, so labels are digits just for up to ten rows.
            std::u16string text = u"row" + std::u16string(1, u'0' + i);
            InsertRow(list, i, text.c_str(), i);
        }
        // Painting asks the parent for column 1, so the pump has to come before the clear or those
        // requests would stay in the record.
        Pump();
        notices.clear();
        return list;
    }
};

TEST_F(ListViewTest, TapSendsItemChangedForEachChangedRowThenClick) {
    HWND list = MakeList(0, 4);
    // Two rows are selected and one of them has the focus, so the tap has to take state from more
    // than one row.
    SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
    notices.clear();

    Tap(list, 20, RowY(2));

    std::vector<UINT> expected = {LVN_ITEMCHANGED, LVN_ITEMCHANGED, LVN_ITEMCHANGED, NM_CLICK};
    ASSERT_EQ(Codes(), expected);
    struct Change {
        int item;
        UINT oldState, newState;
    };
    // Rows that lose state are told first, from the top down, and the tapped row last. Row 1 loses
    // selection and focus in a single notice, not in two.
    const Change changes[] = {
        {1, LVIS_SELECTED | LVIS_FOCUSED, 0},
        {3, LVIS_SELECTED, 0},
        {2, 0, LVIS_SELECTED | LVIS_FOCUSED},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notices[i].item, changes[i].item);
        EXPECT_EQ(notices[i].oldState, changes[i].oldState);
        EXPECT_EQ(notices[i].newState, changes[i].newState);
        EXPECT_EQ(notices[i].changed, static_cast<UINT>(LVIF_STATE));
        EXPECT_EQ(notices[i].from, list);
        EXPECT_EQ(notices[i].id, 100u);
    }
    // The click comes after the state changes and names the tapped row.
    EXPECT_EQ(notices[3].item, 2);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{2});
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
}

TEST_F(ListViewTest, TapOnTheSelectedRowChangesNothingButStillClicks) {
    HWND list = MakeList(0, 3);
    Tap(list, 20, RowY(0));
    // Drops the notices of the first tap, which did select the row. The second finds nothing to
    // change and sends the click alone.
    notices.clear();
    Tap(list, 20, RowY(0));
    EXPECT_EQ(Codes(), std::vector<UINT>{NM_CLICK});
}

TEST_F(ListViewTest, OneClickActivateFollowsTheClick) {
    HWND list = MakeList(LVS_SINGLESEL, 3);
    // A mask of 0 in wParam means that every extended style bit is replaced by lParam.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_ONECLICKACTIVATE);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_ONECLICKACTIVATE);
    Tap(list, 20, RowY(1));
    // Activation comes last, so a parent handling it finds the selection already moved and the
    // click already told.
    std::vector<UINT> expected = {LVN_ITEMCHANGED, NM_CLICK, LVN_ITEMACTIVATE};
    EXPECT_EQ(Codes(), expected);
}

TEST_F(ListViewTest, ControlKeyTogglesRowsAndPlainTapSelectsOneAlone) {
    HWND list = MakeList(LVS_SHOWSELALWAYS, 5);
    Tap(list, 20, RowY(0));
    // The key stays down for the taps that follow, until HoldControl(false). Released too late, it
    // would make the last tap add row 3 instead of selecting it alone.
    HoldControl(true);
    Tap(list, 20, RowY(2));
    Tap(list, 20, RowY(4));
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 2, 4}));
    Tap(list, 20, RowY(2)); // a selected row is taken out
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 4}));
    // The focus follows the tap even when the tap takes the row out of the selection.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    HoldControl(false);
    Tap(list, 20, RowY(3));
    EXPECT_EQ(SelectedRows(list), std::vector<int>{3});
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListViewTest, ControlFlagInTheMouseMessageAlsoAdds) {
    HWND list = MakeList(0, 3);
    // The messages are sent directly with no key held, so the MK_CONTROL bit in wParam is the sole
    // sign of the control key.
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, RowY(0)));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(20, RowY(0)));
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(20, RowY(1)));
    SendMessageW(list, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(20, RowY(1)));
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 1}));
}

TEST_F(ListViewTest, SingleSelectionKeepsOneRowEvenWithControl) {
    HWND list = MakeList(LVS_SINGLESEL, 3);
    Tap(list, 20, RowY(0));
    HoldControl(true);
    // With control held a multiple-selection list would now have rows 0 and 2; the
    // single-selection style wins over the key.
    Tap(list, 20, RowY(2));
    EXPECT_EQ(SelectedRows(list), std::vector<int>{2});
    // Selecting by message obeys the style as well: row 2 loses its selection without a tap.
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{1});
}

TEST_F(ListViewTest, TapBelowTheRowsClearsTheSelection) {
    HWND list = MakeList(0, 2);
    Tap(list, 20, RowY(1));
    notices.clear();
    // RowY(4) is 90, inside the 120 px window but below the two rows, which end at 18 + 32 = 50.
    Tap(list, 20, RowY(4));
    EXPECT_TRUE(SelectedRows(list).empty());
    ASSERT_EQ(NoticesOf(NM_CLICK).size(), 1u);
    // A click on no row is still told to the parent, with -1 as the item.
    EXPECT_EQ(NoticesOf(NM_CLICK)[0].item, -1);
}

TEST_F(ListViewTest, ParentMayEmptyOrDestroyTheListWhileToldOfATap) {
    HWND list = MakeList(0, 3);
    // Runs while the list is still handling the tap. The list has to look at its rows again after
    // the notice, since the tapped index may no longer exist.
    afterNotice = [list](NMHDR* hdr) {
        if (hdr->code == LVN_ITEMCHANGED) {
            SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        }
    };
    Tap(list, 20, RowY(1));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
    ASSERT_EQ(NoticesOf(NM_CLICK).size(), 1u);
    EXPECT_EQ(NoticesOf(NM_CLICK)[0].item, -1); // the row tapped is gone

    // Fills the list again for the second half. The rows are inserted without state.
    for (int i = 0; i < 3; ++i) {
        InsertRow(list, i, u"again");
    }
    // Replaces the first handler. Now the window itself goes away during the click notice, so the
    // list may not touch its own state once that notice returns.
    afterNotice = [list](NMHDR* hdr) {
        if (hdr->code == NM_CLICK) {
            DestroyWindow(list);
        }
    };
    Tap(list, 20, RowY(2));
    // Reaching this line with the window gone shows that the tap unwound through a destroyed list.
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(ListViewTest, GetNextItemWalksSelectedAndFocusedRows) {
    HWND list = MakeList(0, 6);
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    SetState(list, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetState(list, 4, LVIS_SELECTED, LVIS_SELECTED);
    SetState(list, 5, LVIS_FOCUSED, LVIS_FOCUSED); // takes the focus from 3
    SetState(list, 3, LVIS_FOCUSED, LVIS_FOCUSED); // and gives it back
    struct Walk {
        int start;
        UINT flags;
        int expected;
    };
    // State at this point: rows 1, 3 and 4 selected, focus on 3. A search begins after its start
    // row, so -1 includes row 0, and it does not wrap round. Combined flags must all hold, which
    // makes 3 the one match for selected and focused.
    const Walk walks[] = {
        {-1, LVNI_SELECTED, 1},
        {1, LVNI_SELECTED, 3},
        {3, LVNI_SELECTED, 4},
        {4, LVNI_SELECTED, -1},
        {-1, LVNI_SELECTED | LVNI_FOCUSED, 3},
        {3, LVNI_SELECTED | LVNI_FOCUSED, -1},
        {-1, LVNI_FOCUSED, 3},
        {-1, LVNI_ALL, 0},
        {2, LVNI_ALL, 3},
        {5, LVNI_ALL, -1},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(testing::Message() << "start " << w.start << " flags " << w.flags);
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(w.start), w.flags),
                  w.expected);
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    // Row 5 gave its focus back to row 3 and was never selected, so neither bit is left.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 5, LVIS_FOCUSED | LVIS_SELECTED), 0);
}

TEST_F(ListViewTest, SetItemStateOnAllRowsSelectsEveryRowAndKeepsTheFocus) {
    HWND list = MakeList(0, 4);
    SetState(list, 2, LVIS_FOCUSED, LVIS_FOCUSED);
    notices.clear();
    // Item -1 addresses all rows. The mask holds just the selected bit, so row 2's focus is left
    // alone.
    SetState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 1, 2, 3}));
    // One notice for each row that changed, not one for the whole call.
    EXPECT_EQ(NoticesOf(LVN_ITEMCHANGED).size(), 4u);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
}

TEST_F(ListViewTest, ItemTextIsCutToTheCallersLimitAndTerminated) {
    // The list has columns 0 and 1 but no rows; the case for column 2 asks beyond the columns that
    // exist.
    HWND list = MakeList(0, 0);
    InsertRow(list, 0, u"abcdef");
    LVITEMW cell{};
    cell.iSubItem = 1;
    cell.pszText = const_cast<LPWSTR>(u"callback? no: plain");
    SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
    // limit counts the terminator, while expectedLength, the value the message returns, does not.
    // A limit of 6 for abcdef thus stores five units and a null and answers 5.
    struct Case {
        int subItem;
        int limit;
        int expectedLength;
        std::u16string expected;
    };
    const Case cases[] = {
        {0, 12, 6, u"abcdef"}, {0, 7, 6, u"abcdef"}, {0, 6, 5, u"abcde"}, {0, 4, 3, u"abc"},
        {0, 1, 0, u""},        {1, 6, 5, u"callb"},  {2, 3, 2, u"r0"}, // a column never set is
                                                                       // asked of the parent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        WCHAR buffer[16];
        // Filled with a marker so that a write past the limit shows. The largest limit is 12, so
        // the index checked below stays inside the 16 units.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        LVITEMW item{};
        item.iSubItem = c.subItem;
        item.pszText = buffer;
        item.cchTextMax = c.limit;
        LRESULT length = SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(length, c.expectedLength);
        EXPECT_EQ(std::u16string(buffer), c.expected);
        EXPECT_EQ(buffer[c.limit], u'#'); // nothing written past the limit
    }
    WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 4;
    // Row 7 does not exist. The answer is length 0, and the buffer is still terminated, so a
    // caller that ignores the result reads an empty string.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 7, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(ListViewTest, CellsKeepTextsOfUpTo255UnitsWholeAndCutLongerOnes) {
    HWND list = MakeList(0, 0);
    InsertRow(list, 0, u"");
    // length is what is set, kept is what can be read back; they part above 255.
    struct Case {
        size_t length;
        size_t kept;
    };
    // Empty, held in the cell, just past it, long, at the limit, past it.
    const Case cases[] = {{0, 0},     {6, 6},     {7, 7},     {8, 8},
                          {120, 120}, {255, 255}, {256, 255}, {1000, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::u16string text(c.length, u'ｱ');
        // A repeating alphabet in place of one repeated letter, so text that is shifted or joined
        // wrongly is seen and not just a wrong length.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(u'a' + i % 26);
        // Column 3 lies past the two columns of the list; a cell there keeps its text all the
        // same. The one row is reused, so each case also replaces the text of the case before.
        for (int subItem : {0, 1, 3}) {
            LVITEMW cell{};
            cell.iSubItem = subItem;
            cell.pszText = text.data();
            SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
            // Larger than the longest text of 1000 units, so any cut that shows is the list's own
            // limit and not the reader's.
            WCHAR buffer[1100];
            LVITEMW item{};
            item.iSubItem = subItem;
            item.pszText = buffer;
            item.cchTextMax = 1100;
            EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item)),
                      static_cast<LRESULT>(c.kept));
            EXPECT_EQ(std::u16string(buffer), text.substr(0, c.kept));
        }
    }
}

TEST_F(ListViewTest, CallbackTextIsCutToTheCallersLimitToo) {
    HWND list = MakeList(0, 0);
    // The parent fills the buffer it is given up to the size it is told, as lstrcpynW does,
    // terminator included.
    answerCell = [](NMLVDISPINFOW* info) {
        lstrcpynW(info->item.pszText, u"a long answer from the parent", info->item.cchTextMax);
    };
    InsertRow(list, 0, LPSTR_TEXTCALLBACKW);
    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 5;
    // A limit of 5 leaves four units and the null, the same rule as for stored text.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item)), 4);
    EXPECT_EQ(std::u16string(buffer), u"a lo");
    EXPECT_EQ(buffer[5], u'#');
}

TEST_F(ListViewTest, ParentMayAnswerWithItsOwnTextOrHaveTheAnswerKept) {
    HWND list = MakeList(0, 0);
    InsertRow(list, 0, LPSTR_TEXTCALLBACKW);
    // Static because the list reads the text through the pointer after the handler has returned.
    static const WCHAR kOwn[] = u"the parent's own text";
    // Points pszText elsewhere instead of filling the buffer, so the list has to take the text
    // from the pointer that comes back.
    answerCell = [](NMLVDISPINFOW* info) { info->item.pszText = const_cast<LPWSTR>(kOwn); };
    EXPECT_EQ(ItemText(list, 0, 0), kOwn);
    answerCell = [](NMLVDISPINFOW* info) {
        lstrcpynW(info->item.pszText, u"kept", info->item.cchTextMax);
        // LVIF_DI_SETITEM asks the list to store this answer in the cell. Without the flag the
        // cell stays a callback and is asked again at the next read.
        info->item.mask |= LVIF_DI_SETITEM;
    };
    EXPECT_EQ(ItemText(list, 0, 0), u"kept");
    notices.clear();
    EXPECT_EQ(ItemText(list, 0, 0), u"kept"); // no longer a callback cell
    EXPECT_TRUE(NoticesOf(LVN_GETDISPINFOW).empty());
}

TEST_F(ListViewTest, GetAndSetItemCarryImageStateAndParam) {
    HWND list = MakeList(0, 2);
    LVITEMW set{};
    set.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    set.iItem = 1;
    set.iImage = 7;
    set.lParam = 42;
    set.state = LVIS_SELECTED;
    set.stateMask = LVIS_SELECTED;
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
    WCHAR buffer[32];
    LVITEMW get{};
    get.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE | LVIF_TEXT;
    get.iItem = 1;
    // The state read back is limited to the bits in stateMask. Taking in more than the selected
    // bit shows that setting the item gave it nothing else, such as the focus.
    get.stateMask = 0xFF;
    get.pszText = buffer;
    get.cchTextMax = 32;
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(get.iImage, 7);
    EXPECT_EQ(get.lParam, 42);
    EXPECT_EQ(get.state, static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(std::u16string(buffer), u"row1");
    // The list has rows 0 and 1, so index 2 is the first that fails.
    get.iItem = 2;
    EXPECT_FALSE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
}

TEST_F(ListViewTest, InsertDeleteAndCount) {
    HWND list = MakeList(0, 0);
    EXPECT_EQ(InsertRow(list, 0, u"b"), 0);
    // Inserting at 0 pushes b down to row 1; the result is the index the new row received.
    EXPECT_EQ(InsertRow(list, 0, u"a"), 0);
    EXPECT_EQ(InsertRow(list, 99, u"c"), 2); // past the end appends
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(ItemText(list, 0, 0), u"a");
    EXPECT_EQ(ItemText(list, 2, 0), u"c");
    // Takes out b, so c moves up from row 2 to row 1. An index past the end fails without changing
    // the rows.
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
    EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 5, 0));
    EXPECT_EQ(ItemText(list, 1, 0), u"c");
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, CallbackCellsAreAskedOnlyForDrawnRowsAndNeverAfterTheRowsAreGone) {
    // 120 px: header 18, a horizontal bar 13 (three columns of 90 in 200 px), 5 whole rows.
    HWND list = MakeList(0, 0, 200, 120);
    // The third column takes the total past the 200 px client width, which is what brings up the
    // horizontal bar.
    LVCOLUMNW third{};
    third.mask = LVCF_WIDTH;
    third.cx = 90;
    SendMessageW(list, LVM_INSERTCOLUMNW, 2, reinterpret_cast<LPARAM>(&third));
    // Just announces how many rows are coming, so room can be reserved; the rows still have to be
    // inserted below.
    SendMessageW(list, LVM_SETITEMCOUNT, 1000, 0);
    for (int i = 0; i < 1000; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.lParam = i;
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_TRUE(NoticesOf(LVN_GETDISPINFOW).empty()); // inserting asks nothing
    Pump();
    std::vector<Notice> asked = NoticesOf(LVN_GETDISPINFOW);
    ASSERT_FALSE(asked.empty());
    // Counts whole rows: 120 - 18 - 13 = 89 px, which is 5 rows and 9 px of a sixth. Starting at
    // row 0, the partly shown row has index 5, equal to perPage.
    int perPage = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GT(perPage, 2);
    for (const Notice& n : asked) {
        EXPECT_LE(n.item, perPage); // the rows shown, a partly shown one included
    }
    // Six rows shown times three columns is at most 18 requests, so a cell is not asked twice in
    // one paint.
    EXPECT_LE(asked.size(), static_cast<size_t>((perPage + 1) * 3)); // three columns

    notices.clear();
    SendMessageW(list, LVM_ENSUREVISIBLE, 700, FALSE);
    int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    // Scrolling down stops as soon as row 700 is the last whole row: 700 - 5 + 1 = 696 on top.
    EXPECT_EQ(top, 700 - perPage + 1);
    Pump();
    asked = NoticesOf(LVN_GETDISPINFOW);
    ASSERT_FALSE(asked.empty());
    for (const Notice& n : asked) {
        EXPECT_GE(n.item, top);
        // With 696 on top, 701 is the row partly shown at the bottom.
        EXPECT_LE(n.item, top + perPage);
    }

    notices.clear();
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // Forces a paint of the emptied list. That paint and the dump after it both have to get by
    // without asking about rows that are gone.
    InvalidateRect(list, nullptr, TRUE);
    Pump();
    kv::DumpFields fields;
    SendMessageW(list, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields));
    EXPECT_TRUE(NoticesOf(LVN_GETDISPINFOW).empty());
}

TEST_F(ListViewTest, ColumnsScrolledOutOfViewAreNotAsked) {
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, 0, 0, 200, 120);
    InsertColumns(list, 5, 150); // 750 px in 200
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Column 0 became a callback at insertion; the others are set to callback one at a time.
    for (int c = 1; c < 5; ++c) {
        LVITEMW cell{};
        cell.iSubItem = c;
        cell.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
    }
    notices.clear();
    Pump();
    std::vector<int> columns;
    for (const Notice& n : NoticesOf(LVN_GETDISPINFOW)) {
        columns.push_back(n.subItem);
    }
    // Column 0 covers 0 to 150 and column 1 covers 150 to 300, of which 50 px show. Columns are
    // asked once each, from left to right.
    EXPECT_EQ(columns, (std::vector<int>{0, 1}));
    notices.clear();
    SendMessageW(list, LVM_SCROLL, 400, 0); // columns 2 and 3 (300..600) now show
    Pump();
    columns.clear();
    for (const Notice& n : NoticesOf(LVN_GETDISPINFOW)) {
        columns.push_back(n.subItem);
    }
    EXPECT_EQ(columns, (std::vector<int>{2, 3}));
}

TEST_F(ListViewTest, ColumnsNeverSetAreAskedOfTheParentUntilSet) {
    HWND list = MakeList(0, 1);
    notices.clear();
    // The answer names the row and column asked for, so the text itself shows that the right cell
    // was requested.
    EXPECT_EQ(ItemText(list, 0, 1), u"r0c1");
    ASSERT_EQ(NoticesOf(LVN_GETDISPINFOW).size(), 1u);
    EXPECT_EQ(NoticesOf(LVN_GETDISPINFOW)[0].subItem, 1);
    EXPECT_EQ(ItemText(list, 0, 0), u"row0"); // column 0 was given at insertion
    LVITEMW cell{};
    cell.iSubItem = 1;
    // An empty text counts as set: the cell then reads as empty and the parent is no longer asked.
    cell.pszText = const_cast<LPWSTR>(u"");
    SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
    notices.clear();
    EXPECT_EQ(ItemText(list, 0, 1), u"");
    EXPECT_TRUE(NoticesOf(LVN_GETDISPINFOW).empty());
}

TEST_F(ListViewTest, CallbackImageAndTextOfColumnZeroComeInOneRequest) {
    HWND list = MakeList(0, 0);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.iImage = I_IMAGECALLBACK;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    notices.clear();
    WCHAR buffer[16];
    LVITEMW get{};
    get.mask = LVIF_TEXT | LVIF_IMAGE;
    get.pszText = buffer;
    get.cchTextMax = 16;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get));
    // Text and image are both callbacks, and the parent is asked once with both mask bits set.
    // Asking twice would double its work for each row.
    ASSERT_EQ(NoticesOf(LVN_GETDISPINFOW).size(), 1u);
    EXPECT_EQ(NoticesOf(LVN_GETDISPINFOW)[0].changed, static_cast<UINT>(LVIF_TEXT | LVIF_IMAGE));
    EXPECT_EQ(std::u16string(buffer), u"r0c0");
    EXPECT_EQ(get.iImage, 0);
}

// The choosers' comparison: by key, ascending for a positive parameter and
// descending for a negative one; equal keys answer -1 in both directions.
struct Keyed {
    // What the comparison looks at.
    int key;
    // Identity of the record, equal to its insertion index in these tests. It tells rows with the
    // same key apart and so shows whether their order was kept.
    int id;
};
// A row's lParam is an index into this vector, so it has to be filled before a sort and must keep
// its order while rows refer to it.
std::vector<Keyed> sortRecords;
// Raised by both comparison callbacks and never reset by them; a test sets it to 0 just before the
// sort it measures.
int compareCalls = 0;

// LVM_SORTITEMS hands over the lParams of two rows, not their positions. With keys 2 and 1 and
// direction -1, e is 1 and the result is -1, so the larger key stays first. Because equal keys
// answer -1 whichever way round they come, the list must pass the earlier row as the first
// argument to keep ties in order.
int CALLBACK CompareRecords(LPARAM a, LPARAM b, LPARAM direction) {
    ++compareCalls;
    // The difference cannot overflow with the small keys these tests use.
    int e = sortRecords[static_cast<size_t>(a)].key - sortRecords[static_cast<size_t>(b)].key;
    if (e == 0) {
        return -1;
    }
    return (e < 0 ? -1 : 1) * (direction > 0 ? 1 : -1);
}

// Reads the rows from top to bottom and turns each lParam into its record's id, so the order after
// a sort can be compared as plain numbers.
std::vector<int> IdsInRowOrder(HWND list) {
    std::vector<int> ids;
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        ids.push_back(sortRecords[static_cast<size_t>(item.lParam)].id);
    }
    return ids;
}

TEST_F(ListViewTest, SortKeepsEqualKeysInTheirOrderInBothDirections) {
    HWND list = MakeList(0, 0);
    // Pairs of key and id. Key 1 belongs to ids 1, 3 and 5, key 2 to ids 0 and 2, key 3 to id 4.
    sortRecords = {{2, 0}, {1, 1}, {2, 2}, {1, 3}, {3, 4}, {1, 5}};
    for (size_t i = 0; i < sortRecords.size(); ++i) {
        InsertRow(list, static_cast<int>(i), u"x", static_cast<LPARAM>(i));
    }
    SetState(list, 4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // wParam is passed on to the comparison as its direction.
    SendMessageW(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareRecords));
    EXPECT_EQ(IdsInRowOrder(list), (std::vector<int>{1, 3, 5, 0, 2, 4}));
    EXPECT_EQ(SelectedRows(list), std::vector<int>{5}); // the state moves with its row
    SendMessageW(list, LVM_SORTITEMS, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&CompareRecords));
    // Descending is not the ascending order reversed: the keys turn round, while 0 before 2 and 1
    // before 3 before 5 stay as they were.
    EXPECT_EQ(IdsInRowOrder(list), (std::vector<int>{4, 0, 2, 1, 3, 5}));
}

TEST_F(ListViewTest, SortAsksAtMostNLogNComparisons) {
    HWND list = MakeList(0, 0);
    const int n = 1024;
    // A fixed seed gives the same keys, and so the same number of comparisons, on every run.
    std::mt19937 random(7);
    sortRecords.clear();
    for (int i = 0; i < n; ++i) {
        // 1024 rows share 50 keys, so there are many ties whose order must be kept.
        sortRecords.push_back({static_cast<int>(random() % 50), i});
        InsertRow(list, i, u"x", i);
    }
    compareCalls = 0;
    SendMessageW(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareRecords));
    EXPECT_LE(compareCalls, n * 10); // log2(1024) = 10
    // The library's stable sort of the same records gives the expected order, ties included.
    std::vector<Keyed> expected = sortRecords;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<int> expectedIds;
    for (const Keyed& k : expected) {
        expectedIds.push_back(k.id);
    }
    EXPECT_EQ(IdsInRowOrder(list), expectedIds);
    compareCalls = 0;
    SendMessageW(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareRecords));
    // Checking 1024 rows already in order takes one comparison for each neighbouring pair, 1023 in
    // all.
    EXPECT_LT(compareCalls, n); // sorted rows cost one pass
}

// Two runs, the later all ahead of the earlier (a folder search's files, then
// its folders, sorted folders first), merge in a pass and searches of the
// runs, the rows that move copied in a block; rows in the opposite order, in
// a pass.
TEST_F(ListViewTest, SortOfRunsCostsAPassAndTheRowsThatMove) {
    HWND list = MakeList(0, 0);
    const int n = 1024;
    const int moving = 100;
    sortRecords.clear();
    std::vector<int> ascending;
    for (int i = 0; i < n; ++i) {
        bool later = i >= n - moving;
        // Rows 924 to 1023 get keys 0 to 99 and rows 0 to 923 get keys 100 to 1023. That makes two
        // ascending runs with no equal keys, the second belonging wholly before the first.
        sortRecords.push_back({later ? i - (n - moving) : moving + i, i});
        InsertRow(list, i, u"x", i);
    }
    // The expected ids: the last 100 rows come first, then the other 924, both in their old order.
    for (int i = n - moving; i < n; ++i) {
        ascending.push_back(i);
    }
    for (int i = 0; i < n - moving; ++i) {
        ascending.push_back(i);
    }
    compareCalls = 0;
    SendMessageW(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareRecords));
    EXPECT_EQ(IdsInRowOrder(list), ascending);
    // 1024 for the pass plus 60 for the searches gives 1084, against 10240 allowed for shuffled
    // rows.
    EXPECT_LE(compareCalls, n + 3 * 2 * 10); // and three searches of the runs
    compareCalls = 0;
    SendMessageW(list, LVM_SORTITEMS, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&CompareRecords));
    // With no ties, descending is the exact reverse of the order the first sort left behind.
    EXPECT_EQ(IdsInRowOrder(list), std::vector<int>(ascending.rbegin(), ascending.rend()));
    EXPECT_LT(compareCalls, n);
}

// A comparison that answers at random, the earlier row staying first in
// stayPercent of its answers: outside code the sort cannot trust.
std::mt19937 inconsistent;
// Ignores both rows; the sort parameter carries the percentage. At 97, about 97 of 100 answers are
// -1 or 0, which both leave the earlier row first, and the rest are 1. At 100 no pair is out of
// order, and at 0 each pair asked about is.
int CALLBACK CompareAtRandom(LPARAM, LPARAM, LPARAM stayPercent) {
    ++compareCalls;
    if (static_cast<LPARAM>(inconsistent() % 100) < stayPercent) {
        return inconsistent() % 2 ? -1 : 0;
    }
    return 1;
}

// Whatever it answers, the sort ends in a bounded number of comparisons with
// every row once in the list: mostly out of order, mostly in runs in order
// (merged), mostly in runs in the opposite order (reversed).
TEST_F(ListViewTest, SortByAnInconsistentComparisonEndsWithEveryRowOnce) {
    HWND list = MakeList(0, 0);
    sortRecords.clear();
    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        // The keys are not used by this comparison; the ids are there to recognise the rows
        // afterwards.
        sortRecords.push_back({0, i});
        InsertRow(list, i, u"x", i);
    }
    for (LPARAM stayPercent : {50, 97, 3, 100, 0}) {
        // The rows are not put back between trials, so each sort starts from the order the one
        // before it left.
        for (int trial = 0; trial < 20; ++trial) {
            inconsistent.seed(static_cast<unsigned>(trial));
            compareCalls = 0;
            SendMessageW(list, LVM_SORTITEMS, static_cast<WPARAM>(stayPercent),
                         reinterpret_cast<LPARAM>(&CompareAtRandom));
            // 2 x 1000 x 11 = 22000, with log2 of 1000 rounded up to 10.
            EXPECT_LE(compareCalls, 2 * n * 11) << stayPercent; // 2 n (log2 n + 1)
            std::vector<int> ids = IdsInRowOrder(list);
            // The order has no meaning here, so the ids are sorted and compared with 0 to 999; a
            // lost or doubled row shows as a difference.
            std::sort(ids.begin(), ids.end());
            std::vector<int> every(n);
            for (int i = 0; i < n; ++i) {
                every[static_cast<size_t>(i)] = i;
            }
            ASSERT_EQ(ids, every) << stayPercent << " " << trial;
        }
    }
}

// The decimal digits as UTF-16 text. They are ASCII, so widening one character at a time is
// enough.
std::u16string Digits(int n) {
    std::u16string digits;
    for (char c : std::to_string(n))
        digits += static_cast<char16_t>(c);
    return digits;
}

// Rows move whole: their cells, inline and long, and their states go with
// them, whatever cycles the new order makes of the old one.
TEST_F(ListViewTest, SortMovesEveryCellAndStateWithItsRow) {
    HWND list = MakeList(0, 0);
    // Two more columns after the list's own two, so column 2 exists for the long text.
    InsertColumns(list, 2, 80);
    const int n = 300;
    std::mt19937 random(11);
    sortRecords.clear();
    // 24 units before the number, against at most three digits in column 0, so a row carries both
    // a short and a long cell.
    auto longText = [](int id) { return u"a long cell text of row " + Digits(id); };
    for (int i = 0; i < n; ++i) {
        sortRecords.push_back({static_cast<int>(random() % 40), i});
        std::u16string shortText = Digits(i);
        InsertRow(list, i, shortText.c_str(), i);
        LVITEMW cell{};
        cell.iSubItem = 2;
        std::u16string text = longText(i);
        cell.pszText = text.data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&cell));
    }
    SetState(list, 17, LVIS_SELECTED, LVIS_SELECTED);
    // Ascending starts from insertion order, descending from the ascending result, so the rows are
    // rearranged in two different ways.
    for (WPARAM direction : {WPARAM(1), static_cast<WPARAM>(-1)}) {
        SendMessageW(list, LVM_SORTITEMS, direction, reinterpret_cast<LPARAM>(&CompareRecords));
        std::vector<int> ids = IdsInRowOrder(list);
        ASSERT_EQ(ids.size(), static_cast<size_t>(n));
        for (int row = 0; row < n; ++row) {
            int id = ids[static_cast<size_t>(row)];
            EXPECT_EQ(ItemText(list, row, 0), Digits(id)) << row;
            EXPECT_EQ(ItemText(list, row, 2), longText(id)) << row;
            // Column 1 was never set, so its answer is made for the row's present position and
            // does not travel with the record. The parent's answer holds the last digit of the
            // row: row 27 reads r7c1.
            EXPECT_EQ(ItemText(list, row, 1), u"r" + Digits(row % 10) + u"c1")
                << row; // still asked
        }
        std::vector<int> selected = SelectedRows(list);
        ASSERT_EQ(selected.size(), 1u);
        // The selection was set on id 17 and has to be found on whatever row that id now occupies.
        EXPECT_EQ(ids[static_cast<size_t>(selected[0])], 17);
    }
}

// A row inserted with the focus, or with the selection of a single-selection
// list, takes it from the rows before and after it.
TEST_F(ListViewTest, ARowInsertedFocusedTakesTheFocusAndTheSingleSelection) {
    HWND list = MakeList(LVS_SINGLESEL, 0);
    for (int i = 0; i < 4; ++i)
        InsertRow(list, i, u"x", i);
    // Row 3 holds both states, and the insertion at row 1 moves it to row 4. The list has to clear
    // them at the shifted position.
    SetState(list, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.iItem = 1;
    item.pszText = const_cast<LPWSTR>(u"new");
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ASSERT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{1});
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    EXPECT_EQ(ItemText(list, 1, 0), u"new");
    // The old last row is still there, one place further down.
    EXPECT_EQ(ItemText(list, 4, 0), u"x");
}

TEST_F(ListViewTest, HeaderTapIsToldToTheListsParentFromTheHeader) {
    HWND list = MakeList(0, 2);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    // x 90, y 9 in the list's own coordinates falls on the header window lying over its top 18 px.
    Tap(list, 80 + 10, kHeader / 2); // column 1 begins at 80
    std::vector<Notice> clicks = NoticesOf(HDN_ITEMCLICKW);
    ASSERT_EQ(clicks.size(), 1u);
    // The header is a child of the list, yet the list's parent receives the notice, with the
    // header and not the list as its sender.
    EXPECT_EQ(clicks[0].from, header);
    EXPECT_EQ(clicks[0].item, 1);
    EXPECT_TRUE(NoticesOf(LVN_ITEMCHANGED).empty());
}

TEST_F(ListViewTest, HeaderFollowsTheHorizontalScroll) {
    HWND list = MakeList(0, 1);
    // 460 px of columns in 200 px, so a scroll of 100 is not cut short.
    InsertColumns(list, 3, 100); // five columns: 80 + 80 + 300 px
    SendMessageW(list, LVM_SCROLL, 100, 0);
    // Column 1 covers 80 to 160, and x 110 falls in it. Without the scroll, x 10 would be column
    // 0.
    Tap(list, 10, kHeader / 2); // x 110 of the columns: column 1
    std::vector<Notice> clicks = NoticesOf(HDN_ITEMCLICKW);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].item, 1);
}

TEST_F(ListViewTest, NoSortHeaderStyleSendsNoHeaderClick) {
    HWND list = MakeList(LVS_NOSORTHEADER, 2);
    // The same kind of tap on the header reports a click in a list without this style.
    Tap(list, 10, kHeader / 2);
    EXPECT_TRUE(NoticesOf(HDN_ITEMCLICKW).empty());
}

TEST_F(ListViewTest, ColumnsAreReadBackAndRelabelled) {
    HWND list = MakeList(0, 0);
    LVCOLUMNW set{};
    set.mask = LVCF_TEXT | LVCF_WIDTH;
    set.pszText = const_cast<LPWSTR>(u"Name");
    set.cx = 150;
    EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&set)));
    // Room for two units and the terminator, so Name comes back as Na: the limit counts the null
    // here too.
    WCHAR buffer[3];
    LVCOLUMNW get{};
    get.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    get.pszText = buffer;
    get.cchTextMax = 3;
    EXPECT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(std::u16string(buffer), u"Na");
    EXPECT_EQ(get.cx, 150);
    // The column was changed without LVCF_FMT in the mask, so its alignment is still the left
    // default.
    EXPECT_EQ(get.fmt, LVCFMT_LEFT);
    EXPECT_FALSE(SendMessageW(list, LVM_GETCOLUMNW, 5, reinterpret_cast<LPARAM>(&get)));
    // The header control has to show what the list was told, so text and width are read from it
    // directly as well.
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    WCHAR headerText[16];
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = headerText;
    item.cchTextMax = 16;
    SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(headerText), u"Name");
    EXPECT_EQ(item.cxy, 150);
}

TEST_F(ListViewTest, KeysAreToldBeforeTheyMoveTheSelection) {
    HWND list = MakeList(0, 4);
    SetFocus(list);
    Tap(list, 20, RowY(1));
    notices.clear();
    SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    // The key notice comes first, followed by at least one change of state.
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[0].code, LVN_KEYDOWN);
    EXPECT_EQ(notices[0].key, VK_DOWN);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{2});
    notices.clear();
    SendMessageW(list, WM_KEYDOWN, VK_BACK, 0);
    // Backspace moves nothing, yet the parent hears of it and can act on it.
    EXPECT_EQ(Codes(), std::vector<UINT>{LVN_KEYDOWN});
    EXPECT_EQ(notices[0].key, VK_BACK);
    // Three steps up from row 2 pass rows 1 and 0; the third stays on row 0 instead of wrapping or
    // clearing the selection.
    SendMessageW(list, WM_KEYDOWN, VK_UP, 0);
    SendMessageW(list, WM_KEYDOWN, VK_UP, 0);
    SendMessageW(list, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{0});
}

TEST_F(ListViewTest, EnsureVisibleScrollsOnlyWhenNeeded) {
    // Exactly five whole rows under the header, with columns narrow enough that no horizontal bar
    // takes away height.
    HWND list = MakeList(0, 0, 200, 18 + 5 * 16);
    for (int i = 0; i < 30; ++i) {
        InsertRow(list, i, u"r");
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), 5);
    // Row 3 is among rows 0 to 4 already shown, so the top stays where it is.
    SendMessageW(list, LVM_ENSUREVISIBLE, 3, FALSE);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    // Coming from above, the row is brought in as the last whole one: 29 - 5 + 1 = 25.
    SendMessageW(list, LVM_ENSUREVISIBLE, 29, FALSE);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 25);
    // Coming from below, the row becomes the top one.
    SendMessageW(list, LVM_ENSUREVISIBLE, 2, TRUE);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2);
    RECT r{};
    // The message takes the kind of rectangle wanted in left and then overwrites the whole
    // structure.
    r.left = LVIR_BOUNDS;
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)));
    // With row 2 on top, row 4 is two rows below the header, at 50.
    EXPECT_EQ(r.top, 18 + 2 * 16);
    EXPECT_EQ(r.bottom - r.top, 16);
    EXPECT_FALSE(SendMessageW(list, LVM_GETITEMRECT, 30, reinterpret_cast<LPARAM>(&r)));
}

TEST_F(ListViewTest, VerticalScrollBarFollowsTheStylus) {
    HWND list = MakeList(0, 0, 200, 18 + 5 * 16);
    for (int i = 0; i < 100; ++i) {
        InsertRow(list, i, u"r");
    }
    RECT client;
    GetClientRect(list, &client);
    // The bar is 13 px wide, so 6 px in from the right edge is about its middle.
    int barX = client.right - 6;
    // A tap on the arrow moves the list by one row.
    Tap(list, barX, client.bottom - 4); // the down arrow
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 1);
    // Drag the thumb from the top of its track to the bottom of the bar.
    POINT from{barX, 18 + 13 + 2};
    // 40 px beyond the window, so the drag overshoots and the list has to stop at its end.
    POINT to{barX, client.bottom + 40};
    ClientToScreen(list, &from);
    ClientToScreen(list, &to);
    // Undoes the arrow's step, so that the thumb is back at the top of its track where the stylus
    // comes down.
    SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
    kv::win::InjectStylusDown(from.x, from.y);
    kv::win::InjectStylusMove(to.x, to.y);
    kv::win::InjectStylusUp(to.x, to.y);
    Pump();
    // 100 rows less the 5 that fit.
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 95);
    EXPECT_TRUE(NoticesOf(NM_CLICK).empty()); // scroll bar taps are not clicks
}

TEST_F(ListViewTest, HorizontalScrollBarFollowsTheStylus) {
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, 0, 0, 200, 100);
    InsertColumns(list, 5, 120); // 600 px in 200, no vertical bar
    InsertRow(list, 0, u"r");
    // The left edge of row 0: 0 when unscrolled, and negative by as many pixels as the list is
    // scrolled.
    auto left = [list] {
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.left;
    };
    RECT client;
    GetClientRect(list, &client);
    int barY = client.bottom - 6;
    Tap(list, client.right - 4, barY); // the right arrow
    // The right arrow scrolls by 16 px and not by a column.
    EXPECT_EQ(left(), -16);
    POINT from{13 + 2, barY};
    POINT to{client.right + 100, barY};
    ClientToScreen(list, &from);
    ClientToScreen(list, &to);
    // Must come before the drag, which expects the thumb at the left end, just past the 13 px
    // arrow.
    Tap(list, 2, barY); // back to the start with the left arrow
    EXPECT_EQ(left(), 0);
    kv::win::InjectStylusDown(from.x, from.y);
    kv::win::InjectStylusMove(to.x, to.y);
    kv::win::InjectStylusUp(to.x, to.y);
    Pump();
    // The drag goes past the end and stops with the last column's right edge at the window's, 400
    // px in.
    EXPECT_EQ(left(), -(600 - 200));
}

TEST_F(ListViewTest, DumpListsColumnsCellsImagesAndSelection) {
    HWND list = MakeList(0, 0);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = const_cast<LPWSTR>(u"plain");
    item.iImage = 3;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iItem = 1;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.iImage = I_IMAGECALLBACK;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    kv::DumpFields fields;
    EXPECT_EQ(SendMessageW(list, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields)), 1);
    EXPECT_NE(fields.json.find("\"columns\":[{\"text\":\"col0\",\"width\":80"), std::string::npos)
        << fields.json;
    // Row 0 has a text and an image of its own, but column 1 was never set, so the dump asks the
    // parent for it.
    EXPECT_NE(fields.json.find("{\"cells\":[\"plain\",\"r0c1\"],\"image\":3,\"selected\":false"),
              std::string::npos)
        << fields.json;
    // Row 1 holds callbacks for text and image. Being in view, it is dumped with the parent's
    // answers and not with the callback markers.
    EXPECT_NE(fields.json.find("{\"cells\":[\"r1c0\",\"r1c1\"],\"image\":1,\"selected\":true"),
              std::string::npos)
        << fields.json;
    EXPECT_NE(fields.json.find("\"selection\":[1],\"focus\":1"), std::string::npos) << fields.json;
}

TEST_F(ListViewTest, RedrawOffAsksNothingUntilItIsOn) {
    HWND list = MakeList(0, 0);
    // Turned off before the rows go in, so neither the insertions nor the explicit invalidation
    // below lead to a paint that asks for text.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 20; ++i) {
        InsertRow(list, i, LPSTR_TEXTCALLBACKW);
    }
    InvalidateRect(list, nullptr, TRUE);
    Pump();
    EXPECT_TRUE(NoticesOf(LVN_GETDISPINFOW).empty());
    // Turning it on again has to bring the paint by itself; the test does not invalidate a second
    // time.
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    Pump();
    EXPECT_FALSE(NoticesOf(LVN_GETDISPINFOW).empty());
}

// A change of cells asks for the whole list to be painted again: after a
// paint, while only part of it waits to be painted, and while all of it
// does (then nothing more is asked of the window system, and one paint
// serves every change).
TEST_F(ListViewTest, CellChangesAskForTheWholeListWhateverWaitsToBePainted) {
    HWND list = MakeList(0, 3);
    RECT client, pending;
    GetClientRect(list, &client);
    // True when the area waiting to be painted is exactly the client area. FALSE leaves the
    // background unerased, and asking does not mark anything as painted.
    auto whole = [&] {
        return GetUpdateRect(list, &pending, FALSE) && EqualRect(&pending, &client);
    };
    LVITEMW item{};
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(u"changed text");
    // Making the list ended with a paint, so nothing may be waiting at the start.
    ASSERT_FALSE(GetUpdateRect(list, &pending, FALSE)) << "painted";
    ASSERT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_TRUE(whole()) << "after a paint";
    Pump();
    // Leaves a small corner waiting; the change of a cell has to widen it to the whole list.
    RECT part{0, 0, 10, 10};
    InvalidateRect(list, &part, FALSE);
    ASSERT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_TRUE(whole()) << "while a part waits";
    // From here on the whole list is already waiting, and the cell changes must neither shrink
    // that area nor get lost.
    for (int row = 0; row < 3; ++row) {
        item.iSubItem = 0;
        ASSERT_TRUE(
            SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item)));
        EXPECT_TRUE(whole()) << "while all waits, row " << row;
    }
    Pump();
    EXPECT_FALSE(GetUpdateRect(list, &pending, FALSE)) << "one paint served all";
    WCHAR text[32];
    // The structure is reused for reading, now with a buffer. iSubItem is still 0, the column
    // changed in all three rows above.
    item.pszText = text;
    item.cchTextMax = 32;
    for (int row = 0; row < 3; ++row) {
        SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::u16string(text), u"changed text") << row;
    }
}

} // namespace

namespace {

// Kept apart from the fixed 96 dpi row and header sizes above, since these tests change the
// screen.
class ListViewDpiTest : public CommctrlTest {};

TEST_F(ListViewDpiTest, RowAndHeaderHeightsFollowTheScreenDpi) {
    struct Case {
        int width, height, dpi;
        int row, header;
    };
    // 192 dpi is twice 96, so 16 and 18 become 32 and 36. The 96 dpi case is last, which leaves
    // the screen at that size when the test ends.
    const Case cases[] = {{480, 640, 192, 32, 36}, {240, 320, 96, 16, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Set before the list is created, so the list takes its sizes from the new dpi.
        kv::win::SetScreen(c.width, c.height, c.dpi);
        HWND list = Create(WC_LISTVIEWW, LVS_REPORT, 0, 0, 200, 200);
        InsertColumns(list, 1, 100);
        InsertRow(list, 0, u"a");
        InsertRow(list, 1, u"b");
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.bottom - r.top, c.row);
        // Row 1 begins one row below the header: 36 + 32 = 68 at 192 dpi, 18 + 16 = 34 at 96.
        EXPECT_EQ(r.top, c.header + c.row);
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        RECT headerRect{};
        GetClientRect(header, &headerRect);
        EXPECT_EQ(headerRect.bottom, c.header);
        DestroyWindow(list);
    }
}

} // namespace
