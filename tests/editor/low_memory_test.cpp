// The real program under an address-space limit too small for its settings
// file: each allocation that fails makes its own operation fail (the rows or
// the icons that no longer fit), and the program goes on and ends on its own,
// never by a signal. Rows that could not be listed are said in a message box
// and kept: OK saves every shortcut, or says why it cannot and writes
// nothing.
#include "config/launcher_config.h"
#include "tests/editor/editor_fixture.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>

#include "win32/internal/utf8.h"
#include "win32/internal/window_host.h"
#include "win32/window.h"

namespace kv::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define KV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ADDRESS_SANITIZER 1
#endif
#endif

class LowMemoryTest : public EditorTest {
  protected:
    // Runs the program on the device under limit bytes (0: none); peak is
    // the most address space the run took, when the editor stood open.
    HeadlessRun RunUnder(size_t limit, size_t* peak = nullptr) {
        HeadlessOptions options;
        options.deviceDir = device_.Dir();
        options.addressSpaceLimit = limit;
        options.checks["peak"] = [](std::string&) {
            std::ifstream status("/proc/self/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmPeak:", 0) == 0)
                    std::fprintf(stderr, "%s\n", line.c_str());
            return true;
        };
        // Whatever box comes up is answered; an editor that OK could not
        // close is cancelled (a wait gives the program its turn to take up
        // what a check posted).
        options.checks["dismiss"] = [](std::string&) {
            if (HWND box = kv::win::OpenMessageBox())
                PostMessageW(box, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(box, IDOK));
            return true;
        };
        // A box that cannot be made is said on stderr, as the program's host
        // says it.
        options.checks["report"] = [](std::string&) {
            kv::win::SetUnshownMessageBoxReporter([](LPCWSTR caption, LPCWSTR text) {
                std::fprintf(stderr, "unshown box: %s: %s\n", kv::ToUtf8(caption).c_str(),
                             kv::ToUtf8(text).c_str());
            });
            return true;
        };
        options.checks["cancel"] = [](std::string&) {
            HWND active = GetActiveWindow();
            if (active && GetDlgItem(active, 1049))
                PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
            return true;
        };
        HeadlessRun run =
            RunProgram("check report\ncheck peak\ndump opened\ncheck dismiss\nwait 1\ndump editor\n"
                       "tap 1\ndump ok\ncheck dismiss\nwait 1\ncheck cancel\nwait 1\n",
                       options);
        size_t at = run.output.find("VmPeak:");
        if (peak && at != std::string::npos)
            *peak = size_t(std::stoull(run.output.substr(at + 7))) << 10;
        return run;
    }
};

TEST_F(LowMemoryTest, AnAddressSpaceTooSmallForTheFileEndsWithoutASignal) {
#ifdef KV_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
    const int rows = 10000;
    std::vector<Shortcut> items;
    for (int i = 0; i < rows; i++) {
        std::string n = std::to_string(i);
        items.push_back({"Program " + n + std::string(100, 'n'),
                         "\\Windows\\" + n + std::string(200, 'p') + ".exe",
                         "-run " + n + std::string(200, 'c')});
    }
    // What the program takes with an empty list: the limits below are
    // that and some room for the rows.
    // The least of three runs: a run's peak counts the stacks of the threads
    // the libraries happened to start, 8 MB each, which a loaded machine
    // makes vary; taken high, the tight limit below would leave room enough.
    size_t emptyPeak = SIZE_MAX;
    WriteSettings();
    for (int run = 0; run < 3; run++) {
        size_t peak = 0;
        ASSERT_EQ(RunUnder(0, &peak).exitCode, 0);
        ASSERT_GT(peak, 0u);
        emptyPeak = std::min(emptyPeak, peak);
    }
    SetGroup(0, items);
    WriteSettings();
    const std::string fileBytes = SettingsBytes();

    // From a limit the whole file fits in to one it runs short of. The
    // empty peak varies by a few thread stacks (8 MB each) from run to run,
    // so only the limits far from the rows' need say whether they fit; the
    // ones between often list only some of the rows, and OK must still save
    // every shortcut.
    enum class Fits { Whole, Either, Short };
    struct Case {
        size_t limit;
        Fits fits;
    } cases[] = {{emptyPeak + (256u << 20), Fits::Whole},
                 {emptyPeak + (96u << 20), Fits::Either},
                 {emptyPeak + (64u << 20), Fits::Either},
                 {emptyPeak + (8u << 20), Fits::Short}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit >> 20) + " MB");
        HeadlessRun run = RunUnder(c.limit);
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit " << run.exitCode << "\n"
                                                            << run.output;
        // Out of memory where nothing could fail alone ends with 1 (said on
        // stderr); with room for the whole file the run is whole.
        // Saved whole or not at all: never fewer shortcuts.
        std::vector<std::vector<Shortcut>> saved = SavedGroups();
        ASSERT_EQ(saved[0].size(), items.size());
        for (size_t i = 0; i < items.size(); i++)
            ASSERT_EQ(saved[0][i].name, items[i].name) << i;
        if (run.exitCode != 0 && c.fits != Fits::Whole)
            continue;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        nlohmann::json list = ShortcutList(Dump(run, "editor"));
        int listed = int(list["rows"].size());
        int icons = list.value("smallImages", -1);
        SCOPED_TRACE(std::to_string(listed) + " rows, " + std::to_string(icons) + " icons");
        EXPECT_LE(icons, listed);
        nlohmann::json box = Dump(run, "opened")["messageBox"];
        // A load that could not hold the list is said first; else rows the
        // list could not show.
        bool loadedShort = box.is_object() && box.value("text", "").rfind("Can't load ", 0) == 0;
        if (loadedShort) {
            EXPECT_EQ(box.value("text", "").rfind("Can't load \\Windows\\Korvane.dat whole: ", 0),
                      0u)
                << box.dump();
            EXPECT_EQ(SettingsBytes(), fileBytes) << "never saved over";
        } else if (listed < rows) {
            ASSERT_TRUE(box.is_object()) << "the rows not listed are said";
            EXPECT_EQ(box.value("text", "")
                          .rfind("Can't list shortcuts " + std::to_string(listed + 1) + " to " +
                                     std::to_string(rows) + " of Main: ",
                                 0),
                      0u)
                << box.dump();
        } else {
            EXPECT_TRUE(box.is_null()) << box.dump();
        }
        nlohmann::json ok = Dump(run, "ok");
        if (ok["messageBox"].is_object()) {
            EXPECT_EQ(ok["messageBox"].value("text", "").rfind("Can't write ", 0), 0u);
            EXPECT_EQ(ok["messageBox"].value("caption", ""), "Error!!");
        }
        if (c.fits == Fits::Short) {
            EXPECT_LT(icons, rows) << "the limit no longer runs short; lower it";
        } else if (c.fits == Fits::Whole) {
            EXPECT_EQ(listed, rows);
            EXPECT_EQ(icons, rows);
            EXPECT_TRUE(ok["messageBox"].is_null()) << "saved";
        }
    }
}

// A group whose block cannot be had under the limit stops the load there:
// the editor says so when it opens, and OK does not save over the file.
TEST_F(LowMemoryTest, ALoadThatRunsOutOfRoomIsSaidAndTheFileStays) {
#ifdef KV_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
    // The least of three runs: a run's peak counts the stacks of the threads
    // the libraries happened to start, 8 MB each, which a loaded machine
    // makes vary; taken high, the tight limit below would leave room enough.
    size_t emptyPeak = SIZE_MAX;
    WriteSettings();
    for (int run = 0; run < 3; run++) {
        size_t peak = 0;
        ASSERT_EQ(RunUnder(0, &peak).exitCode, 0);
        ASSERT_GT(peak, 0u);
        emptyPeak = std::min(emptyPeak, peak);
    }
    // Tools' block of records (short texts, held in the records) is tens of
    // megabytes: more than the tight limit leaves.
    SetGroup(0, Numbered("m", 3));
    SetGroup(1, std::vector<Shortcut>(600000, Shortcut("t", "p")));
    WriteSettings();
    const size_t file = std::hash<std::string>{}(SettingsBytes());
    // The runs are forked from here: they start with none of this process's
    // records to reuse, and as small as the empty run was.
    for (int g = 0; g < GROUP_COUNT; g++)
        ReplaceShortcutList(g, 0);
    std::vector<Shortcut>().swap(groups_[1]);
    malloc_trim(0);
    struct Case {
        size_t limit;
        bool loads;
    } cases[] = {{emptyPeak + (256u << 20), true}, {emptyPeak + (24u << 20), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit >> 20) + " MB");
        HeadlessRun run = RunUnder(c.limit);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        nlohmann::json opened = Dump(run, "opened")["messageBox"];
        nlohmann::json ok = Dump(run, "ok")["messageBox"];
        if (c.loads) {
            EXPECT_TRUE(opened.is_null()) << opened.dump();
            EXPECT_TRUE(ok.is_null()) << "saved";
            continue;
        }
        ASSERT_TRUE(opened.is_object());
        EXPECT_EQ(opened.value("text", ""),
                  "Can't load \\Windows\\Korvane.dat whole: Cannot allocate memory. Shortcuts "
                  "from Tools on may be missing here, so OK won't save over the file, which stays "
                  "as it is.");
        ASSERT_TRUE(ok.is_object()) << run.output << Dump(run, "ok").dump().substr(0, 2000);
        EXPECT_EQ(ok.value("text", "")
                      .rfind("Can't write \\Windows\\Korvane.dat: Cannot "
                             "allocate memory. It was not loaded whole",
                             0),
                  0u)
            << ok.dump();
        EXPECT_EQ(Column(Dump(run, "editor"), 0), (std::vector<std::string>{"m0", "m1", "m2"}));
        EXPECT_EQ(std::hash<std::string>{}(SettingsBytes()), file) << "the file stays";
    }
}

} // namespace
} // namespace kv::test
