// Edit boxes: text limits, digits only, caret keys, selection messages,
// focus notices, taps, scrolling.
#include "tests/platform/controls/basic/basic_fixture.h"

#include "win32/internal/host_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using EditTest = BasicControlsTest;

namespace {

// Returns the two ends as EM_GETSEL writes them, lower end first, so the side on which the caret
// stands can't be seen from the result. Both start at 99 so that a message that writes nothing
// isn't taken for a selection at 0.
std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 99, end = 99;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

} // namespace

// The capacity passed to WM_GETTEXT counts the terminator, but the returned length doesn't: a
// capacity of 5 on "Hello" stores "Hell" and returns 4.
TEST_F(EditTest, GetTextCopiesCountLessOneAndTerminates) {
    HWND e = Create(WC_EDITW, u"Hello", ES_AUTOHSCROLL, 0, 0, 100, 20, 1);
    struct {
        int capacity;
        const char16_t* expected;
        LRESULT copied;
    } cases[] = {{1, u"", 0}, {2, u"H", 1}, {5, u"Hell", 4}, {6, u"Hello", 5}, {100, u"Hello", 5}};
    for (const auto& c : cases) {
        WCHAR out[8];
        // The filler makes a write beyond the given capacity visible, as the unit just after it
        // must still be '#'.
        std::fill(std::begin(out), std::end(out), u'#');
        // The capacity of 100 is lowered to the 8 units that out really has, still more than the 6
        // that "Hello" and its terminator take.
        EXPECT_EQ(SendMessageW(e, WM_GETTEXT, WPARAM(std::min(c.capacity, 8)),
                               reinterpret_cast<LPARAM>(out)),
                  c.copied);
        EXPECT_EQ(std::u16string(out), c.expected) << c.capacity;
        // Only the smaller capacities have a unit after them inside out; index 100 would read
        // beyond the array.
        if (c.capacity < 8) {
            EXPECT_EQ(out[c.capacity], u'#') << "nothing written past the limit";
        }
    }
    // A capacity of zero has no room even for the terminator, so the buffer must stay untouched.
    WCHAR untouched = u'#';
    EXPECT_EQ(SendMessageW(e, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&untouched)), 0);
    EXPECT_EQ(untouched, u'#');
    EXPECT_EQ(SendMessageW(e, WM_GETTEXTLENGTH, 0, 0), 5);
}

// The limit holds for typing and for EM_REPLACESEL but not for text set by the program, so a box
// may hold more than its limit allows.
TEST_F(EditTest, LimitStopsTypingButNotSetText) {
    HWND e = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 0, 0, 100, 20, 1);
    SendMessageW(e, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 3);
    SetFocus(e);
    // Drops the notice that taking the focus caused, leaving only what the typing tells.
    told.clear();
    Type(u"abcd");
    EXPECT_EQ(Text(e), u"abc");
    // The last notice belongs to the refused "d"; the three accepted letters told their own
    // changes before it.
    EXPECT_EQ(Commands().back(), UINT(EN_MAXTEXT));
    SetWindowTextW(e, u"longer text");
    EXPECT_EQ(Text(e), u"longer text");
    // All 11 characters are selected, so the replacement starts from an empty box and has the
    // whole limit of 3 for itself.
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"wxyz"));
    EXPECT_EQ(Text(e), u"wxy") << "a replacement is cut to the limit";
}

TEST_F(EditTest, NumberStyleRefusesNonDigits) {
    HWND e = Create(WC_EDITW, u"", ES_NUMBER | ES_AUTOHSCROLL, 0, 0, 100, 20, 1013);
    SetFocus(e);
    // The 4 in this text is the full-width character and not the ASCII digit. It is refused along
    // with the letter, the hyphen and the blank, which leaves 1235.
    Type(u"1a2-3 ４5");
    EXPECT_EQ(Text(e), u"1235");
    EXPECT_EQ(GetDlgItemInt(parent, 1013, nullptr, FALSE), 1235u);
}

// The cases sit on both sides of each limit: 4294967295 is the largest unsigned value and
// 2147483647 the largest signed one. A failure gives 0, which is also a valid number, so only the
// flag tells them apart.
TEST_F(EditTest, GetDlgItemIntFailsBeyondTheRange) {
    HWND e = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 0, 0, 100, 20, 1013);
    struct {
        const char16_t* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    } cases[] = {
        {u"4294967295", FALSE, 4294967295u, TRUE}, {u"4294967296", FALSE, 0, FALSE},
        {u"99999999999", FALSE, 0, FALSE},         {u"2147483647", TRUE, 2147483647u, TRUE},
        {u"2147483648", TRUE, 0, FALSE},           {u"-2147483649", TRUE, 0, FALSE},
        {u"-12", TRUE, UINT(-12), TRUE},           {u"abc", FALSE, 0, FALSE},
    };
    for (const auto& c : cases) {
        SetWindowTextW(e, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unwritten is caught in both kinds
        // of case.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(parent, 1013, &ok, c.isSigned), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    // Leading zeros beyond any fixed buffer still give the number.
    SetWindowTextW(e, (std::u16string(100, u'0') + u"7").c_str());
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(parent, 1013, &ok, FALSE), 7u);
    EXPECT_TRUE(ok);
}

// The steps build on each other, so a row can't be moved or dropped without changing those after
// it. From "abcd" with the caret at 4, two moves left give 2, the backspace removes "b" and Delete
// then removes "c", leaving "ad" with the caret at 1. The last rows try Right and Delete at the
// end and a backspace at the start, where nothing may change.
TEST_F(EditTest, CaretKeysEditAtTheCaret) {
    HWND e = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 0, 0, 150, 20, 1);
    SetFocus(e);
    Type(u"abcd");
    struct Step {
        UINT key; // 0: type text instead
        const char16_t* typed;
        const char16_t* text;
        DWORD caret;
    } steps[] = {
        {VK_LEFT, nullptr, u"abcd", 3},  {VK_LEFT, nullptr, u"abcd", 2},
        {0, u"\b", u"acd", 1},           {VK_DELETE, nullptr, u"ad", 1},
        {VK_HOME, nullptr, u"ad", 0},    {0, u"X", u"Xad", 1},
        {VK_END, nullptr, u"Xad", 3},    {0, u"Y", u"XadY", 4},
        {VK_RIGHT, nullptr, u"XadY", 4}, {VK_DELETE, nullptr, u"XadY", 4},
        {VK_HOME, nullptr, u"XadY", 0},  {0, u"\b", u"XadY", 0},
    };
    for (const Step& s : steps) {
        if (s.key)
            Key(s.key);
        else
            Type(s.typed);
        EXPECT_EQ(Text(e), s.text);
        // Equal ends mean that no step leaves anything selected.
        EXPECT_EQ(Selection(e), std::make_pair(s.caret, s.caret));
    }
}

TEST_F(EditTest, ShiftWithArrowsSelects) {
    HWND e = Create(WC_EDITW, u"abcdef", ES_AUTOHSCROLL, 0, 0, 150, 20, 1);
    SetFocus(e);
    SendMessageW(e, EM_SETSEL, 2, 2);
    // Shift stays down over the next three keys. The anchor remains at 2 while the caret goes to
    // 3, to 4 and then, with Home, to 0.
    kv::win::InjectKey(VK_SHIFT, true);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(2), DWORD(4)));
    Key(VK_HOME);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(0), DWORD(2))) << "from the anchor to the start";
    kv::win::InjectKey(VK_SHIFT, false);
    // The caret is at 0 here, so a step from the caret would give 1; the expected 2 is the end of
    // the selection.
    Key(VK_RIGHT); // collapses at the end of the selection
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(2), DWORD(2)));
    SendMessageW(e, EM_SETSEL, 1, 4);
    Key(VK_DELETE);
    EXPECT_EQ(Text(e), u"aef");
}

// One box is carried through all the steps, so each expectation depends on the text and caret left
// by the one before.
TEST_F(EditTest, SelectionMessages) {
    HWND e = Create(WC_EDITW, u"abcd", ES_AUTOHSCROLL, 0, 0, 150, 20, 1);
    SendMessageW(e, EM_SETSEL, 1, 3);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(1), DWORD(3)));
    // With null pointers the ends come back packed in the result alone, the start in the low word.
    EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), MAKELONG(1, 3));
    SendMessageW(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"ZZZ"));
    EXPECT_EQ(Text(e), u"aZZZd");
    // The caret ends up behind the inserted text with nothing selected: start 1 plus 3 letters is
    // 4.
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(4), DWORD(4)));
    SendMessageW(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(0), DWORD(5)));
    SendMessageW(e, EM_SETSEL, 4, 1); // backwards: the caret at 1
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(1), DWORD(4)));
    // The backwards selection before this line is needed: it put the caret at 1, so the result is
    // 1 and not the upper end 4.
    SendMessageW(e, EM_SETSEL, WPARAM(-1), 0); // drops the selection at the caret
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(1), DWORD(1)));
    SendMessageW(e, EM_SETSEL, 2, 99);
    // An end beyond the text is cut to its length, here 5.
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(2), DWORD(5)));
    SetFocus(e);
    // In "aZZZd" this covers the three Z, so the typed letter leaves "aqd".
    SendMessageW(e, EM_SETSEL, 1, 4);
    Type(u"q"); // typing replaces the selection
    EXPECT_EQ(Text(e), u"aqd");
    SetWindowTextW(e, u"new");
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(0), DWORD(0)));
}

// The box losing the focus must tell it before the next one tells its gain. One change comes from
// a tap and the others from SetFocus, and the order has to hold for both. Edit boxes need no extra
// style for these notices.
TEST_F(EditTest, FocusNoticesInOrder) {
    HWND a = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 0, 0, 100, 20, 1003);
    HWND b = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 0, 30, 100, 20, 1004);
    SetFocus(a);
    Tap(b, 10, 10);
    SetFocus(parent);
    Pump();
    std::vector<std::pair<int, UINT>> seen;
    for (const Told& t : ToldOf(WM_COMMAND))
        seen.emplace_back(t.id, t.code);
    EXPECT_EQ(
        seen,
        (std::vector<std::pair<int, UINT>>{
            {1003, EN_SETFOCUS}, {1003, EN_KILLFOCUS}, {1004, EN_SETFOCUS}, {1004, EN_KILLFOCUS}}));
    (void)b;
}

TEST_F(EditTest, ChangesTellUpdateThenChange) {
    HWND e = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 0, 0, 100, 20, 1);
    SetFocus(e);
    told.clear();
    Type(u"a");
    EXPECT_EQ(Commands(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    told.clear();
    // A change made by the program tells the same two notices as typing, so a parent that sets the
    // text while handling EN_CHANGE will be told again.
    SetWindowTextW(e, u"b");
    EXPECT_EQ(Commands(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    told.clear();
    // Setting the text has put the caret at 0, so Left can't move it and the backspace finds
    // nothing to remove.
    Key(VK_LEFT);
    Type(u"\b"); // nothing before the caret: no change
    EXPECT_TRUE(Commands().empty());
}

TEST_F(EditTest, TapPlacesTheCaretAndTakesTheFocus) {
    HWND e = Create(WC_EDITW, u"abcdef", ES_AUTOHSCROLL, 0, 0, 200, 20, 1);
    // Far to the right of six letters in a box 200 wide, so the caret goes to the end of the text.
    Tap(e, 195, 10);
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(6), DWORD(6)));
    Tap(e, 0, 10);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(0), DWORD(0)));
    Tap(e, 120, 10); // somewhere past the middle of the text
    // The exact place depends on the font's widths, so only the bounds are checked.
    DWORD caret = Selection(e).second;
    EXPECT_GT(caret, 0u);
    EXPECT_LE(caret, 6u);
    // A drag selects.
    Down(e, 0, 10);
    // The press at the left edge fixed the anchor at 0; moving beyond the last letter takes the
    // caret to 6.
    Move(e, 195, 10);
    Up(e, 195, 10);
    EXPECT_EQ(Selection(e), std::make_pair(DWORD(0), DWORD(6)));
}

// What the box shows is read indirectly: a tap at the same point gives a high index when the view
// is scrolled to the end of the 40 digits and a low one when it is back at the start.
TEST_F(EditTest, OneLineScrollsToKeepTheCaretInView) {
    HWND e = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 0, 0, 40, 20, 1);
    SetFocus(e);
    Type(u"0123456789012345678901234567890123456789");
    Tap(e, 36, 10); // the right edge shows the end of the text
    EXPECT_GE(Selection(e).second, 36u);
    Key(VK_HOME);
    Tap(e, 36, 10); // now the start is shown
    EXPECT_LT(Selection(e).second, 15u);
}

TEST_F(EditTest, ReadOnlyMultiLineScrollsWithTheStylus) {
    std::u16string help;
    for (int i = 0; i < 40; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %d\r\n", i);
        // Widens the line one char at a time, which works because it holds only ASCII.
        help += std::u16string(line, line + std::strlen(line));
    }
    HWND e = Create(WC_EDITW, help.c_str(), ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 150, 100,
                    1103);
    // A lower bound, as the text ends in a line break, which opens one more, empty line.
    EXPECT_GE(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 40);
    SetFocus(e);
    Type(u"x");
    Key(VK_DELETE);
    EXPECT_EQ(Text(e), help) << "read-only";

    RECT client;
    GetClientRect(e, &client);
    // The scroll bar lies inside the client rectangle, so its x is taken from the client's right
    // edge.
    int bar = int(client.right) - 4;
    EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    Tap(e, bar, int(client.bottom) - 3); // the down arrow
    EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    Tap(e, bar, 3); // the up arrow
    EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // Drag the thumb from the top of the track to the bottom.
    int arrow = std::max(13, GetSystemMetrics(SM_CXVSCROLL));
    Down(e, bar, arrow + 2);
    Move(e, bar, int(client.bottom) - 2);
    Up(e, bar, int(client.bottom) - 2);
    int last = int(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(last, 30);
    // The same point that caught the thumb before is bare track now, because the drag has left the
    // thumb at the bottom.
    Tap(e, bar, arrow + 2); // the track above the thumb: a page up
    EXPECT_LT(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), last);
    EXPECT_FALSE(ToldOf(WM_COMMAND).empty());
}

TEST_F(EditTest, DumpTellsTextSelectionAndCaret) {
    HWND e = Create(WC_EDITW, u"abc", ES_AUTOHSCROLL, 0, 0, 100, 20, 1);
    // Given backwards on purpose: the dump must list the selection in rising order, 1 then 2, and
    // still show the caret at 1.
    SendMessageW(e, EM_SETSEL, 2, 1);
    std::string dump = Dump(e);
    EXPECT_NE(dump.find("\"text\":\"abc\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"selection\":[1,2]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"caret\":1"), std::string::npos) << dump;
    EXPECT_TRUE(SendMessageW(e, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL);
}
