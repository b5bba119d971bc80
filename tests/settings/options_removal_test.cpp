// The About page's Uninstall button: what each pair of answers removes, and
// the editor ending without writing the settings file.
#include "tests/settings/settings_fixture.h"

#include "win32/device.h"
#include "win32/internal/file_faults.h"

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

namespace kv::test {
namespace {

// The removal on a registry whose changes cannot be stored: the deletions
// that fail are seen, the settings file goes as agreed, the editor ends
// without writing.
class FailingRemovalTest : public TabbedDialogTest {
  protected:
    void SetUp() override {
        TabbedDialogTest::SetUp();
        WriteSettings();
    }

    void MakeLauncherKeys() {
        CreateKey(HKEY_CURRENT_USER, LauncherShortcutKey);
        CreateKey(HKEY_LOCAL_MACHINE, TodayItemKey);
    }

    // Uninstall with the answers given, the messages of phase 1 answered
    // with OK; options.checks["fault"] runs just before the button is pressed.
    HeadlessRun Uninstall(const std::string& first, const std::string& second, int listMessages,
                          HeadlessOptions options) {
        std::string script = "tap 1008\ncheck fault\ntap 1008\nanswer " + first + "\n";
        for (int i = 0; i < listMessages; i++)
            script += "dump list" + std::to_string(i) + "\nanswer ok\n";
        script += "answer " + second + "\ndump closing\nanswer ok\n";
        options.deviceDir = device_.Dir();
        return RunProgram(script, options);
    }

    static void ExpectRegistryError(const HeadlessRun& run, const std::string& name) {
        nlohmann::json box = Dump(run, name)["messageBox"];
        ASSERT_TRUE(box.is_object()) << name << "\n" << run.output;
        EXPECT_EQ(box.value("text", ""), "Can't access registry key!!") << name;
        EXPECT_EQ(box.value("caption", ""), "Error!!") << name;
    }
};

TEST_F(FailingRemovalTest, ARegistryThatCouldNotBeReadStaysAndTheFailureIsShown) {
    const std::string broken =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvane\\FileList]\r\n"
        "\"Count\"=dword:1\r\n\"x\"=junk\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Korvane]\r\n";
    device_.WriteRegistryText(broken);
    device_.Remount();
    HeadlessOptions options;
    options.checks["fault"] = [](std::string&) { return true; };
    // Every list key fails to open (three attempts each), then the closing
    // message is the failure.
    auto run = Uninstall("yes", "yes", 8, options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (int i = 0; i < 8; i++)
        ExpectRegistryError(run, "list" + std::to_string(i));
    ExpectRegistryError(run, "closing");
    EXPECT_EQ(device_.RegistryText(), broken);
    EXPECT_FALSE(device_.Exists("\\Windows\\Korvane.dat"));
}

TEST_F(FailingRemovalTest, AFailedDeletionIsShownInPlaceOfTheClosingMessage) {
    struct Case {
        const char* first;
        const char* second;
        const char* fault; // of the file layer, from the press of the button on
        bool launcherKeysStay;
        bool todayKeyStays;
    } cases[] = {
        // The first change is the Today key's deletion.
        {"no", "yes", "rename:1:EROFS", true, true},
        {"no", "yes", "write:1:ENOSPC", true, true},
        // The list key of group 1's row fails; the launcher's key goes later.
        {"yes", "yes", "rename:3:EIO", false, false},
        // Shown also when there is no closing message to replace.
        {"yes", "no", "sync:3:EIO", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second + " " + c.fault);
        SetUp();
        MakeLauncherKeys();
        HeadlessOptions options;
        std::string fault = c.fault;
        options.checks["fault"] = [fault](std::string& message) {
            message = "bad fault " + fault;
            return kv::device::InjectFileFault(fault);
        };
        auto run = Uninstall(c.first, c.second, 0, options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ExpectRegistryError(run, "closing");
        device_.Remount();
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, u"Software\\Korvane"), c.launcherKeysStay);
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, TodayItemKey), c.todayKeyStays);
        EXPECT_EQ(device_.Exists("\\Windows\\Korvane.dat"), std::string(c.first) == "no");
    }
}

TEST_F(FailingRemovalTest, AFailureThatARetryMendsIsNoFailure) {
    MakeLauncherKeys();
    HeadlessOptions options;
    // Group 0's list key is missing: its creation fails once, then works.
    options.checks["fault"] = [](std::string&) {
        return kv::device::InjectFileFault("rename:1:EROFS");
    };
    auto run = Uninstall("yes", "yes", 0, options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Dump(run, "closing")["messageBox"].value("caption", ""), "Info");
    device_.Remount();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Korvane"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TodayItemKey));
}

} // namespace
} // namespace kv::test
