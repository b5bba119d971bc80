// Up-down controls: ranges, positions, buddies, taps on the arrows.
#include "tests/platform/controls/basic/basic_fixture.h"

using UpDownTest = BasicControlsTest;

namespace {

// The control takes the previous sibling as its buddy, places itself at that window's right edge,
// writes its position there as text and steps on the arrow keys pressed in it.
constexpr DWORD kPageStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;

} // namespace

// An edit box joined to an up-down control. The edit must be created first, since UDS_AUTOBUDDY
// looks for the window created before the control.
class UpDownPair : public UpDownTest {
  protected:
    void SetUp() override {
        UpDownTest::SetUp();
        edit = Create(WC_EDITW, u"", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER, 10, 10, 60, 20, 1013);
        upDown = Create(UPDOWN_CLASSW, u"", kPageStyle, 0, 0, 12, 14, 1029);
    }
    void TapUp() { Tap(upDown, 5, 2); }
    // The height is read each time because joining the buddy changes it: the control is created 14
    // high but takes on the edit's 20.
    void TapDown() {
        RECT r;
        GetClientRect(upDown, &r);
        Tap(upDown, 5, int(r.bottom) - 2);
    }
    HWND edit = nullptr;
    HWND upDown = nullptr;
};

TEST_F(UpDownTest, RangeAndPositionMessages) {
    HWND u = Create(UPDOWN_CLASSW, u"", 0, 0, 0, 12, 20, 1);
    // The upper end goes in the low word and the lower end in the high word, so this means 14 to
    // 999.
    SendMessageW(u, UDM_SETRANGE, 0, MAKELPARAM(999, 14)); // MAKELONG(upper, lower)
    EXPECT_EQ(SendMessageW(u, UDM_GETRANGE, 0, 0), MAKELONG(999, 14));
    int lower = 0, upper = 0;
    SendMessageW(u, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                 reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(14, 999));
    // The 32-bit message has the opposite order: lower end first, then upper.
    SendMessageW(u, UDM_SETRANGE32, 1, 200);
    EXPECT_EQ(SendMessageW(u, UDM_GETRANGE, 0, 0), MAKELONG(200, 1));

    struct {
        int set;
        // The position read back after the set, held within 1 to 200: 0 becomes 1 and 500 becomes
        // 200.
        int kept;
    } positions[] = {{50, 50}, {0, 1}, {500, 200}, {200, 200}};
    for (const auto& p : positions) {
        SendMessageW(u, UDM_SETPOS, 0, MAKELPARAM(p.set, 0));
        EXPECT_EQ(LOWORD(SendMessageW(u, UDM_GETPOS, 0, 0)), p.kept) << p.set;
        EXPECT_EQ(HIWORD(SendMessageW(u, UDM_GETPOS, 0, 0)), 0) << "no buddy, no error";
    }
    // Relies on the last row above having left the position at 200.
    EXPECT_EQ(SendMessageW(u, UDM_SETPOS, 0, MAKELPARAM(7, 0)), 200) << "the previous position";
}

TEST_F(UpDownPair, AutoBuddyIsThePreviousSiblingAndAlignsRight) {
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(upDown, UDM_GETBUDDY, 0, 0)), edit);
    RECT e, u;
    GetWindowRect(edit, &e);
    GetWindowRect(upDown, &u);
    // The edit shrinks from 60 to 49, so it spans 10 to 59. The control then covers 58 to 70, and
    // the pair ends where the edit alone used to end.
    EXPECT_EQ(e.right - e.left, 60 - 12 + 1) << "the buddy gives up the control's width";
    EXPECT_EQ(u.left, e.right - 1) << "sharing one frame line";
    EXPECT_EQ(u.right - u.left, 12);
    EXPECT_EQ(u.top, e.top);
    EXPECT_EQ(u.bottom, e.bottom);
    EXPECT_NE(Dump(upDown).find("\"buddy\":1013"), std::string::npos) << Dump(upDown);
}

TEST_F(UpDownPair, ArrowsStepByOneAndStopAtTheRange) {
    SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(3, 0));
    // The number is put in the edit and not sent to the control, so the step to 3 shows that the
    // arrows start from the buddy's text.
    SetWindowTextW(edit, u"2");
    TapUp();
    EXPECT_EQ(Text(edit), u"3");
    TapUp();
    EXPECT_EQ(Text(edit), u"3") << "stops at the upper end";
    for (int i = 0; i < 5; ++i)
        TapDown();
    EXPECT_EQ(Text(edit), u"0") << "stops at the lower end";
    EXPECT_EQ(LOWORD(SendMessageW(upDown, UDM_GETPOS, 0, 0)), 0);
}

// The range limits what the arrows and UDM_SETPOS produce, not what the user types, so a reader of
// the edit must be ready for numbers outside it.
TEST_F(UpDownPair, TypedNumbersAreNotClampedAndArrowsStartFromThem) {
    SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(999, 0));
    SendMessageW(upDown, UDM_SETPOS, 0, MAKELPARAM(100, 0));
    EXPECT_EQ(Text(edit), u"100");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Type(u"5000");
    EXPECT_EQ(Text(edit), u"5000");
    EXPECT_EQ(GetDlgItemInt(parent, 1013, nullptr, FALSE), 5000u);
    TapUp();
    EXPECT_EQ(Text(edit), u"999") << "from 5000 up, stopped at the range";
    // Tapping an arrow leaves the focus in the edit, which the typing below needs.
    EXPECT_EQ(GetFocus(), edit);

    Type(u"500"); // the arrow left the number selected: typing replaces it
    TapDown();
    EXPECT_EQ(Text(edit), u"499") << "from the typed number, not the old position";
}

// The first step comes with the press. Nothing more follows by 390 ms, one step has come by 410 ms
// and three more by 710 ms, which fits a wait of about 400 ms and then a step every 100 ms.
TEST_F(UpDownPair, HeldArrowRepeatsWhileTheStylusStaysOnIt) {
    SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
    SetWindowTextW(edit, u"10");
    Down(upDown, 5, 2);
    EXPECT_EQ(Text(edit), u"11");
    Advance(390);
    EXPECT_EQ(Text(edit), u"11") << "a pause before repeating";
    Advance(20);
    EXPECT_EQ(Text(edit), u"12");
    Advance(300);
    EXPECT_EQ(Text(edit), u"15");
    // Sliding off only suspends the steps, as the button is still held. Coming back resumes them
    // within 100 ms, without a new long pause.
    Move(upDown, 5, 200); // off the arrow: no steps
    Advance(300);
    EXPECT_EQ(Text(edit), u"15");
    Move(upDown, 5, 2); // back on
    Advance(100);
    EXPECT_EQ(Text(edit), u"16");
    Up(upDown, 5, 2);
    Advance(500);
    EXPECT_EQ(Text(edit), u"16");
    auto scrolls = ToldOf(WM_VSCROLL);
    ASSERT_FALSE(scrolls.empty());
    // The release is told last, so a parent can take SB_ENDSCROLL as the end of the whole run of
    // steps.
    EXPECT_EQ(scrolls.back().code, UINT(SB_ENDSCROLL));
}

TEST_F(UpDownPair, ArrowKeysInTheBuddyStep) {
    SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(200, 1));
    SendMessageW(upDown, UDM_SETPOS, 0, MAKELPARAM(10, 0));
    SetFocus(edit);
    // The key goes to the edit, which has the focus, yet it is the control's position that moves.
    Key(VK_UP);
    EXPECT_EQ(Text(edit), u"11");
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Text(edit), u"9");
}

TEST_F(UpDownPair, ParentCanRefuseAStep) {
    SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    SetWindowTextW(edit, u"4");
    told.clear();
    // Nonzero is the parent's refusal. UDN_DELTAPOS is sent before anything changes, so it carries
    // the old position 4 and the step 1, and the text stays as it was.
    deltaPosAnswer = 1;
    TapUp();
    EXPECT_EQ(Text(edit), u"4");
    auto deltas = ToldOf(WM_NOTIFY);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_EQ(deltas[0].code, UINT(UDN_DELTAPOS));
    EXPECT_EQ(deltas[0].position, 4);
    EXPECT_EQ(deltas[0].delta, 1);
    deltaPosAnswer = 0;
    told.clear();
    TapUp();
    EXPECT_EQ(Text(edit), u"5");
    auto scrolls = ToldOf(WM_VSCROLL);
    ASSERT_FALSE(scrolls.empty());
    // Once the step is allowed, WM_VSCROLL follows with the new position, 5, where the notice
    // before it gave the old one.
    EXPECT_EQ(scrolls[0].code, UINT(SB_THUMBPOSITION));
    EXPECT_EQ(scrolls[0].position, 5);
    EXPECT_EQ(scrolls[0].from, upDown);
}

// The up arrow moves towards the upper end even when that is the smaller number, so here it goes
// from 5 to 4 and the down arrow counts up.
TEST_F(UpDownPair, ReversedRangeCountsDownOnTheUpArrow) {
    SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(0, 10)); // lower 10, upper 0
    SetWindowTextW(edit, u"5");
    TapUp();
    EXPECT_EQ(Text(edit), u"4");
    TapDown();
    TapDown();
    EXPECT_EQ(Text(edit), u"6");
}

TEST_F(UpDownTest, ThousandsSeparatorsUnlessNoThousands) {
    struct {
        DWORD style;
        const char16_t* shown;
    } cases[] = {{0, u"1,234"}, {UDS_NOTHOUSANDS, u"1234"}};
    for (const auto& c : cases) {
        HWND edit = Create(WC_EDITW, u"", ES_AUTOHSCROLL, 10, 10, 80, 20, 1);
        HWND u = Create(UPDOWN_CLASSW, u"", UDS_SETBUDDYINT | UDS_AUTOBUDDY | c.style, 90, 10, 12,
                        20, 2);
        SendMessageW(u, UDM_SETRANGE32, 0, 5000);
        SendMessageW(u, UDM_SETPOS32, 0, 1234);
        EXPECT_EQ(Text(edit), c.shown);
        // Starts as TRUE so that the FALSE expected below has to come from the message. In the
        // first case the control must also read its own "1,234" back as 1234.
        BOOL failed = TRUE;
        EXPECT_EQ(SendMessageW(u, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 1234);
        EXPECT_FALSE(failed);
        SetWindowTextW(edit, u"12x");
        SendMessageW(u, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
        EXPECT_TRUE(failed) << "not a number";
        // The 16-bit message has no flag to fill, so it reports the same failure in its high word.
        EXPECT_EQ(HIWORD(SendMessageW(u, UDM_GETPOS, 0, 0)), 1);
        DestroyWindow(u);
        DestroyWindow(edit);
    }
}

TEST_F(UpDownPair, DumpTellsRangeAndPosition) {
    // The upper end is passed first, but the dump lists the lower end first.
    SendMessageW(upDown, UDM_SETRANGE, 0, MAKELPARAM(42, 14));
    SendMessageW(upDown, UDM_SETPOS, 0, MAKELPARAM(20, 0));
    std::string dump = Dump(upDown);
    EXPECT_NE(dump.find("\"range\":[14,42]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"position\":20"), std::string::npos) << dump;
}
