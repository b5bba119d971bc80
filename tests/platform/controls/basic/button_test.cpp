// Buttons: clicks, check states, radio groups, focus notices.
#include "tests/platform/controls/basic/basic_fixture.h"

using ButtonTest = BasicControlsTest;

// Follows a press by its two visible effects: BST_PUSHED in the button's state and the BN_CLICKED
// its parent receives. Sliding on or off changes the first at once, while the second depends only
// on where the stylus is lifted.
TEST_F(ButtonTest, TapReleasedInsideClicksOnce) {
    HWND b = Create(WC_BUTTONW, u"OK", BS_PUSHBUTTON, 10, 10, 60, 20, 1);
    Tap(b, 30, 10);
    // An ASSERT, because the lines below index told[0], which must exist. As told[0] is the first
    // message of any kind, they also demand that nothing was recorded ahead of the click.
    ASSERT_EQ(ToldOf(WM_COMMAND).size(), 1u);
    EXPECT_EQ(told[0].code, UINT(BN_CLICKED));
    EXPECT_EQ(told[0].id, 1);
    EXPECT_EQ(told[0].from, b);

    // Without this the first click would still be in the list and the check after the release
    // outside would fail.
    told.clear();
    Down(b, 30, 10);
    EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    Move(b, 100, 100); // slides off: no longer pushed
    EXPECT_FALSE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    Up(b, 100, 100);
    EXPECT_TRUE(Commands().empty()) << "released outside";

    // No clear is needed here, since the gesture before left no command. The point (100, 100) is
    // off the 60 by 20 button and (20, 5) is on it, so leaving and coming back must still give
    // exactly one click.
    Down(b, 30, 10);
    Move(b, 100, 100);
    Move(b, 20, 5); // and back on
    Up(b, 20, 5);
    EXPECT_EQ(Commands(), std::vector<UINT>{BN_CLICKED});
}

TEST_F(ButtonTest, DisabledButtonDoesNotClick) {
    HWND b = Create(WC_BUTTONW, u"OK", BS_PUSHBUTTON | WS_DISABLED, 10, 10, 60, 20, 1);
    Tap(b, 30, 10);
    EXPECT_TRUE(Commands().empty());
    EnableWindow(b, TRUE);
    Tap(b, 30, 10);
    // One click and not two: the tap made while the button was disabled is lost, not kept until it
    // is enabled.
    EXPECT_EQ(Commands(), std::vector<UINT>{BN_CLICKED});
}

// Taking a tap and taking BM_SETCHECK are separate abilities, so each kind is tried with both.
// BS_CHECKBOX shows the difference: a tap leaves it unchecked, as its owner must change it, yet
// the message does check it.
TEST_F(ButtonTest, CheckStatesByKind) {
    struct Case {
        DWORD style;
        UINT afterTap; // BM_GETCHECK after one tap from unchecked
        // BM_GETCHECK after BM_SETCHECK with BST_INDETERMINATE. Only the three-state kind keeps
        // that value; the two-state kinds turn it into BST_CHECKED, and a push button holds no
        // check at all.
        UINT afterSetIndeterminate;
    } cases[] = {
        {BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED},
        {BS_CHECKBOX, BST_UNCHECKED, BST_CHECKED},
        {BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
        {BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
        {BS_PUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // WS_GROUP makes the button the start of a group of its own, which matters for the radio
        // kind. The ids run from 11 to 15.
        HWND b = Create(WC_BUTTONW, u"x", c.style | WS_GROUP, 10, 40, 100, 20, ++id);
        EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        Tap(b, 5, 10);
        EXPECT_EQ(UINT(SendMessageW(b, BM_GETCHECK, 0, 0)), c.afterTap);
        EXPECT_EQ(Commands(), std::vector<UINT>{BN_CLICKED}) << "every kind tells the click";
        SendMessageW(b, BM_SETCHECK, BST_INDETERMINATE, 0);
        EXPECT_EQ(UINT(SendMessageW(b, BM_GETCHECK, 0, 0)), c.afterSetIndeterminate);
        // The list is cleared after the window is gone, so that anything told during its
        // destruction is dropped too and the next kind starts from an empty list.
        DestroyWindow(b);
        told.clear();
    }
}

// The same check state is reached in two ways, by id through the parent and by message to the
// button's handle, and both must see what the other did.
TEST_F(ButtonTest, AutoCheckBoxTogglesAndCheckDlgButtonAgrees) {
    HWND b = Create(WC_BUTTONW, u"Multi-select", BS_AUTOCHECKBOX, 10, 10, 100, 20, 1048);
    Tap(b, 5, 10);
    EXPECT_EQ(IsDlgButtonChecked(parent, 1048), UINT(BST_CHECKED));
    Tap(b, 5, 10);
    EXPECT_EQ(IsDlgButtonChecked(parent, 1048), UINT(BST_UNCHECKED));
    CheckDlgButton(parent, 1048, BST_CHECKED);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Commands(), (std::vector<UINT>{BN_CLICKED, BN_CLICKED}))
        << "BM_SETCHECK tells nothing";
}

// Tapping an auto radio button clears the others from the nearest WS_GROUP button up to the next
// one. Both groups begin with one button checked, so each tap shows what it clears in its own
// group and what it leaves alone in the other.
TEST_F(ButtonTest, RadioGroupsStartAtWsGroup) {
    // Two groups: 1..3 and 4..5; a hidden member still belongs to its group.
    DWORD radio = BS_AUTORADIOBUTTON;
    HWND r1 = Create(WC_BUTTONW, u"1", radio | WS_GROUP, 0, 0, 60, 16, 1);
    HWND r2 = Create(WC_BUTTONW, u"2", radio, 0, 20, 60, 16, 2);
    HWND r3 = Create(WC_BUTTONW, u"3", radio, 0, 40, 60, 16, 3);
    HWND r4 = Create(WC_BUTTONW, u"4", radio | WS_GROUP, 0, 60, 60, 16, 4);
    HWND r5 = Create(WC_BUTTONW, u"5", radio, 0, 80, 60, 16, 5);
    ShowWindow(r3, SW_HIDE);
    // Set by message, since a hidden button can't be tapped. With r4 set as well, the checks start
    // as 0, 0, 1, 1, 0.
    SendMessageW(r3, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(r4, BM_SETCHECK, BST_CHECKED, 0);

    // Reads the five check states in creation order, so that one comparison covers both the tapped
    // button and all that should have stayed as they were.
    auto checks = [&] {
        std::vector<LRESULT> v;
        for (HWND r : {r1, r2, r3, r4, r5})
            v.push_back(SendMessageW(r, BM_GETCHECK, 0, 0));
        return v;
    };
    // The check moves from the hidden r3 to r2, while r4 keeps its own because its WS_GROUP ends
    // the first group.
    Tap(r2, 5, 8);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{0, 1, 0, 1, 0}));
    Tap(r1, 5, 8);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{1, 0, 0, 1, 0}));
    Tap(r5, 5, 8);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{1, 0, 0, 0, 1}));
    Tap(r5, 5, 8); // tapping the checked one keeps it checked
    EXPECT_EQ(checks(), (std::vector<LRESULT>{1, 0, 0, 0, 1}));
}

// The focus moves three times, but only the gain and loss of the button with BS_NOTIFY may reach
// the parent.
TEST_F(ButtonTest, FocusNoticesOnlyWithBsNotify) {
    HWND plain = Create(WC_BUTTONW, u"a", BS_AUTOCHECKBOX, 0, 0, 60, 16, 1);
    HWND notify = Create(WC_BUTTONW, u"b", BS_AUTOCHECKBOX | BS_NOTIFY, 0, 20, 60, 16, 2);
    SetFocus(plain);
    SetFocus(notify);
    SetFocus(plain);
    Pump();
    std::vector<std::pair<int, UINT>> seen;
    for (const Told& t : ToldOf(WM_COMMAND))
        seen.emplace_back(t.id, t.code);
    EXPECT_EQ(seen, (std::vector<std::pair<int, UINT>>{{2, BN_SETFOCUS}, {2, BN_KILLFOCUS}}));
    // The button still tracks its focus without BS_NOTIFY; the style governs just the notices.
    EXPECT_TRUE(SendMessageW(plain, BM_GETSTATE, 0, 0) & BST_FOCUS);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton) {
    HWND box = Create(WC_BUTTONW, u"x", BS_AUTOCHECKBOX, 0, 0, 60, 16, 3);
    // Key names no window, so the focus decides which control gets the space.
    SetFocus(box);
    Key(VK_SPACE);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Commands(), std::vector<UINT>{BN_CLICKED});
}

TEST_F(ButtonTest, TapTakesTheFocus) {
    HWND a = Create(WC_BUTTONW, u"a", BS_PUSHBUTTON, 0, 0, 60, 20, 1);
    HWND b = Create(WC_BUTTONW, u"b", BS_PUSHBUTTON, 0, 30, 60, 20, 2);
    // The focus starts on the other button, so that finding it on b proves the tap moved it.
    SetFocus(a);
    Tap(b, 10, 10);
    EXPECT_EQ(GetFocus(), b);
}

// The group box covers the check box, so taps must be passed on by position and not stop at the
// window on top.
TEST_F(ButtonTest, GroupBoxLetsTapsThrough) {
    HWND check = Create(WC_BUTTONW, u"inside", BS_AUTOCHECKBOX, 20, 30, 80, 16, 7);
    HWND group = Create(WC_BUTTONW, u"Groups", BS_GROUPBOX, 10, 10, 150, 80, 1063);
    EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // The point is relative to the group box at (10, 10), which makes it (25, 35) in the parent.
    // The check box covers x 20 to 100 and y 30 to 46 there.
    Tap(group, 15, 25); // on the check box, through the group box
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    // This is (150, 80) in the parent: still inside the group box but clear of the check box, so
    // no command with id 1063 may follow.
    Tap(group, 140, 70); // on the group box alone
    std::vector<int> ids;
    for (const Told& t : ToldOf(WM_COMMAND))
        ids.push_back(t.id);
    EXPECT_EQ(ids, std::vector<int>{7});
}

// Dialog code uses these bits to find the default button and to treat radio buttons as a group.
// The codes are compared whole, so an extra bit fails as well as a missing one.
TEST_F(ButtonTest, DialogCodesByKind) {
    struct {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
    };
    for (const auto& c : cases) {
        HWND b = Create(WC_BUTTONW, u"x", c.style, 0, 0, 60, 20, 9);
        EXPECT_EQ(SendMessageW(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, DumpTellsKindAndCheck) {
    HWND b = Create(WC_BUTTONW, u"ClearType", BS_AUTOCHECKBOX, 0, 0, 100, 16, 1048);
    SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
    std::string dump = Dump(b);
    // Looking for fragments leaves the dump free to gain other fields, but the spelling and number
    // format of these two are fixed here.
    EXPECT_NE(dump.find("\"kind\":\"autocheckbox\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"checked\":1"), std::string::npos) << dump;
}
