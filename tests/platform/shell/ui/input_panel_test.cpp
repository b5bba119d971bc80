// The input panel: SHSipPreference, the panel's place, and its keys typing
// into the focused window.
#include <nlohmann/json.hpp>

#include <functional>

#include "platform/shell/chrome.h"
#include "platform/shell/soft_keyboard.h"
#include "tests/platform/shell/ui/shell_ui_fixture.h"
#include "win32/controls.h"
#include "win32/internal/dump.h"
#include "win32/internal/gdi_bridge.h"
#include "win32/internal/hooks.h"
#include "win32/internal/host_loop.h"
#include "win32/shell.h"

namespace kv::test {
namespace {

using kv::shell::SoftKey;
using kv::shell::SoftKeyKind;

// The screen rectangle of the first key that matches.
RECT KeyOnScreen(const std::function<bool(const SoftKey&)>& matches) {
    // The key rectangles follow from the panel's size and place at this moment, so fetch them
    // again after changing the screen.
    HWND panel = kv::shell::InputPanelWindow();
    RECT client{}, window = WindowRectOf(panel);
    GetClientRect(panel, &client);
    for (int row = 0; row < kv::shell::kSoftKeyboardRows; ++row) {
        int count = 0;
        const SoftKey* keys = kv::shell::SoftKeyRow(row, &count);
        for (int i = 0; i < count; ++i)
            if (matches(keys[i])) {
                // The key's rectangle is relative to the panel, so the window's corner is added: a
                // key from 5 to 25 down in a panel whose top is 200 lies at 205 to 225 on the
                // screen.
                RECT r = kv::shell::SoftKeyRect(row, i, int(client.right), int(client.bottom));
                OffsetRect(&r, window.left, window.top);
                return r;
            }
    }
    // The failure does not stop the test. The caller goes on with an empty rectangle at 0, 0, so
    // later failures may only be a result of this one.
    ADD_FAILURE() << "no such key";
    return RECT{};
}

// Compares the unshifted character, so ask for the lower-case letter and tap Shift or CAP first to
// type a capital.
RECT CharacterKey(WCHAR c) {
    return KeyOnScreen(
        [c](const SoftKey& k) { return k.kind == SoftKeyKind::Character && k.normal == c; });
}
RECT VirtualKey(UINT vk) {
    return KeyOnScreen(
        [vk](const SoftKey& k) { return k.kind == SoftKeyKind::VirtualKey && k.vk == vk; });
}
RECT ShiftKey() {
    return KeyOnScreen([](const SoftKey& k) { return k.kind == SoftKeyKind::Shift; });
}
// Gives the first key of the kind, which suits kinds such as CapsLock or Control; characters,
// virtual keys and layouts need the helpers that also compare a value.
RECT KindKey(SoftKeyKind kind) {
    return KeyOnScreen([kind](const SoftKey& k) { return k.kind == kind; });
}
RECT LayoutKey(kv::shell::SoftLayout layout) {
    return KeyOnScreen(
        [layout](const SoftKey& k) { return k.kind == SoftKeyKind::Layout && k.layout == layout; });
}

// COLORREF keeps red in its lowest byte, while the composed pixels have it above green and blue,
// with opaque alpha on top. RGB(0x11, 0x22, 0x33), stored as 0x00332211, becomes 0xFF112233.
uint32_t Argb(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}

TEST_F(ShellUiTest, SipPreferenceRaisesAndLowersThePanel) {
    for (const ScreenKind& s : {kSmallScreen, kLargeScreen}) {
        UseScreen(s);
        HWND window = Recorder(u"Page");
        struct Step {
            int state;
            BOOL result;
            bool upAfter;
        };
        // The order matters, since each step starts from the state the last one left.
        // SIP_UNCHANGED follows a raise and must keep the panel up; SIP_INPUTDIALOG and the
        // rejected 99 follow a lowering and must keep it down.
        const Step steps[] = {
            {SIP_UP, TRUE, true}, {SIP_UNCHANGED, TRUE, true},  {SIP_DOWN, TRUE, false},
            {SIP_UP, TRUE, true}, {SIP_FORCEDOWN, TRUE, false}, {SIP_INPUTDIALOG, TRUE, false},
            {99, FALSE, false}};
        for (const Step& step : steps) {
            SetLastError(0);
            EXPECT_EQ(SHSipPreference(window, step.state), step.result) << step.state;
            if (!step.result) {
                EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
            }
            EXPECT_EQ(kv::shell::InputPanelUp(), step.upAfter) << step.state;
            // The shell's own flag and the window's visibility have to agree after every step.
            EXPECT_EQ(IsWindowVisible(kv::shell::InputPanelWindow()) != FALSE, step.upAfter);
        }
        // The steps end with the panel down, so it is raised again to be measured.
        SHSipPreference(window, SIP_UP);
        RECT panel = WindowRectOf(kv::shell::InputPanelWindow());
        EXPECT_EQ(panel.top, s.height - s.menuBar - s.inputPanel);
        EXPECT_EQ(panel.bottom, s.height - s.menuBar);
        EXPECT_EQ(panel.left, 0);
        EXPECT_EQ(panel.right, s.width);
        // Lowered so that the first SIP_UP on the next screen really has something to raise.
        SHSipPreference(window, SIP_DOWN);
    }
    SetLastError(0);
    // The state is a valid one here, so only the window handle can be the cause of the failure.
    EXPECT_FALSE(SHSipPreference(reinterpret_cast<HWND>(uintptr_t(0x7777)), SIP_UP));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(ShellUiTest, KeysTypeIntoTheFocusedWindow) {
    HWND target = Recorder(u"Typing");
    SetFocus(target);
    ASSERT_TRUE(SHSipPreference(target, SIP_UP));
    TapCentre(CharacterKey(u'a'));
    TapCentre(ShiftKey());
    TapCentre(CharacterKey(u'b')); // shift holds for one character
    TapCentre(CharacterKey(u'1'));
    TapCentre(CharacterKey(u' '));
    TapCentre(VirtualKey(VK_BACK));
    TapCentre(VirtualKey(VK_RETURN));
    // Backspace and Return arrive both as key presses and as the characters 0x08 and 0x0D.
    // Character keys add only to chars, which is why keysDown holds just two entries.
    EXPECT_EQ(Recorded().chars, (std::u16string{u'a', u'B', u'1', u' ', 0x08, 0x0D}));
    EXPECT_EQ(Recorded().keysDown, (std::vector<UINT>{VK_BACK, VK_RETURN}));
    EXPECT_EQ(GetFocus(), target); // the panel never takes the focus
    EXPECT_EQ(GetActiveWindow(), target);
}

TEST_F(ShellUiTest, SlidingOffAKeyTypesNothing) {
    HWND target = Recorder(u"Typing");
    SetFocus(target);
    SHSipPreference(target, SIP_UP);
    RECT a = CharacterKey(u'a');
    RECT z = CharacterKey(u'z');
    // The stylus goes down on a and lifts on z, and neither may be typed: the key under the
    // release does not count on its own.
    kv::win::InjectStylusDown(int(a.left + a.right) / 2, int(a.top + a.bottom) / 2);
    kv::win::InjectStylusMove(int(z.left + z.right) / 2, int(z.top + z.bottom) / 2);
    kv::win::InjectStylusUp(int(z.left + z.right) / 2, int(z.top + z.bottom) / 2);
    // The injected events have to be handled before the empty record says anything.
    Pump();
    EXPECT_TRUE(Recorded().chars.empty());
}

TEST_F(ShellUiTest, KeysTypeIntoAnEditBox) {
    HWND dialog = Recorder(u"Dialog");
    HWND edit =
        CreateWindowExW(0, WC_EDITW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 60, 200, 30,
                        dialog, reinterpret_cast<HMENU>(uintptr_t(1003)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // Typing follows the focus, not the window passed to SHSipPreference, so the edit box gets the
    // keys although the dialog raises the panel.
    SetFocus(edit);
    SHSipPreference(dialog, SIP_UP);
    for (WCHAR c : std::u16string(u"hi"))
        TapCentre(CharacterKey(c));
    // The text grows to "hix" and Backspace brings it back to "hi".
    TapCentre(CharacterKey(u'x'));
    TapCentre(VirtualKey(VK_BACK));
    WCHAR text[32] = {};
    GetWindowTextW(edit, text, 32);
    EXPECT_EQ(std::u16string(text), u"hi");
}

// CAP locks the letters upper case until tapped again; Shift holds for one
// key, and with CAP on gives a lower-case letter.
TEST_F(ShellUiTest, CapLocksAndShiftHoldsForOneKey) {
    HWND target = Recorder(u"Typing");
    SetFocus(target);
    SHSipPreference(target, SIP_UP);
    RECT caps = KindKey(SoftKeyKind::CapsLock);
    // With CAP on, a and b give A and B and 1 stays 1. Shift then makes c lower case for that key
    // only, so d gives D. With CAP off, e stays e, Shift gives F, and g is lower case again.
    for (RECT key : {caps, CharacterKey(u'a'), CharacterKey(u'b'), CharacterKey(u'1'), ShiftKey(),
                     CharacterKey(u'c'), CharacterKey(u'd'), caps, CharacterKey(u'e'), ShiftKey(),
                     CharacterKey(u'f'), CharacterKey(u'g')})
        TapCentre(key);
    EXPECT_EQ(Recorded().chars, u"AB1cDeFg");
}

// 123 and áü put their layout's characters on the letters' keys, and the
// same key brings the letters back.
TEST_F(ShellUiTest, LayoutKeysSwitchTheKeysAndBack) {
    HWND target = Recorder(u"Typing");
    SetFocus(target);
    SHSipPreference(target, SIP_UP);
    // All places are looked up while the letters are showing. The taps below reuse them, so one
    // spot on the panel can give a different character in each layout.
    RECT q = CharacterKey(u'q'), a = CharacterKey(u'a');
    RECT symbols = LayoutKey(kv::shell::SoftLayout::Symbols);
    RECT international = LayoutKey(kv::shell::SoftLayout::International);
    // Symbols turns q and a into ! and {, and a second tap on it restores q. International gives
    // à, and À after Shift. Symbols then replaces International directly, giving ! again. The last
    // two International taps enter that layout and leave it, so a types a.
    for (RECT key : {symbols, q, a, symbols, q, international, q, ShiftKey(), q, symbols, q,
                     international, international, a})
        TapCentre(key);
    EXPECT_EQ(Recorded().chars, u"!{q\u00E0\u00C0!a");
}

// Ctl sends the next key with Ctrl held, and types no character.
TEST_F(ShellUiTest, CtlHoldsCtrlForTheNextKey) {
    HWND target = Recorder(u"Typing");
    SetFocus(target);
    SHSipPreference(target, SIP_UP);
    // Ctl covers only the next key: c arrives as the key presses VK_CONTROL and C with no
    // character, and x after it is typed normally.
    TapCentre(KindKey(SoftKeyKind::Control));
    TapCentre(CharacterKey(u'c'));
    TapCentre(CharacterKey(u'x'));
    EXPECT_EQ(Recorded().keysDown, (std::vector<UINT>{VK_CONTROL, 'C'}));
    EXPECT_EQ(Recorded().chars, u"x");
}

// The device's greys: key faces with a single dark line between neighbours
// and above each row (one pixel at the screen's scale), a key that is on
// (CAP locked) black.
TEST_F(ShellUiTest, KeysAreDrawnInTheDevicesGrey) {
    for (const ScreenKind& s : {kSmallScreen, kLargeScreen}) {
        UseScreen(s);
        HWND target = Recorder(u"Typing");
        SHSipPreference(target, SIP_UP);
        // Looked up afresh for each screen, because the key sizes change with it.
        RECT caps = KindKey(SoftKeyKind::CapsLock), q = CharacterKey(u'q'), w = CharacterKey(u'w');
        // Lets pending painting finish before the screen's pixels are composed and read.
        Pump();
        const Pixmap& screen = kv::gdi::ComposeScreen();
        // The line's thickness equals the scale, so at scale 2 the pixels at offsets 0 and 1 are
        // edge and offset 2 is face again.
        int line = kv::shell::CurrentMetrics().scale;
        // Clear of the lines of the row above (its keys are staggered).
        int middleX = int(q.left) + int(q.right - q.left) / 4, middleY = int(q.top + q.bottom) / 2;
        uint32_t face = Argb(kv::shell::kKeyColor), edge = Argb(kv::shell::kKeyEdgeColor);
        // Three pixels in from the corner is past the key's own lines for any scale up to 3.
        EXPECT_EQ(screen.at(int(q.left) + 3, int(q.top) + 3), face);
        EXPECT_EQ(screen.at(int(w.left) - 1, middleY), face) << "q reaches w's line";
        // A key carries lines only on its left and top, so its last pixel at the right and bottom
        // is still face. Right and bottom are exclusive, hence the minus one.
        EXPECT_EQ(screen.at(int(q.right) - 1, int(q.bottom) - 1), face);
        for (int i = 0; i < line; ++i) {
            EXPECT_EQ(screen.at(int(w.left) + i, middleY), edge);
            EXPECT_EQ(screen.at(middleX, int(q.top) + i), edge);
        }
        EXPECT_EQ(screen.at(int(w.left) + line, middleY), face);
        EXPECT_EQ(screen.at(middleX, int(q.top) + line), face);
        EXPECT_EQ(screen.at(middleX, int(q.top) - 1), face) << "the key above reaches q's line";
        EXPECT_EQ(screen.at(int(caps.left) + 3, int(caps.top) + 3), Argb(kv::shell::kKeyColor));
        TapCentre(caps);
        Pump();
        // Composed again after the tap, since the check needs the picture with CAP lit.
        EXPECT_EQ(kv::gdi::ComposeScreen().at(int(caps.left) + 3, int(caps.top) + 3),
                  Argb(kv::shell::kKeyLitColor));
        // Unlocks CAP again, as the next screen's pass expects to find that key in its normal
        // colour.
        TapCentre(caps);
        SHSipPreference(target, SIP_DOWN);
        DestroyWindow(target);
    }
}

// The arrow beside the keyboard button opens a menu listing Keyboard, then
// Options…; choosing Keyboard raises the panel, Options… and a tap
// elsewhere only close the menu.
TEST_F(ShellUiTest, InputMethodArrowOpensAMenuListingKeyboard) {
    HWND dialog = Recorder(u"Dialog");
    SHMENUBARINFO mbi{};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = dialog;
    mbi.dwFlags = SHCMBF_EMPTYBAR;
    ASSERT_TRUE(SHCreateMenuBar(&mbi));
    RECT arrow{}, keyboard{};
    ASSERT_TRUE(kv::shell::MenuBarInputMethodArrowScreenRect(mbi.hwndMB, &arrow));
    ASSERT_TRUE(kv::shell::MenuBarInputPanelButtonScreenRect(mbi.hwndMB, &keyboard));
    EXPECT_LE(keyboard.right, arrow.left);
    // Looked up at each call rather than kept, and open() treats a missing window and a hidden one
    // alike as closed.
    auto menu = [] { return FindWindowW(kv::shell::kInputMethodMenuClass, nullptr); };
    auto open = [&] { return menu() && IsWindowVisible(menu()); };

    TapCentre(arrow);
    ASSERT_TRUE(open());
    EXPECT_FALSE(kv::shell::InputPanelUp());
    DumpFields fields;
    // SendMessageW returns only after the menu has handled the message, so the local fields can be
    // passed by address and read straight away.
    SendMessageW(menu(), WM_KV_DUMP, 0, reinterpret_cast<LPARAM>(&fields));
    // The dump holds an object's members without the surrounding braces, so they are added to make
    // it parse.
    nlohmann::json items = nlohmann::json::parse("{" + fields.json + "}")["items"];
    // Stops here on any other count, because the code below indexes both items.
    ASSERT_EQ(items.size(), 2u) << fields.json;
    EXPECT_EQ(items[0].value("text", ""), "Keyboard");
    EXPECT_EQ(items[0].value("checked", 0), 1);
    EXPECT_EQ(items[1].value("text", ""), "Options\u2026");
    EXPECT_EQ(items[1].value("checked", 0), 0);
    // The four numbers are left, top, right and bottom. They are used directly as screen positions
    // for the taps.
    auto rectOf = [&](int i) {
        std::vector<int> r = items[i]["rect"].get<std::vector<int>>();
        return RECT{r[0], r[1], r[2], r[3]};
    };
    // Copied while the menu is open, since the first tap closes it; second is used again after the
    // menu reopens in the same place.
    RECT window = WindowRectOf(menu()), first = rectOf(0), second = rectOf(1);
    // The menu lines up with the arrow's right edge and opens upwards from it.
    EXPECT_EQ(window.right, arrow.right);
    EXPECT_LE(window.bottom, arrow.top);
    EXPECT_LT(first.bottom, second.top); // the line between them
    TapCentre(first);
    EXPECT_FALSE(open());
    EXPECT_TRUE(kv::shell::InputPanelUp());

    // Keyboard has raised the panel, so it is lowered before checking that Options leaves it down.
    SHSipPreference(dialog, SIP_DOWN);
    TapCentre(arrow);
    ASSERT_TRUE(open());
    TapCentre(second);
    EXPECT_FALSE(open());
    EXPECT_FALSE(kv::shell::InputPanelUp());

    TapCentre(arrow);
    ASSERT_TRUE(open());
    Tap(10, 100); // outside the menu
    EXPECT_FALSE(open());
    EXPECT_FALSE(kv::shell::InputPanelUp());
    EXPECT_TRUE(Recorded().commands.empty());
}

} // namespace
} // namespace kv::test
