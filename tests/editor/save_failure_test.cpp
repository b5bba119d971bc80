// The editor's OK when the settings file cannot be written (a fault of the
// file layer's seam: the n-th write, sync or rename fails with an errno):
// the old file stays byte for byte, a message box says why, the editor stays
// open with its rows, group and clipboard, nothing is broadcast, and OK
// again saves. And the virtual Ctrl key of Multi-select never outlives the
// editor, however it closes.
#include <filesystem>

#include "config/settings_file.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/headless/dump_reader.h"
#include "win32/internal/file_faults.h"
#include "win32/window.h"

namespace kv::test {
namespace {

using ::testing::ElementsAre;

nlohmann::json WindowByHandle(const nlohmann::json& dump, const nlohmann::json& handle) {
    for (const auto& w : dump["windows"]) {
        if (w["handle"] == handle)
            return w;
    }
    return nlohmann::json();
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(EditorTest, AFailedSaveIsShownAndTheEditsStayUntilOkSaves) {
    struct Case {
        const char* fault;
        const char* reason;
    };
    // Group 0 spans more than two of the writer's blocks, so that writes 2
    // and 3 fail after others went through.
    const int rows = 1400;
    const Case cases[] = {
        {"write:1:ENOSPC", "No space left on device"}, {"write:3:EDQUOT", "Disk quota exceeded"},
        {"write:2:EFBIG", "File too large"},           {"sync:1:EIO", "Input/output error"},
        {"rename:1:EROFS", "Read-only file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::vector<Shortcut> many = {{"A", "\\a"}, {"B", "\\b"}};
        for (int i = 0; i < rows; ++i) {
            std::string n = std::to_string(i);
            many.push_back({n + std::string(190, 'n'), "\\" + n + std::string(190, 'f'),
                            std::string(190, 'c'), "\\" + n + std::string(190, 'i'), i});
        }
        SetGroup(0, many);
        SetGroup(1, {{"X", "\\x"}});
        WriteSettings();
        std::string before = SettingsBytes();
        ASSERT_GT(before.size(), 2u * SETTINGS_WRITE_BLOCK_UNITS * sizeof(char16_t));

        kv::device::ClearFileFaults();
        ASSERT_TRUE(kv::device::InjectFileFault(c.fault)); // the program inherits it
        HeadlessOptions options;
        options.deviceDir = device_.Dir();
        std::string host = device_.Host("\\Windows\\Korvane.dat");
        options.checks["unchanged"] = [&](std::string& message) {
            std::ifstream in(host, std::ios::binary);
            std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            message = "the settings file changed";
            return now == before;
        };
        // Deletes A, copies X in group 1, presses OK (fails), OK on the
        // message; then pastes X (the clipboard survived) and saves.
        auto run = RunProgram(TapRow(0) + "tap 1004\nanswer yes\n" + TapTab(1) + TapRow(0) +
                                  "tap 1010\ntap 1\ndump failed\ncheck unchanged\nanswer ok\n"
                                  "dump open\ntap 1011\ntap 1\n",
                              options);
        kv::device::ClearFileFaults();
        ASSERT_EQ(run.exitCode, 0) << run.output;

        auto failed = Dump(run, "failed");
        nlohmann::json box = failed["messageBox"];
        ASSERT_TRUE(box.is_object()) << failed.dump();
        EXPECT_EQ(box.value("caption", ""), "Error!!");
        EXPECT_EQ(box.value("text", ""),
                  std::string("Can't write \\Windows\\Korvane.dat: ") + c.reason);
        nlohmann::json owner =
            WindowByHandle(failed, WindowByHandle(failed, box["handle"])["owner"]);
        EXPECT_EQ(owner.value("text", ""), "Options") << "owned by the editor";
        EXPECT_TRUE(failed["broadcasts"].empty());

        auto open = Dump(run, "open");
        EXPECT_TRUE(open["messageBox"].is_null());
        EXPECT_EQ(ActiveWindow(open).value("text", ""), "Options") << "the editor is open";
        EXPECT_THAT(Column(open, 0), ElementsAre("X"));
        EXPECT_EQ(VisibleWindow(open, "SysTabControl32", 1049).value("selection", -1), 1);
        EXPECT_TRUE(open["broadcasts"].empty());

        auto saved = SavedGroups();
        ASSERT_EQ(saved[0].size(), rows + 1u);
        EXPECT_EQ(saved[0][0].name, "B");
        ASSERT_EQ(saved[1].size(), 2u);
        EXPECT_EQ(saved[1][1].name, "X");
        EXPECT_EQ(FolderNames(device_.Dir() + "/root/Windows"),
                  std::vector<std::string>{"Korvane.dat"});
    }
}

// After the rename only the folder's sync failed: the new file is in place
// and the launcher will read it, so the editor ends as after a save, but
// says that a power loss may still undo it.
TEST_F(EditorTest, AFolderThatCannotBeSyncedIsSaidAndTheSaveStands) {
    SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
    WriteSettings();
    kv::device::ClearFileFaults();
    ASSERT_TRUE(kv::device::InjectFileFault("sync:2:EIO")); // the file's sync, then the folder's
    HeadlessOptions options;
    options.deviceDir = device_.Dir();
    auto run = RunProgram(TapRow(0) + "tap 1004\nanswer yes\ntap 1\ndump unsynced\nanswer ok\n"
                                      "dump closed\n",
                          options);
    kv::device::ClearFileFaults();
    ASSERT_EQ(run.exitCode, 0) << run.output;

    auto unsynced = Dump(run, "unsynced");
    nlohmann::json box = unsynced["messageBox"];
    ASSERT_TRUE(box.is_object()) << unsynced.dump();
    EXPECT_EQ(box.value("caption", ""), "Error!!");
    EXPECT_EQ(box.value("text", ""), "Wrote \\Windows\\Korvane.dat, but can't sync its folder, "
                                     "so a power loss may undo the save: Input/output error");
    EXPECT_TRUE(unsynced["broadcasts"].empty()) << "said before the editor ends";
    EXPECT_FALSE(Dump(run, "closed")["broadcasts"].empty()) << "the editor has ended";
    auto saved = SavedGroups();
    ASSERT_EQ(saved[0].size(), 1u);
    EXPECT_EQ(saved[0][0].name, "B");
    EXPECT_EQ(FolderNames(device_.Dir() + "/root/Windows"),
              std::vector<std::string>{"Korvane.dat"});
}

TEST_F(EditorTest, CtrlIsReleasedHoweverTheEditorCloses) {
    struct Case {
        const char* how;
        std::string steps;
    };
    const Case cases[] = {
        {"OK", "tap 1\n"},
        {"Cancel", "tap 2\n"},
        {"the stored-data removal", "tap 1008\ntap 1008\nanswer no\nanswer no\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SetGroup(0, {{"A", "\\a"}, {"B", "\\b"}});
        WriteSettings();
        auto run = Run("tap 1048\ndump down\n" + c.steps + "dump closed\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Dump(run, "down").value("ctrlDown", false), true);
        auto closed = Dump(run, "closed");
        EXPECT_EQ(closed.value("ctrlDown", true), false);
        EXPECT_FALSE(closed["broadcasts"].empty()) << "the editor has ended";
    }
    // The window closed: WM_CLOSE, posted from inside the program (the key
    // lets the program take it up before the dump).
    HeadlessOptions options;
    options.deviceDir = device_.Dir();
    options.checks["close"] = [](std::string&) {
        return PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0) != FALSE;
    };
    auto run = RunProgram("tap 1048\ndump down\ncheck close\nkey Home\ndump closed\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Dump(run, "down").value("ctrlDown", false), true);
    EXPECT_EQ(Dump(run, "closed").value("ctrlDown", true), false);
    EXPECT_FALSE(Dump(run, "closed")["broadcasts"].empty()) << "the editor has ended";
}

} // namespace
} // namespace kv::test
