// Dialogs from templates: modal loops, EndDialog, results, keys, focus,
// fonts and dialog units.
#include <gtest/gtest.h>

#include "tests/platform/win/dialog_fixture.h"
#include "tests/platform/win/test_windows.h"
#include "win32/controls.h"

using namespace wintest;

namespace {

// Drives the dialog manager with templates built in memory and checks modal loops, results, focus,
// keys, fonts and dialog units. The dialogs run through TestDialogProc, which asks the global
// behaviour first and then applies a small default: it records commands and ends the dialog on
// IDOK or IDCANCEL. A modal call blocks, so a test queues its actions beforehand; the host runs
// one action each time the message loop has to wait, and the assertions follow once the call
// returns. Modeless dialogs are checked directly and destroyed by the test. The fixture resets
// behaviour around each test, since it is shared by them all.
const ControlEntry kLabel{u"KvTestEdit", 10, WS_VISIBLE, 0, 0, 50, 10, u"Label"};
const ControlEntry kEdit{u"KvTestEdit", 11, WS_VISIBLE | WS_TABSTOP, 0, 12, 80, 12, u""};
const ControlEntry kOk{u"KvTestButton", IDOK, WS_VISIBLE | WS_TABSTOP, 0, 30, 50, 12, u"OK"};
// The id differs from IDOK, so a test can tell the default button's command from the IDOK that
// Enter gives when a dialog has no default button.
const ControlEntry kDefault{
    u"KvTestButton", 1005, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 30, 50, 12, u"Go"};

// The dialog procedure of the tests: behaviour chosen per test.
struct Behaviour {
    // The answer to WM_INITDIALOG: TRUE lets the dialog manager place the focus, FALSE leaves it
    // where it is.
    INT_PTR initAnswer = TRUE;
    // Runs before the default handling. A nonzero answer ends the matter there, so a command taken
    // here is neither recorded in commands nor able to end the dialog by itself; zero lets the
    // default go on.
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> onMessage;
    std::vector<int> commands;
};
// Global because a dialog procedure is a plain function pointer and cannot capture anything from
// the test.
Behaviour behaviour;

INT_PTR CALLBACK TestDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (behaviour.onMessage)
        if (INT_PTR r = behaviour.onMessage(hwnd, msg, wParam, lParam))
            return r;
    if (msg == WM_INITDIALOG)
        return behaviour.initAnswer;
    if (msg == WM_COMMAND) {
        // The low word is the control's id. The notification code in the high word is ignored, so
        // a command counts whichever code it carries.
        behaviour.commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class Dialogs : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The templates name these classes, so they must be registered before a dialog is created
        // from one.
        RegisterTestControls();
        behaviour = Behaviour{};
    }
    void TearDown() override {
        // Cleared before the base teardown: onMessage captures locals of a test body that has
        // already returned, so no later message may reach it.
        behaviour = Behaviour{};
        WindowTest::TearDown();
    }
    HWND main = nullptr;
    void MakeMain() { main = Make("main", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 240, 320}); }
};

// The queued action runs at the modal loop's first wait, when the dialog is active and its owner
// disabled. The IDOK it sends makes TestDialogProc call EndDialog with that id, which becomes the
// result. Afterwards the dialog is gone and the owner is enabled and active again.
TEST_F(Dialogs, AModalDialogDisablesItsOwnerAndReturnsTheEndDialogValue) {
    MakeMain();
    const void* t = DialogTemplate({.items = {kEdit, kOk}});
    ASSERT_NE(t, nullptr);
    bool ownerDisabled = false;
    HWND dialog = nullptr;
    QueueAction([&] {
        dialog = GetActiveWindow();
        ownerDisabled = !IsWindowEnabled(main);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    INT_PTR result = DialogBoxIndirectParamW(nullptr, t, main, TestDialogProc, 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_NE(dialog, main);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
}

// The first action posts 500 to the outer dialog, whose handler opens the inner one and so runs a
// second loop on top of the first. The second action sends 600 to the inner dialog, which ends
// both with 7 and 9. The inner call returns first, then the outer handler finishes, and only then
// does the outer loop see that it has ended.
TEST_F(Dialogs, NestedModalLoopsEndInnermostFirstEvenWhenEndDialogComesFromANestedSend) {
    MakeMain();
    const void* outerTemplate = DialogTemplate({.title = u"outer", .items = {kOk}});
    const void* innerTemplate = DialogTemplate({.title = u"inner", .items = {kEdit}});
    HWND outer = nullptr;
    INT_PTR innerResult = 0;
    std::vector<std::string> order;
    behaviour.onMessage = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg != WM_INITDIALOG && msg != WM_COMMAND)
            return FALSE;
        // Both dialogs share one procedure and one hook, so the title tells them apart.
        WCHAR title[16] = {};
        GetWindowTextW(hwnd, title, 16);
        bool isOuter = std::u16string(title) == u"outer";
        if (msg == WM_INITDIALOG && isOuter)
            outer = hwnd;
        if (msg == WM_COMMAND && LOWORD(wParam) == 500 && isOuter) {
            innerResult = DialogBoxIndirectParamW(nullptr, innerTemplate, hwnd, TestDialogProc, 0);
            order.push_back("inner returned");
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == 600 && !isOuter) {
            // Both dialogs end from inside a message sent to the inner one.
            EndDialog(hwnd, 7);
            // The outer loop is still blocked below the inner one here, so its result 9 has to be
            // kept until control gets back to it.
            EndDialog(outer, 9);
            order.push_back("ended");
            return TRUE;
        }
        return FALSE;
    };
    // outer is captured by reference and read when the action runs; by then WM_INITDIALOG has
    // filled it in.
    QueueAction([&] { PostMessageW(outer, WM_COMMAND, 500, 0); });
    QueueAction([&] {
        HWND inner = GetActiveWindow();
        EXPECT_NE(inner, outer);
        EXPECT_FALSE(IsWindowEnabled(outer));
        EXPECT_FALSE(IsWindowEnabled(main));
        // A control sends the command to its dialog while handling a message.
        SendMessageW(inner, WM_COMMAND, 600, 0);
    });
    // A probe: it would run if either loop waited once more after both dialogs were ended.
    bool extraActionRan = false;
    QueueAction([&] { extraActionRan = true; });
    INT_PTR outerResult = DialogBoxIndirectParamW(nullptr, outerTemplate, main, TestDialogProc, 0);
    EXPECT_EQ(innerResult, 7);
    EXPECT_EQ(outerResult, 9);
    EXPECT_EQ(order, (std::vector<std::string>{"ended", "inner returned"}));
    EXPECT_FALSE(extraActionRan) << "the outer loop ends without waiting again";
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
}

// A dialog procedure answers only handled or not handled; the real result travels through
// DWL_MSGRESULT. WM_NOTIFY therefore yields 1234 and not TRUE, while a colour message returns the
// brush straight from the procedure.
TEST_F(Dialogs, MessageResultIsTheAnswerOfHandledMessagesExceptDirectOnes) {
    MakeMain();
    HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
    behaviour.onMessage = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_NOTIFY) {
            SetWindowLongPtrW(hwnd, DWL_MSGRESULT, 1234);
            return TRUE;
        }
        if (msg == WM_CTLCOLORSTATIC)
            return INT_PTR(reinterpret_cast<uintptr_t>(brush));
        if (msg == WM_USER + 10) {
            SetWindowLongPtrW(hwnd, DWL_MSGRESULT, 55);
            return FALSE; // not handled: the default answer counts
        }
        return FALSE;
    };
    HWND dialog = CreateDialogIndirectParamW(nullptr, DialogTemplate({.items = {kOk}}), main,
                                             TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    NMHDR header{};
    EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 1234);
    EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORSTATIC, 0, 0),
              LRESULT(reinterpret_cast<uintptr_t>(brush)));
    EXPECT_EQ(SendMessageW(dialog, WM_USER + 10, 0, 0), 0);
    SetWindowLongPtrW(dialog, DWL_USER, 77);
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWL_USER), 77);
    DestroyWindow(dialog);
}

// EndDialog is called before the modal loop has started, so the call must return 3 without showing
// the dialog. WM_SHOWWINDOW with a nonzero wParam would mean that it was shown.
TEST_F(Dialogs, EndDialogDuringInitialisationEndsBeforeTheDialogIsShown) {
    MakeMain();
    bool everShown = false;
    behaviour.onMessage = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            EndDialog(hwnd, 3);
            return TRUE;
        }
        if (msg == WM_SHOWWINDOW && wParam)
            everShown = true;
        return FALSE;
    };
    // DialogBoxParamW looks a template up by its number, so this test needs the module and not
    // just the bytes. The module holds dialog 1 only, and asking for 2 gives -1, the value for a
    // dialog that could not be created.
    HINSTANCE module = DialogModule({.items = {kOk}});
    EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(1), main, TestDialogProc, 0), 3);
    EXPECT_FALSE(everShown);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(2), main, TestDialogProc, 0), -1)
        << "a missing template";
}

// The focus is in the edit box when Enter arrives. The disabled default button must not get its
// 1005, and Enter must not fall back to IDOK either, so the closing IDCANCEL is the only command
// recorded.
TEST_F(Dialogs, EnterDoesNothingWhenTheDefaultButtonIsDisabled) {
    MakeMain();
    ControlEntry disabledDefault = kDefault;
    disabledDefault.style |= WS_DISABLED;
    QueueAction([&] {
        kv::win::InjectKey(VK_RETURN, true);
        kv::win::InjectKey(VK_RETURN, false);
    });
    // Runs at a later wait than the key action, so the loop has dealt with Enter by then. It also
    // ends the dialog, which nothing else here would do.
    QueueAction([&] { SendMessageW(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); });
    DialogBoxIndirectParamW(nullptr, DialogTemplate({.items = {kEdit, disabledDefault}}), main,
                            TestDialogProc, 0);
    EXPECT_EQ(behaviour.commands, (std::vector<int>{IDCANCEL}));
}

// Here the owner is itself a modeless dialog. The modal one takes the focus to its own control,
// and ending it must give the focus back to the very control that had it.
TEST_F(Dialogs, TheOwnerDialogGetsItsFocusBackWhenAModalDialogEnds) {
    MakeMain();
    HWND owner = CreateDialogIndirectParamW(nullptr, DialogTemplate({.items = {kEdit, kOk}}), main,
                                            TestDialogProc, 0);
    ShowWindow(owner, SW_SHOW);
    // The OK button is not the first tab stop, so a focus that was restored can be told from one
    // that was merely set anew.
    SetFocus(GetDlgItem(owner, IDOK));
    HWND focusInside = nullptr;
    QueueAction([&] {
        focusInside = GetFocus();
        EndDialog(GetActiveWindow(), 1);
    });
    DialogBoxIndirectParamW(nullptr, DialogTemplate({.items = {kEdit}}), owner, TestDialogProc, 0);
    EXPECT_NE(focusInside, GetDlgItem(owner, IDOK));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), GetDlgItem(owner, IDOK));
    DestroyWindow(owner);
}

// One key press: the controls of the dialog, the id of the one that has the focus, the key, and
// the id of the first command that must result.
struct KeyCase {
    const char* name;
    std::vector<ControlEntry> items;
    int focusId;
    UINT vk;
    int expectedCommand;
};

class DialogKeys : public Dialogs, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, EnterAndEscapeBecomeCommands) {
    const KeyCase& c = GetParam();
    MakeMain();
    QueueAction([&] {
        SetFocus(GetDlgItem(GetActiveWindow(), c.focusId));
        kv::win::InjectKey(c.vk, true);
        kv::win::InjectKey(c.vk, false);
    });
    // Closes the dialog when the key's command did not. With 1005, for example, commands ends up
    // as 1005 followed by IDCANCEL, which is why only the first entry is compared.
    QueueAction([&] { SendMessageW(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); });
    DialogBoxIndirectParamW(nullptr, DialogTemplate({.items = c.items}), main, TestDialogProc, 0);
    ASSERT_FALSE(behaviour.commands.empty());
    EXPECT_EQ(behaviour.commands.front(), c.expectedCommand);
}

// The cases show who gets Enter: without a default button it becomes IDOK, with one it becomes
// that button's id, and a focused push button takes it ahead of the default. The names become part
// of the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogKeys,
    ::testing::Values(
        KeyCase{"EnterInAnEditIsOk", {kEdit, kOk}, 11, VK_RETURN, IDOK},
        KeyCase{"EnterGoesToTheDefaultButton", {kEdit, kOk, kDefault}, 11, VK_RETURN, 1005},
        KeyCase{"EnterOnAPushButtonIsThatButton", {kEdit, kOk, kDefault}, IDOK, VK_RETURN, IDOK},
        KeyCase{"EscapeIsCancel", {kEdit, kOk}, 11, VK_ESCAPE, IDCANCEL}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(Dialogs, InitDialogTrueFocusesTheFirstTabStopAndFalseLeavesTheFocus) {
    MakeMain();
    const void* t = DialogTemplate({.items = {kLabel, kEdit, kOk}});
    HWND dialog = CreateDialogIndirectParamW(nullptr, t, main, TestDialogProc, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11)) << "the label has no tab stop";
    DestroyWindow(dialog);
    // Puts the focus on a known window outside the dialog, so that an initAnswer of FALSE shows as
    // no change.
    SetFocus(main);
    behaviour.initAnswer = FALSE;
    dialog = CreateDialogIndirectParamW(nullptr, t, main, TestDialogProc, 0);
    EXPECT_EQ(GetFocus(), main);
    DestroyWindow(dialog);
}

// The dialog manager gives an edit box the focus with its whole text
// selected: at the dialog's start and on Tab; the focus that comes back on
// activation keeps the selection it had.
TEST_F(Dialogs, AnEditBoxTheDialogManagerFocusesHasItsWholeTextSelected) {
    MakeMain();
    // The two texts are 4 and 13 characters long, so a full selection reads 0 to 4 in the first
    // box and 0 to 13 in the second.
    ControlEntry name{WC_EDITW, 11, WS_VISIBLE | WS_TABSTOP, 0, 12, 80, 12, u"Mail"};
    ControlEntry path{WC_EDITW, 12, WS_VISIBLE | WS_TABSTOP, 0, 30, 80, 12, u"\\Windows\\mail"};
    HWND dialog = CreateDialogIndirectParamW(
        nullptr, DialogTemplate({.items = {kLabel, name, path, kOk}}), main, TestDialogProc, 0);
    ShowWindow(dialog, SW_SHOW);
    // EM_GETSEL writes both ends through the pointers, as full 32-bit values.
    auto selection = [](HWND edit) {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return std::pair<DWORD, DWORD>{start, end};
    };
    HWND first = GetDlgItem(dialog, 11), second = GetDlgItem(dialog, 12);
    ASSERT_EQ(GetFocus(), first);
    EXPECT_EQ(selection(first), (std::pair<DWORD, DWORD>{0, 4}));

    QueueAction([] {
        kv::win::InjectKey(VK_TAB, true);
        kv::win::InjectKey(VK_TAB, false);
    });
    // Runs at the wait after Tab has been handled and makes GetMessageW return 0, which ends the
    // loop below.
    QueueAction([&] { PostQuitMessage(0); });
    MSG msg;
    // A modeless dialog has no loop of its own. IsDialogMessageW turns Tab into a focus change,
    // and a message it has handled must not be translated or dispatched again.
    while (GetMessageW(&msg, nullptr, 0, 0))
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    ASSERT_EQ(GetFocus(), second);
    EXPECT_EQ(selection(second), (std::pair<DWORD, DWORD>{0, 13}));

    // An empty selection at 3 differs from a full one, so selecting everything again on
    // reactivation would show.
    SendMessageW(second, EM_SETSEL, 3, 3);
    SetActiveWindow(main);
    SetActiveWindow(dialog);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(selection(second), (std::pair<DWORD, DWORD>{3, 3}));
    DestroyWindow(dialog);
}

// The focus starts on the edit box, 11. Three Tabs take it to OK, then to 1005, and around to 11;
// the label is passed over because it has no WS_TABSTOP. The focus is read once, at the wait after
// all three.
TEST_F(Dialogs, TabMovesThroughTheTabStopsInTemplateOrder) {
    MakeMain();
    std::vector<int> focused;
    QueueAction([&] {
        for (int i = 0; i < 3; ++i) {
            kv::win::InjectKey(VK_TAB, true);
            kv::win::InjectKey(VK_TAB, false);
        }
    });
    QueueAction([&] {
        focused.push_back(GetDlgCtrlID(GetFocus()));
        EndDialog(GetActiveWindow(), 0);
    });
    DialogBoxIndirectParamW(nullptr, DialogTemplate({.items = {kLabel, kEdit, kOk, kDefault}}),
                            main, TestDialogProc, 0);
    EXPECT_EQ(focused, (std::vector<int>{11})) << "edit, OK, Go, and around to the edit";
}

// A group runs from one WS_GROUP control up to the next, here from 30 to 33, with 40 forming a
// group by itself. From 31 the next is 33, since 32 lacks WS_VISIBLE; from 33 it wraps to 30, and
// 40 leads back to itself.
TEST_F(Dialogs, ArrowsMoveWithinAGroupAndWrapAround) {
    MakeMain();
    ControlEntry radio{u"KvTestEdit", 30, WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 0, 50, 10, u"a"};
    ControlEntry radio2{u"KvTestEdit", 31, WS_VISIBLE, 0, 10, 50, 10, u"b"};
    ControlEntry hidden{u"KvTestEdit", 32, 0, 0, 20, 50, 10, u"c"};
    ControlEntry radio3{u"KvTestEdit", 33, WS_VISIBLE, 0, 30, 50, 10, u"d"};
    ControlEntry next{u"KvTestEdit", 40, WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 40, 50, 10, u""};
    HWND d = CreateDialogIndirectParamW(
        nullptr, DialogTemplate({.items = {radio, radio2, hidden, radio3, next}}), main,
        TestDialogProc, 0);
    auto item = [&](int id) { return GetDlgItem(d, id); };
    struct Move {
        int from;
        BOOL previous;
        int to;
    };
    for (Move m : {Move{30, FALSE, 31}, Move{31, FALSE, 33}, Move{33, FALSE, 30},
                   Move{30, TRUE, 33}, Move{40, FALSE, 40}})
        EXPECT_EQ(GetNextDlgGroupItem(d, item(m.from), m.previous), item(m.to))
            << m.from << (m.previous ? " back" : " on");
    // Tab looks for WS_TABSTOP across group borders: only 30 and 40 have it, so they follow each
    // other in both directions.
    EXPECT_EQ(GetNextDlgTabItem(d, item(33), FALSE), item(40));
    EXPECT_EQ(GetNextDlgTabItem(d, item(40), FALSE), item(30));
    EXPECT_EQ(GetNextDlgTabItem(d, item(30), TRUE), item(40));
    DestroyWindow(d);
}

TEST_F(Dialogs, EveryControlGetsTheTemplateFontAndOrdinalTextsArePassedAsNumbers) {
    MakeMain();
    // With ordinalText set, the template carries the number 141 in place of a string. The control
    // sees it as a name of two units, 0xFFFF and then the number.
    ControlEntry picture{u"KvTestEdit", 20, WS_VISIBLE, 0, 50, 18, 18, u"", 141};
    HWND dialog = CreateDialogIndirectParamW(
        nullptr, DialogTemplate({.items = {kEdit, kOk, picture}}), main, TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    EXPECT_NE(font, nullptr);
    for (int id : {11, IDOK, 20})
        EXPECT_EQ(FontOf(GetDlgItem(dialog, id)), font) << id;
    EXPECT_EQ(CreationNameOf(GetDlgItem(dialog, 20)), (std::u16string{0xFFFF, 141}));
    EXPECT_EQ(CreationNameOf(GetDlgItem(dialog, IDOK)), u"OK");
    DestroyWindow(dialog);
}

// A popup cannot be owned by a child window, so the tab control given as parent is replaced by the
// dialog that contains it. That ownership is what makes the page disappear with the dialog.
TEST_F(Dialogs, APageCreatedWithAControlAsParentIsOwnedByTheDialog) {
    MakeMain();
    HWND tabbed = CreateDialogIndirectParamW(nullptr, DialogTemplate({.items = {kEdit}}), main,
                                             TestDialogProc, 0);
    HWND tab = GetDlgItem(tabbed, 11);
    HWND page = CreateDialogIndirectParamW(
        nullptr, DialogTemplate({.style = WS_POPUP | WS_BORDER | DS_SETFONT, .items = {kOk}}), tab,
        TestDialogProc, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), tabbed);
    // Shows and, without SWP_NOACTIVATE, also activates the page. The size is 236, so the right
    // edge lies at 2 + 236 = 238.
    SetWindowPos(page, HWND_TOP, 2, 54, 236, 236, SWP_SHOWWINDOW);
    RECT r;
    GetWindowRect(page, &r);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 54);
    EXPECT_EQ(r.right, 238);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(GetActiveWindow(), page);
    DestroyWindow(tabbed);
    EXPECT_FALSE(IsWindow(page)) << "owned pages go with the dialog";
}

struct ScreenCase {
    int width, height, dpi;
};

class DialogUnits : public Dialogs, public ::testing::WithParamInterface<ScreenCase> {};

// The bounds scale with the screen: at 240x320 and 96 dpi the width must be 200 to 240 and the
// height at most 320 - 52 = 268; at 480x640 and 192 dpi they are 400 to 480 and 640 - 104 = 536.
TEST_P(DialogUnits, A160By180UnitDialogFitsTheScreen) {
    const ScreenCase& c = GetParam();
    // Has to come before any window is made, since the dialog's size is worked out from the screen
    // at its creation.
    kv::win::SetScreen(c.width, c.height, c.dpi);
    MakeMain();
    HWND dialog = CreateDialogIndirectParamW(nullptr, DialogTemplate({.items = {kOk}}), main,
                                             TestDialogProc, 0);
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_LE(r.right - r.left, c.width);
    EXPECT_GE(r.right - r.left, c.width * 5 / 6);
    EXPECT_LE(r.bottom - r.top, c.height - 52 * c.dpi / 96);
    RECT units{0, 0, 160, 180};
    // The template asks for no border, so the mapped width of 160 units equals the width of the
    // whole window.
    MapDialogRect(dialog, &units);
    EXPECT_EQ(units.right, r.right - r.left);
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogUnits,
                         ::testing::Values(ScreenCase{240, 320, 96}, ScreenCase{480, 640, 192}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
