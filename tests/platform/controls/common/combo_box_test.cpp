// The combo box contracts of the font page and the choosers' path drop-down.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/controls/common/commctrl_fixture.h"
#include "win32/internal/dump.h"

namespace {

// Helpers over the shared fixture. They make a combo box in the fixture's parent, read its text
// back and reduce the recorded notices to the WM_COMMAND codes a combo box tells that parent.
class ComboBoxTest : public CommctrlTest {
  protected:
    // The height covers the field and the dropped list together, as for any Win32 combo box. Items
    // go in through CB_ADDSTRING, so with CBS_SORT their indexes need not follow the order of the
    // vector; an empty vector leaves an empty combo. The notices are cleared last, so a test sees
    // just what it causes itself.
    HWND MakeCombo(DWORD style, std::vector<std::u16string> items, int height = 120) {
        HWND combo = Create(WC_COMBOBOXW, style | WS_VSCROLL, 10, 10, 120, height);
        for (const std::u16string& text : items) {
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        Pump();
        notices.clear();
        return combo;
    }
    // Holds at most 63 units and a terminator. The string is built from the returned length, so a
    // length of 0 gives an empty string without reading the buffer.
    std::u16string Text(HWND combo) {
        WCHAR buffer[64];
        int length = GetWindowTextW(combo, buffer, 64);
        return std::u16string(buffer, static_cast<size_t>(length));
    }
    // Keeps the order of arrival and leaves out WM_NOTIFY entries. The sender is not checked, so
    // two combos in one test would have their codes mixed.
    std::vector<UINT> CommandCodes() {
        std::vector<UINT> codes;
        for (const Notice& n : notices) {
            if (n.message == WM_COMMAND) {
                codes.push_back(n.code);
            }
        }
        return codes;
    }
};

TEST_F(ComboBoxTest, SelectStringMatchesAPrefixIgnoringCaseFromWhereItIsTold) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {u"Tahoma", u"Times", u"tahoma bold", u"Courier"});
    struct Case {
        int start;
        std::u16string prefix;
        int expected;
    };
    // The search begins at the item after the start index, so -1 means from the top. Start 0 with
    // "ta" passes over Tahoma and Times and takes "tahoma bold" at 2; start 2 with "TA" tries
    // Courier, then goes round to Tahoma at 0. The empty prefix matches the first item tried.
    const Case cases[] = {
        {-1, u"ta", 0},  {0, u"ta", 2},       {2, u"TA", 0}, // after the last it wraps around
        {-1, u"TIM", 1}, {-1, u"Courier", 3}, {-1, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start);
        EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(c.start),
                               reinterpret_cast<LPARAM>(c.prefix.c_str())),
                  c.expected);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.expected);
    }
    EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"Verdana")),
              CB_ERR);
    // The last case of the loop left item 0 selected, hence 0 here and not -1. A search that fails
    // keeps the old selection, while CB_SETCURSEL with a bad index clears it.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0); // unchanged
    EXPECT_EQ(Text(combo), u"Tahoma");
    EXPECT_TRUE(CommandCodes().empty()); // selecting by message tells nothing
}

TEST_F(ComboBoxTest, FindStringAndFindStringExact) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {u"Windows", u"Start Menu", u"windows"});
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"start")),
              1);
    // The exact search also begins after its start index, so "Windows" at 0 is passed over and
    // "windows" at 2 is found, case being ignored. The next call shows that a mere prefix such as
    // "Win" is no exact match.
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(u"WINDOWS")), 2);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"Win")),
              CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1); // finding selects nothing
}

TEST_F(ComboBoxTest, ItemTextAndLengthAnswerAnErrorForABadIndex) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {u"\\", u"Windows"});
    // Index 2 equals the item count and is the first one past the end. The -1 becomes a huge
    // unsigned value in WPARAM, so the control has to refuse it whichever way it reads the number.
    const int badIndexes[] = {-1, 2, 100};
    for (int bad : badIndexes) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(bad), 0), CB_ERR);
        // The mark in the first unit proves that a refused CB_GETLBTEXT writes nothing, not even a
        // terminator.
        WCHAR buffer[8] = {u'#'};
        EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(bad),
                               reinterpret_cast<LPARAM>(buffer)),
                  CB_ERR);
        EXPECT_EQ(buffer[0], u'#');
    }
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 1, 0), 7);
    // CB_GETLBTEXT is given no buffer size, so the caller has to provide the room. The length of 7
    // leaves out the terminator, and "Windows" with its terminator fills these 8 units exactly.
    WCHAR buffer[8];
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 7);
    EXPECT_EQ(std::u16string(buffer), u"Windows");
}

TEST_F(ComboBoxTest, AddStringAppendsUnlessSortedAndInsertStringPlaces) {
    HWND plain = MakeCombo(CBS_DROPDOWNLIST, {});
    HWND sorted = MakeCombo(CBS_DROPDOWNLIST | CBS_SORT, {});
    const char16_t* texts[] = {u"pear", u"Apple", u"fig"};
    int plainIndex[3];
    int sortedIndex[3];
    for (int i = 0; i < 3; ++i) {
        plainIndex[i] = static_cast<int>(
            SendMessageW(plain, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i])));
        // The answer is the item's place at the moment it is added, and later additions may shift
        // it. In the sorted combo pear is added first, but ends at index 2 once Apple and fig have
        // gone in before it.
        sortedIndex[i] = static_cast<int>(
            SendMessageW(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i])));
    }
    EXPECT_EQ(plainIndex[2], 2);
    EXPECT_EQ(sortedIndex[1], 0); // Apple goes first
    EXPECT_EQ(sortedIndex[2], 1); // fig between Apple and pear
    // Apple is selected at index 1. Inserting "first" at 0 moves it to 2, and the selection has to
    // follow the item rather than keep the number.
    SendMessageW(plain, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageW(plain, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"first")), 0);
    // For CB_INSERTSTRING, -1 means the end: four items are there already, so "last" gets index 4.
    // Index 9 lies past the count and is refused, which keeps the count at 5.
    EXPECT_EQ(SendMessageW(plain, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"last")),
              4);
    EXPECT_EQ(SendMessageW(plain, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"far")), CB_ERR);
    EXPECT_EQ(SendMessageW(plain, CB_GETCURSEL, 0, 0), 2); // still Apple
    EXPECT_EQ(SendMessageW(plain, CB_GETCOUNT, 0, 0), 5);
    SendMessageW(plain, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(plain, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(plain, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(ComboBoxTest, DropDownListTextIsTheSelectedItem) {
    HWND list = MakeCombo(CBS_DROPDOWNLIST, {u"4", u"5", u"6"});
    // Having items is not enough: until one is selected, the text of a drop-down list is empty.
    EXPECT_EQ(Text(list), u"");
    SendMessageW(list, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(Text(list), u"6");
    EXPECT_EQ(GetWindowTextLengthW(list), 1);
    // A bad index does more than fail. It also drops the selection of "6", so the text becomes
    // empty again.
    EXPECT_EQ(SendMessageW(list, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(Text(list), u"");
    EXPECT_EQ(SetWindowTextW(list, u"5"), TRUE); // selects the item of that text
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ComboBoxTest, DropDownTextIsTheEditFieldsText) {
    WNDCLASSW editClass;
    // An editable combo needs the EDIT class for its field, so the test is skipped where that
    // class is not registered. Only the answer counts; the structure is not read.
    if (!GetClassInfoW(nullptr, WC_EDITW, &editClass)) {
        GTEST_SKIP() << "the EDIT class is not built yet";
    }
    HWND edit = MakeCombo(CBS_DROPDOWN, {u"4", u"5", u"6"});
    // "12" is not among the items. The field accepts it all the same and no item becomes selected;
    // selecting item 1 afterwards replaces the free text with "5".
    SetWindowTextW(edit, u"12");
    EXPECT_EQ(Text(edit), u"12");
    EXPECT_EQ(SendMessageW(edit, CB_GETCURSEL, 0, 0), -1);
    SendMessageW(edit, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Text(edit), u"5");
    // The window held in the variable edit is the combo itself; the real edit field is its child.
    HWND child = GetWindow(edit, GW_CHILD);
    ASSERT_NE(child, nullptr);
    WCHAR className[16];
    GetClassNameW(child, className, 16);
    EXPECT_EQ(std::u16string(className), u"EDIT");
}

TEST_F(ComboBoxTest, TypingIsToldAsAnEditButChoosingIsNot) {
    HWND combo = MakeCombo(CBS_DROPDOWN, {u"8", u"9"});
    SetFocus(combo);
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetFocus(), edit); // the combo hands its focus to the field
    // Moving the focus can tell codes of its own, so they are dropped before the silent changes
    // are checked.
    notices.clear();
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    // Setting the text by call changes the field just as typing would, yet it must not be told as
    // CBN_EDITCHANGE. A parent that sets the text in answer to that code would otherwise call
    // itself again.
    SetWindowTextW(combo, u"10");
    EXPECT_TRUE(CommandCodes().empty());
    // The character goes through the input queue, so nothing reaches the field until Pump runs.
    kv::win::InjectChar(u'2');
    Pump();
    std::vector<UINT> codes = CommandCodes();
    // Searches for the code instead of comparing the whole list, since typing may tell other codes
    // beside it.
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(CBN_EDITCHANGE)),
              codes.end());
    // "10" and the typed character make three units. Checking only the size leaves open where the
    // caret stood.
    EXPECT_EQ(Text(combo).size(), 3u);
}

TEST_F(ComboBoxTest, ArrowKeysInTheEditFieldWorkTheList) {
    HWND combo = MakeCombo(CBS_DROPDOWN, {u"8", u"9"});
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    // The keys are sent to the child field, where they arrive when a user types, and the combo has
    // to pick them up from there. With nothing selected, the first Down takes item 0 and the
    // second item 1, each telling its own CBN_SELCHANGE.
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(combo), u"9");
    std::vector<UINT> expected = {CBN_SELCHANGE, CBN_SELCHANGE};
    EXPECT_EQ(CommandCodes(), expected);
    // With the extended interface, Down on a closed list opens it and does not move the selection.
    // "9" is still current, so Up goes to "8" and Return takes it and closes the list.
    SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Text(combo), u"8");
}

// The list of an editable combo opens on the entry its text names, and a
// choice leaves the chosen text selected, to be typed over.
TEST_F(ComboBoxTest, TheEditableListOpensOnTheTypedEntryAndAChoiceIsSelected) {
    HWND combo = MakeCombo(CBS_DROPDOWN, {u"8", u"9", u"10"});
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    // Setting the text alone selects nothing, even when it equals an item. The match is made on
    // opening, so the Return below takes item 1 without any arrow key.
    SetWindowTextW(combo, u"9");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0); // takes the highlighted entry
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The list opens on "9", so one Down reaches "10".
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Text(combo), u"10");
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // From 0 to 2 is the whole of "10", so the next typed character replaces it.
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
}

TEST_F(ComboBoxTest, TheWindowIsAsHighAsItsField) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {u"a"}, 200);
    RECT r;
    GetWindowRect(combo, &r);
    // The window shrinks to its field, whatever height was asked for. The 200 lives on in the
    // dropped rectangle, which counts the field as well as the list. The bound of 40 is loose, so
    // it does not tie the test to one exact field height.
    EXPECT_LT(r.bottom - r.top, 40);
    RECT dropped;
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
}

TEST_F(ComboBoxTest, TapOpensTheListAboveAllAndATapOnAnItemSelectsAndCloses) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {u"\\", u"Windows", u"Start Menu"});
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    Tap(combo, 20, 5);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT field;
    GetWindowRect(combo, &field);
    // The list is expected right below the field, so a point 5 pixels under it must hit the popup.
    // The parent covers that point too, which is why a hit on the parent is ruled out next.
    HWND popup = WindowFromPoint(POINT{field.left + 20, field.bottom + 5});
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup, parent);
    EXPECT_TRUE(GetWindowLongPtrW(popup, GWL_STYLE) & WS_POPUP); // top-level, owned by the dialog
    EXPECT_EQ(GetWindow(popup, GW_OWNER), parent);
    EXPECT_TRUE(GetWindowLongPtrW(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
    std::vector<UINT> opened = {CBN_SETFOCUS, CBN_DROPDOWN};
    EXPECT_EQ(CommandCodes(), opened);
    EXPECT_EQ(GetFocus(), combo);
    // Drops the codes of the opening, so the later comparison covers the tap on the item alone.
    notices.clear();

    RECT list;
    GetWindowRect(popup, &list);
    int itemHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    // Skips the 1 pixel border and the first row, then goes half a row further. With rows of 16
    // pixels that is 1 + 16 + 8 = 25 below the top of the list.
    POINT item{list.left + 20, list.top + 1 + itemHeight + itemHeight / 2}; // "Windows"
    kv::win::InjectStylusDown(item.x, item.y);
    kv::win::InjectStylusUp(item.x, item.y);
    Pump();
    std::vector<UINT> expected = {CBN_SELCHANGE, CBN_CLOSEUP};
    // Has to be an ASSERT, because the next lines index the first two notices.
    ASSERT_EQ(CommandCodes(), expected);
    // The fixture reads the selection while the notice is being delivered. So the new item has to
    // be current before CBN_SELCHANGE is told, or a parent that asks in its handler would get the
    // old one.
    EXPECT_EQ(notices[0].comboSelection, 1);
    EXPECT_EQ(notices[1].comboSelection, 1);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Closing destroys the popup and does not just hide it, so a handle to it must not be kept
    // past the close.
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(Text(combo), u"Windows");
}

TEST_F(ComboBoxTest, TapOutsideTheOpenListClosesItUnchanged) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {u"a", u"b"});
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    notices.clear();
    // The combo with its list stays within x 10 to 130 and y 10 to 130, so this point lies on the
    // bare parent. Only the close is told: there is no CBN_SELCHANGE, and item 0 stays selected.
    Tap(parent, 200, 300);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(CommandCodes(), std::vector<UINT>{CBN_CLOSEUP});
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ComboBoxTest, LongListsScrollInsideTheirHeight) {
    std::vector<std::u16string> items;
    for (int i = 0; i < 40; ++i) {
        // The letters start again after 26, so items 13 and 39 are both "item N". That is why the
        // test ends by comparing the index and not the text.
        items.push_back(u"item " + std::u16string(1, u'A' + i % 26));
    }
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, items, 120);
    SendMessageW(combo, CB_SETCURSEL, 39, 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT field;
    GetWindowRect(combo, &field);
    HWND popup = WindowFromPoint(POINT{field.left + 10, field.bottom + 5});
    ASSERT_NE(popup, nullptr);
    RECT list;
    GetWindowRect(popup, &list);
    // Measured from the top of the field, because the creation height of 120 has to hold the field
    // and the list.
    EXPECT_LE(list.bottom - field.top, 120);
    // The selected last item is scrolled into view: a tap on the bottom row takes it.
    int itemHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    // Takes off the two 1 pixel borders, and the division drops a row that is only partly visible.
    // A list 98 pixels high with rows of 16 gives 96 / 16 = 6 rows, and the middle of the last is
    // 1 + 5 * 16 + 8 = 89 below the top.
    int rows = (list.bottom - list.top - 2) / itemHeight;
    POINT bottom{list.left + 10, list.top + 1 + (rows - 1) * itemHeight + itemHeight / 2};
    kv::win::InjectStylusDown(bottom.x, bottom.y);
    kv::win::InjectStylusUp(bottom.x, bottom.y);
    Pump();
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 39);
}

TEST_F(ComboBoxTest, ExtendedUiFlagIsKept) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {u"a", u"b"});
    EXPECT_FALSE(SendMessageW(combo, CB_GETEXTENDEDUI, 0, 0));
    SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    EXPECT_TRUE(SendMessageW(combo, CB_GETEXTENDEDUI, 0, 0));
    SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0); // opens rather than moves
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Still -1: the key that opened the list did not select an item as well.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
    SendMessageW(combo, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, DumpGivesItemsSelectionAndText) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {u"\\", u"Windows"});
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    kv::DumpFields fields;
    SendMessageW(combo, WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields));
    // The first item is a single backslash, which JSON writes as two and this literal as four. The
    // search is for one unbroken piece, so the three fields must stay next to each other and in
    // this order.
    EXPECT_NE(
        fields.json.find("\"items\":[\"\\\\\",\"Windows\"],\"selection\":1,\"text\":\"Windows\""),
        std::string::npos)
        << fields.json;
}

} // namespace
