// Popups own their keys, end to end: while the input method menu or a
// combo box's dropped list is open, Escape, Enter and the arrows close or
// drive it, and the windows below (the editor, the shortcut edit dialog,
// the Options dialog and its page) see none of them.
#include "tests/settings/settings_fixture.h"

#include <algorithm>

#include "tests/support/headless/dump_reader.h"

namespace kv::test {
namespace {

const std::string EditorCancel = "tap 2\n";

// The input method arrow at the right end of the menu bar.
std::string TapInputMethodArrow(Screen screen) {
    int scale = screen.width > 320 ? 2 : 1;
    return "tap-at " + std::to_string(screen.width - 6 * scale) + " " +
           std::to_string(screen.height - 10 * scale) + "\n";
}

// The keyboard button left of it.
std::string TapInputPanelButton(Screen screen) {
    int scale = screen.width > 320 ? 2 : 1;
    return "tap-at " + std::to_string(screen.width - 28 * scale) + " " +
           std::to_string(screen.height - 10 * scale) + "\n";
}

std::string Keys(const std::vector<std::string>& keys) {
    std::string steps;
    for (const std::string& k : keys)
        steps += "key " + k + "\n";
    return steps;
}

nlohmann::json InputMethodMenu(const nlohmann::json& dump) {
    return VisibleWindow(dump, "KvInputMethodMenu", 0);
}

bool InputPanelUp(const nlohmann::json& dump) {
    return !VisibleWindow(dump, "KvInputPanel", 0).is_null();
}

// What of the window below a leaked key would change: its active window,
// that window's focus, and the rows, texts and selections of its controls.
nlohmann::json BelowState(const nlohmann::json& dump) {
    nlohmann::json state = nlohmann::json::object();
    state["focus"] = dump.value("focus", nlohmann::json());
    for (const auto& w : AllWindows(dump)) {
        if (!w.value("active", false))
            continue;
        state["active"] = w.value("text", "");
        for (const auto& c :
             AllWindows(nlohmann::json{{"windows", w.value("children", nlohmann::json::array())}}))
            for (const char* field : {"text", "rows", "selection", "tabs", "checked"})
                if (c.contains(field))
                    state[std::to_string(c.value("id", 0)) + "." + field] = c[field];
    }
    return state;
}

struct MenuKeyCase {
    std::vector<std::string> keys;
    bool open;       // the menu is still open afterwards
    std::string hot; // then its highlighted item ("" none)
    bool panelUp;    // the input panel was raised (Keyboard chosen)
};

const MenuKeyCase kMenuKeyCases[] = {
    {{"Escape"}, false, "", false},
    {{"Enter"}, false, "", false}, // nothing highlighted: only closes
    {{"Down"}, true, "Keyboard", false},
    {{"Down", "Enter"}, false, "", true},
    {{"Down", "Down"}, true, "Options\u2026", false},
    {{"Up", "Enter"}, false, "", false}, // Options… closes the menu
    {{"Up", "Up", "Enter"}, false, "", true},
    {{"Left"}, true, "", false},
    {{"Right"}, true, "", false},
    {{"Tab", "Backspace", "Space", "Delete", "Home", "End"}, true, "", false},
};

std::string HotItem(const nlohmann::json& menu) {
    for (const auto& item : menu["items"])
        if (item.value("hot", 0))
            return item.value("text", "");
    return "";
}

// Over the editor (the list has the focus) and over the shortcut edit
// dialog (an edit box has it, where Enter would be OK and Escape Cancel).
TEST_F(TabbedDialogTest, KeysGoToTheInputMethodMenuAndNothingBelowIt) {
    WriteSettings();
    std::string original = SettingsBytes();
    struct Below {
        const char* what;
        std::string open;  // steps that bring it up
        std::string close; // steps that end the run from it
    };
    const Below belows[] = {
        {"editor", "", EditorCancel},
        {"shortcut edit dialog", "tap 1002\n", "tap 2\n" + EditorCancel},
    };
    for (Screen screen : {HiResScreen, LowResScreen})
        for (const Below& below : belows)
            for (const MenuKeyCase& c : kMenuKeyCases) {
                std::string keys;
                for (const std::string& k : c.keys)
                    keys += k + " ";
                SCOPED_TRACE(std::to_string(screen.width) + " " + below.what + ": " + keys);
                // Keyboard raises the panel over the editor's Cancel: its
                // button lowers it again.
                std::string lower =
                    c.panelUp && below.open.empty() ? TapInputPanelButton(screen) : "";
                auto run = Run(below.open + "dump before\n" + TapInputMethodArrow(screen) +
                                   "dump opened\n" + Keys(c.keys) + "dump after\n" +
                                   (c.open ? "key Escape\n" : "") + lower + below.close,
                               screen);
                ASSERT_EQ(run.exitCode, 0) << run.output;
                nlohmann::json before = Dump(run, "before"), after = Dump(run, "after");
                ASSERT_FALSE(InputMethodMenu(Dump(run, "opened")).is_null());
                nlohmann::json menu = InputMethodMenu(after);
                EXPECT_EQ(!menu.is_null(), c.open);
                if (c.open) {
                    EXPECT_EQ(HotItem(menu), c.hot);
                }
                if (below.open.empty()) {
                    EXPECT_EQ(InputPanelUp(after), c.panelUp);
                } else {
                    EXPECT_TRUE(InputPanelUp(after)); // its edit box raised it
                }
                EXPECT_EQ(BelowState(after), BelowState(before));
                EXPECT_EQ(SettingsBytes(), original);
            }
}

struct ComboKeyCase {
    std::vector<std::string> keys;
    bool dropped; // the list is still open afterwards
    int step;     // the selection moved by so many entries
};

const ComboKeyCase kComboKeyCases[] = {
    {{"Escape"}, false, 0},
    {{"Enter"}, false, 0},
    {{"Down"}, true, 0},
    {{"Down", "Enter"}, false, 1},
    {{"Down", "Down", "Escape"}, false, 0},
    {{"Down", "Down", "Enter"}, false, 2},
    {{"Down", "Down", "Up", "Enter"}, false, 1},
    {{"Left"}, true, 0},
    {{"Right"}, true, 0},
};

// The Language page's face list (a drop-down list) and size box (a drop-down
// with an edit field), dropped by a tap on its arrow.
TEST_F(TabbedDialogTest, KeysGoToADroppedComboListAndNothingBelowIt) {
    LauncherConfig.FontSize = 9;
    LauncherConfig.FontFace = u"Courier New"; // the first face: room to step down twice
    WriteSettings();
    std::string original = SettingsBytes();
    for (Screen screen : {HiResScreen, LowResScreen}) {
        std::string language = "tap 1008\n" + TapTab(1053, 1, screen);
        auto probe = Run(language + "dump page\n" + TapDone(screen) + EditorCancel, screen);
        ASSERT_EQ(probe.exitCode, 0) << probe.output;
        nlohmann::json page = WindowTitled(Dump(probe, "page"), "Language");
        for (int combo : {1046, 1107}) {
            nlohmann::json c0 = Control(page, combo);
            ASSERT_TRUE(c0.contains("rect")) << page.dump();
            std::vector<int> r = c0["rect"].get<std::vector<int>>();
            std::string tapArrow = "tap-at " + std::to_string(r[2] - 4) + " " +
                                   std::to_string((r[1] + r[3]) / 2) + "\n";
            for (const ComboKeyCase& c : kComboKeyCases) {
                std::string keys;
                for (const std::string& k : c.keys)
                    keys += k + " ";
                SCOPED_TRACE(std::to_string(screen.width) + " combo " + std::to_string(combo) +
                             ": " + keys);
                auto run =
                    Run(language + tapArrow + "dump opened\n" + Keys(c.keys) + "dump after\n" +
                            (c.dropped ? "key Escape\n" : "") + TapDone(screen) + EditorCancel,
                        screen);
                ASSERT_EQ(run.exitCode, 0) << run.output;
                nlohmann::json opened = Dump(run, "opened"), after = Dump(run, "after");
                nlohmann::json was = Control(WindowTitled(opened, "Language"), combo);
                nlohmann::json now = Control(WindowTitled(after, "Language"), combo);
                ASSERT_TRUE(was.value("dropped", false)) << was.dump();
                ASSERT_FALSE(now.is_null()) << "the Language page closed";
                EXPECT_EQ(now.value("dropped", true), c.dropped);
                std::vector<std::string> items = was["items"].get<std::vector<std::string>>();
                // The list opens on the selection, or on the entry the field names.
                int from = int(std::find(items.begin(), items.end(), was.value("text", "")) -
                               items.begin());
                ASSERT_LT(from + c.step, int(items.size())) << was.dump();
                EXPECT_EQ(now.value("text", ""), items[size_t(from + c.step)]);
                // Nothing else on the page or in the Options dialog moved (the
                // size box's field keeps the caret keys, as the combo's own).
                for (nlohmann::json* control : {&was, &now})
                    for (const char* field : {"text", "selection", "dropped", "children"})
                        control->erase(field);
                EXPECT_EQ(now, was);
                EXPECT_EQ(VisibleWindow(after, "SysTabControl32", 1053)
                              .value("selection", nlohmann::json()),
                          VisibleWindow(opened, "SysTabControl32", 1053)
                              .value("selection", nlohmann::json()));
                EXPECT_EQ(after.value("active", nlohmann::json()),
                          opened.value("active", nlohmann::json()));
                EXPECT_EQ(after.value("focus", nlohmann::json()),
                          opened.value("focus", nlohmann::json()));
                EXPECT_EQ(SettingsBytes(), original);
            }
        }
    }
}

} // namespace
} // namespace kv::test
