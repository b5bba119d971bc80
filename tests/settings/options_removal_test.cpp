// The About page's Uninstall button: what each pair of answers removes, and
// the editor ending without writing the settings file.
#include "tests/settings/settings_fixture.h"

#include "win32/device.h"

namespace kv::test {
namespace {

const char16_t LauncherListKey[] = u"Software\\Korvane\\FileList1";
const char16_t LauncherShortcutKey[] = u"Software\\Korvane\\FileList1\\0";
const char16_t TodayItemKey[] = u"Software\\Microsoft\\Today\\Items\\Korvane";

void CreateKey(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

bool KeyExists(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST_F(TabbedDialogTest, UninstallRemovesWhatIsAgreedAndEndsTheEditorUnsaved) {
    struct Case {
        const char* first;  // delete the launcher's data and the settings file?
        const char* second; // delete the Today item?
    };
    const Case cases[] = {{"yes", "no"}, {"no", "yes"}, {"no", "no"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        SetUp();
        ReplaceShortcutList(0, 1);
        LauncherConfig.Items[0][0].Name = u"Mail";
        LauncherConfig.Items[0][0].FilePath = u"\\Windows\\mail.exe";
        WriteSettings();
        std::string original = SettingsBytes();
        CreateKey(HKEY_CURRENT_USER, LauncherShortcutKey);
        CreateKey(HKEY_LOCAL_MACHINE, TodayItemKey);

        bool today = std::string(c.second) == "yes";
        // The first row is deleted before, to show the editor writes nothing.
        std::string script = "tap-at 120 145\ntap 1004\nanswer yes\n" + std::string("tap 1008\n") +
                             "tap 1008\ndump first\nanswer " + c.first + "\ndump second\nanswer " +
                             c.second + "\n" + (today ? "dump closing\nanswer ok\n" : "");
        auto run = Run(script);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        nlohmann::json first = Dump(run, "first")["messageBox"];
        ASSERT_TRUE(first.is_object());
        EXPECT_EQ(first.value("text", ""), "Delete Pellart information?");
        EXPECT_EQ(first.value("caption", ""), "Uninstall");
        nlohmann::json second = Dump(run, "second")["messageBox"];
        ASSERT_TRUE(second.is_object());
        EXPECT_EQ(second.value("text", ""), "Delete today information?");
        if (today) {
            EXPECT_EQ(Dump(run, "closing")["messageBox"].value("caption", ""), "Info");
        }

        bool data = std::string(c.first) == "yes";
        device_.Remount();
        EXPECT_EQ(device_.Exists("\\Windows\\Korvane.dat"), !data);
        if (!data) {
            EXPECT_EQ(SettingsBytes(), original);
        }
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, LauncherListKey), !data);
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, u"Software\\Korvane"), !data);
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, TodayItemKey), !today);
    }
}

} // namespace
} // namespace kv::test
