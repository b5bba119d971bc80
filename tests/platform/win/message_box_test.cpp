// Message boxes: modal, owner disabled, centred, answered by their buttons.
#include <gtest/gtest.h>

#include "tests/platform/win/test_windows.h"
#include "win32/internal/gdi_bridge.h"

using namespace wintest;

namespace {

// Opens real message boxes and answers them from inside. MessageBoxW does not return until the box
// is closed, so each test first queues an action that finds the box with OpenMessageBox, inspects
// it and sends it a command. Results copied out by the action are checked after the call returns.
// The last test covers a box that cannot be created and the reporter that receives its text.
class MessageBoxes : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        WNDCLASSW info{};
        // The boxes need both control classes, so the tests are skipped, not failed, where either
        // one is not registered.
        if (!GetClassInfoW(nullptr, u"BUTTON", &info) || !GetClassInfoW(nullptr, u"STATIC", &info))
            GTEST_SKIP() << "the basic controls are not built in";
    }
};

// The last two values differ where the box translates a command, as MB_OK turns IDCANCEL into
// IDOK, or where it ignores the command and a later one answers.
struct AnswerCase {
    UINT type;
    int button; // the command sent to the box
    int expected;
};

class MessageBoxAnswers : public MessageBoxes, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxAnswers, ReturnTheButtonPressed) {
    HWND main = Make("main", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 240, 320});
    bool ownerDisabled = false;
    HWND box = nullptr;
    RECT rect{};
    // Everything about the open box has to be sampled here, before the command is sent: once it is
    // answered, the box is destroyed and the owner is enabled again.
    QueueAction([&] {
        box = kv::win::OpenMessageBox();
        ownerDisabled = !IsWindowEnabled(main);
        GetWindowRect(box, &rect);
        SendMessageW(box, WM_COMMAND, WPARAM(GetParam().button), 0);
    });
    // MB_YESNO ignores IDCANCEL, so without this second command MessageBoxW would not return in
    // that case. This is why the case expects IDYES.
    QueueAction([&] { SendMessageW(box, WM_COMMAND, IDYES, 0); }); // for an ignored key
    int answer = MessageBoxW(main, u"Delete everything?", u"Remove", GetParam().type);
    EXPECT_EQ(answer, GetParam().expected);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(kv::win::OpenMessageBox(), nullptr);
    // The owner spans 0 to 240, so its middle is at 120.
    EXPECT_EQ((rect.left + rect.right) / 2, 120) << "centred";
    EXPECT_EQ(GetActiveWindow(), main);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxAnswers,
    ::testing::Values(AnswerCase{MB_OK, IDOK, IDOK},
                      AnswerCase{MB_OK | MB_ICONEXCLAMATION, IDCANCEL, IDOK}, // Escape is OK
                      AnswerCase{MB_YESNO | MB_ICONQUESTION, IDNO, IDNO},
                      AnswerCase{MB_YESNO, IDCANCEL, IDYES}), // Escape does nothing here
    [](const ::testing::TestParamInfo<AnswerCase>& info) {
        // Test names must be unique within the suite, so both numbers go in: MB_OK |
        // MB_ICONEXCLAMATION with IDCANCEL becomes Type48Button2.
        return "Type" + std::to_string(info.param.type) + "Button" +
               std::to_string(info.param.button);
    });

TEST_F(MessageBoxes, TheDumpShowsTheOpenBoxWithItsButtons) {
    std::string dump;
    QueueAction([&] {
        // The dump has to come before the command, which closes the box and lets MessageBoxW
        // return.
        dump = kv::win::DumpWindowTree();
        SendMessageW(kv::win::OpenMessageBox(), WM_COMMAND, IDOK, 0);
    });
    MessageBoxW(nullptr, u"err=5", u"test", MB_OK);
    EXPECT_NE(dump.find("\"messageBox\":{"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"caption\":\"test\",\"text\":\"err=5\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"class\":\"BUTTON\""), std::string::npos) << dump;
}

// The icons are the device's: a disc with a white symbol, heavy enough to
// read (a tenth of the disc or more is the symbol's white).
class MessageBoxIcons : public MessageBoxes, public ::testing::WithParamInterface<UINT> {};

TEST_P(MessageBoxIcons, ShowAHeavyWhiteSymbolOnTheirDisc) {
    UINT icon = GetParam();
    int white = 0, disc = 0;
    QueueAction([&] {
        HWND box = kv::win::OpenMessageBox();
        RECT r{};
        // The icon is found by its control id, and its rectangle is in screen coordinates, the
        // same ones used to read the composed screen.
        GetWindowRect(GetDlgItem(box, 0xFFFE), &r);
        const kv::Pixmap& screen = kv::gdi::ComposeScreen();
        int cx = int(r.left + r.right) / 2, cy = int(r.top + r.bottom) / 2;
        // Two fifths of the width, where half would reach the edge: a 32 pixel icon gives 12
        // instead of 16.
        int radius = int(r.right - r.left) * 2 / 5; // inside the disc's edge
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) {
                    ++disc;
                    // The mask drops the top byte, so just the three colour bytes decide, and a
                    // true comparison adds one.
                    white += (screen.at(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
                }
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Sure?", u"Question", MB_OK | icon), IDOK);
    // For a radius of 12 the disc holds 441 pixels, so between 45 and 220 of them must be white.
    EXPECT_GE(white * 10, disc) << "icon " << icon << ": " << white << " of " << disc;
    EXPECT_LT(white * 2, disc) << "icon " << icon << ": the disc is mostly its colour";
    EXPECT_GT(disc, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageBoxIcons,
                         ::testing::Values(MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION,
                                           MB_ICONASTERISK));

} // namespace

namespace {

// Holds its own copies of both strings, so they can be compared after the message box call has
// ended.
struct Reported {
    int calls = 0;
    std::u16string caption, text;
};
// Report is a plain function without captured state, so it passes its findings to the test through
// this variable.
Reported reported;

void Report(LPCWSTR caption, LPCWSTR text) {
    reported.calls++;
    reported.caption = caption;
    reported.text = text;
}

// A box that cannot be made keeps its result and error, and its message goes
// to the host instead; a box that is shown does not.
TEST_F(MessageBoxes, ABoxThatCannotBeMadeIsHandedToTheHost) {
    // The variable outlives a single test run, so old calls must not be counted.
    reported = {};
    kv::win::SetUnshownMessageBoxReporter(Report);
    HWND gone = Make("gone", WS_POPUP | WS_VISIBLE);
    DestroyWindow(gone);
    // Cleared so that the 1400 checked below has to come from MessageBoxW, which is given the
    // handle of a destroyed window as owner.
    SetLastError(0);
    EXPECT_EQ(MessageBoxW(gone, u"Can't write \\x: Cannot allocate memory", u"Error!!", MB_OK), 0);
    EXPECT_EQ(GetLastError(), 1400u); // ERROR_INVALID_WINDOW_HANDLE
    EXPECT_EQ(kv::win::OpenMessageBox(), nullptr);
    EXPECT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.caption, u"Error!!");
    EXPECT_EQ(reported.text, u"Can't write \\x: Cannot allocate memory");

    HWND main = Make("main", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 240, 320});
    QueueAction([] { SendMessageW(kv::win::OpenMessageBox(), WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(MessageBoxW(main, u"Shown", u"Error!!", MB_OK), IDOK);
    // Still 1 from the failed box, so the one that was shown added no report.
    EXPECT_EQ(reported.calls, 1);
    // Unregisters Report so that boxes in later tests do not reach it.
    kv::win::SetUnshownMessageBoxReporter(nullptr);
}

} // namespace
