// Rebuilds the icons of a group of 1,000 shortcuts whose icons come from 100
// programs (RefreshShortcutIcons), and switches between two such groups
// (store the list, fill it from the other group, icons included), cold
// (every file cache of ours dropped before each run) and warm; in turn with
// the cold runs `wrestool -x -t 14` writes the icon groups of the same 100
// programs to /dev/null. Prints the medians and the ratios.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
#include "bench/support/scratch_dir.h"
#include "bench/support/tool_programs.h"
#include "common/app_instance.h"
#include "config/launcher_config.h"
#include "editor/editor_controls.h"
#include "editor/list_icons.h"
#include "editor/main_editor.h"
#include "resources/program_resources.h"
#include "tests/support/image_fixtures.h"
#include "win32.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/module.h"
#include "win32/internal/utf8.h"

namespace {

constexpr int kPrograms = 100;
constexpr int kShortcuts = 1000;
// Growth: rows per list, from a tenth as many programs.
constexpr int kGrowthRows[] = {100, 1000, 10000};
constexpr int kRowsPerProgram = 10;
constexpr int kMostPrograms = 10000 / kRowsPerProgram;

std::string& DeviceDir() {
    static std::string dir;
    return dir;
}

void MakeDevice() {
    DeviceDir() = kv::bench::ScratchDir("editor") + "/device";
    std::string folder = DeviceDir() + "/root/Programs";
    std::error_code ec;
    if (!std::filesystem::exists(folder + "/" + kv::bench::ToolProgramName(kMostPrograms - 1),
                                 ec)) {
        std::filesystem::create_directories(folder);
        kv::bench::WriteToolPrograms(folder, kMostPrograms);
    }
    kv::device::Mount(DeviceDir());
}

// Group g: shortcut i starts program i % programs; every other one names its
// icon by resource id, the others take the shell's icon of the program.
void FillGroup(int group, int shortcuts = kShortcuts, int programs = kPrograms) {
    ReplaceShortcutList(group, shortcuts);
    for (int i = 0; i < shortcuts; ++i) {
        ShortcutItem& item = LauncherConfig.Items[group][i];
        std::u16string path =
            kv::FromUtf8("\\Programs\\" + kv::bench::ToolProgramName(i % programs));
        item.Name = kv::FromUtf8("Shortcut " + std::to_string(i)).c_str();
        item.FilePath = path.c_str();
        item.IconIndex = i % 2 ? 101 : 0;
    }
}

HWND MakeEditor() {
    HWND editor = CreateWindowExW(0, u"STATIC", u"editor", WS_POPUP | WS_VISIBLE, 0, 0, 480, 640,
                                  nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 480, 400,
                    editor, (HMENU)(intptr_t)IDC_SHORTCUT_LIST, nullptr, nullptr);
    return editor;
}

struct Editor {
    Editor() {
        MakeDevice();
        kv::win::SetScreen(480, 640, 192);
        AppInstance = kv::res::RegisterModule(kv::ProgramResourceBytes());
        window = MakeEditor();
        FillGroup(0);
        FillGroup(1);
        CurrentGroup = 0;
        FillShortcutList(window);
    }
    HWND window;
};

Editor& TheEditor() {
    static Editor editor;
    return editor;
}

void RefreshList(HWND editor, int rows) {
    HWND list = GetDlgItem(editor, IDC_SHORTCUT_LIST);
    RefreshShortcutIcons(editor, list);
    HIMAGELIST images = (HIMAGELIST)SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    if (ImageList_GetImageCount(images) != rows) {
        std::fprintf(stderr, "icons missing\n");
        std::exit(1);
    }
}

void Refresh() {
    RefreshList(TheEditor().window, kShortcuts);
}

// An editor of its own whose list shows rows shortcuts from rows / 10
// programs (kept in group 2, which the other editor never shows).
HWND GrowthEditor(int rows) {
    TheEditor();
    HWND window = MakeEditor();
    FillGroup(2, rows, rows / kRowsPerProgram);
    int shown = CurrentGroup;
    CurrentGroup = 2;
    FillShortcutList(window);
    CurrentGroup = shown;
    return window;
}

// The file-system calls alone that the rows' icon calls need at the least:
// per row a file search (icon number 0, then SHGetFileInfo of the same
// program) or an extraction, each a look-up of the held root's state and
// one of the program's name in its held folder, and each program's file
// read once. The floor of the refresh, whatever the icon code costs.
void FileCallsAlone() {
    std::string root = DeviceDir() + "/root";
    int rootFd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int folderFd = open((root + "/Programs").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    char bytes[8192];
    for (int i = 0; i < kShortcuts; ++i) {
        std::string name = kv::bench::ToolProgramName(i % kPrograms);
        for (int lookUp = 0; lookUp < (i % 2 ? 1 : 2); ++lookUp) {
            fstat(rootFd, &st);
            fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
        }
        if (i < kPrograms) {
            int fd = open((root + "/Programs/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            fstat(fd, &st);
            kv::bench::Keep(bytes);
            while (read(fd, bytes, sizeof bytes) > 0) {
            }
            close(fd);
        }
    }
    close(folderFd);
    close(rootFd);
}

void SwitchGroup() {
    Editor& editor = TheEditor();
    StoreShortcutList(editor.window);
    CurrentGroup = 1 - CurrentGroup;
    FillShortcutList(editor.window);
}

} // namespace

int main() {
    TheEditor();
    // The peer: the icon groups of the same 100 programs, written to
    // /dev/null (wrestool does not decode them; we do, and make 1,000 rows).
    std::vector<std::string> wrestool = {"wrestool", "-x", "-t", "14"};
    for (int i = 0; i < kPrograms; ++i)
        wrestool.push_back(DeviceDir() + "/root/Programs/" + kv::bench::ToolProgramName(i));
    kv::bench::Side peer{"wrestool -x -t 14 > /dev/null", [&] {
                             if (!kv::bench::RunQuiet(wrestool)) {
                                 std::fprintf(stderr, "wrestool failed\n");
                                 std::exit(1);
                             }
                         }};
    auto forget = [] { kv::shell::ForgetCachedFiles(); };
    std::string rows =
        std::to_string(kShortcuts) + " shortcuts from " + std::to_string(kPrograms) + " programs";
    kv::bench::Compare("icon refresh of " + rows + ", cold",
                       {"RefreshShortcutIcons", Refresh, forget}, peer, {}, 1.0);
    kv::bench::Compare("group switch between two groups of " + rows + ", cold",
                       {"store + fill", SwitchGroup, forget}, peer, {}, 1.0);
    kv::bench::Compare("the file calls alone that the refresh needs (its floor)",
                       {"look-ups and reads", FileCallsAlone}, peer);
    const char* noPeer = "wrestool keeps nothing between runs";
    kv::bench::Alone("icon refresh, our caches kept", {"RefreshShortcutIcons", Refresh}, noPeer);
    kv::bench::Alone("group switch, our caches kept", {"store + fill", SwitchGroup}, noPeer);

    std::vector<kv::bench::GrowthStep> cold, warm;
    for (int rows : kGrowthRows) {
        HWND window = GrowthEditor(rows);
        auto refresh = [window, rows] { RefreshList(window, rows); };
        std::string label = std::to_string(rows);
        cold.push_back({label, double(rows), {"", refresh, forget}});
        warm.push_back({label, double(rows), {"", refresh}});
    }
    kv::bench::Growth("growth of the icon refresh (a tenth as many programs), cold, per row", cold);
    kv::bench::Growth("the same, our caches kept, per row", warm);
    return 0;
}
