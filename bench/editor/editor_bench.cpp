// Rebuilds the icons of a group of 1,000 shortcuts whose icons come from 100
// programs (RefreshShortcutIcons), and switches between two such groups
// (store the list, fill it from the other group, icons included), cold
// (every file cache of ours dropped before each run) and warm. In turn with
// the cold runs, a plain peer in the same process does the same work with no
// code of ours (icon_strip_peer.h), and the floor does the least the work
// needs: stat and read each program once. Prints the medians and ratios,
// the system calls of one cold run of each and of one warm run of ours
// (strace).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/growth.h"
#include "bench/support/icon_strip_peer.h"
#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
#include "bench/support/scratch_dir.h"
#include "bench/support/syscall_count.h"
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
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 480,
                                400, editor, (HMENU)(intptr_t)IDC_SHORTCUT_LIST, nullptr, nullptr);
    // The editor's five columns, as its dialog sets them.
    for (int c = 0; c < SHORTCUT_COLUMNS; ++c) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.cx = 96;
        column.pszText = const_cast<LPWSTR>(u"Column");
        column.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(c), LPARAM(&column));
    }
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

std::vector<std::string> ProgramPaths() {
    std::vector<std::string> paths;
    for (int i = 0; i < kPrograms; ++i)
        paths.push_back(DeviceDir() + "/root/Programs/" + kv::bench::ToolProgramName(i));
    return paths;
}

// The least work of the refresh: each program's file opened, its size
// looked up and read whole, once.
void Floor() {
    static std::vector<std::string> paths = ProgramPaths();
    static std::vector<uint8_t> bytes;
    for (const std::string& path : paths) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0)
            std::exit(1);
        bytes.resize(size_t(st.st_size));
        if (read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::exit(1);
        close(fd);
    }
    kv::bench::Keep(bytes.data());
}

// The peer's rows: row i shows program i % 100, group 101 for the odd rows
// (their icon number), the first group (100) for the even ones (the
// program's own icon).
struct PeerList {
    int size = GetSystemMetrics(SM_CXSMICON);
    std::vector<std::string> paths = ProgramPaths();
    std::vector<peer::Row> rows;
    cairo_surface_t* strip = nullptr;
    // The list's own records for a switch: five texts a row.
    std::vector<std::vector<std::u16string>> shown, stored;
    PeerList() {
        for (int i = 0; i < kShortcuts; ++i)
            rows.push_back({i % kPrograms, i % 2 ? 101u : 100u});
        strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size * kShortcuts);
        for (int i = 0; i < kShortcuts; ++i) {
            const ShortcutItem& item = LauncherConfig.Items[0][i];
            stored.push_back({std::u16string(item.Name), std::u16string(item.FilePath),
                              std::u16string(item.CommandLine), std::u16string(item.IconPath),
                              std::u16string(u"101")});
        }
        shown = stored;
    }
    void Refresh() {
        peer::FillStrip(paths, rows, size, strip);
        uint32_t centre = reinterpret_cast<uint32_t*>(
            cairo_image_surface_get_data(strip))[size * (size / 2) + size / 2];
        if (centre == 0) {
            std::fprintf(stderr, "the peer made no icons\n");
            std::exit(1);
        }
    }
    // Store the shown rows' texts, fill the rows from the other group's.
    void Switch() {
        std::swap(shown, stored);
        std::vector<std::vector<std::u16string>> list;
        for (const auto& row : shown)
            list.push_back(row);
        shown = std::move(list);
        Refresh();
    }
};

PeerList& ThePeer() {
    static PeerList list;
    return list;
}

void SwitchGroup() {
    Editor& editor = TheEditor();
    StoreShortcutList(editor.window);
    CurrentGroup = 1 - CurrentGroup;
    FillShortcutList(editor.window);
}

} // namespace

int main(int argc, char** argv) {
    kv::bench::KeepFreedMemory();
    TheEditor();
    ThePeer();
    auto forget = [] { kv::shell::ForgetCachedFiles(); };
    kv::bench::Side ours{"RefreshShortcutIcons", Refresh, forget};
    kv::bench::Side peer{"plain same-work peer", [] { ThePeer().Refresh(); }};
    kv::bench::Side floor{"stat and read each program once", Floor};
    kv::bench::Side oursSwitch{"store + fill", SwitchGroup, forget};
    kv::bench::Side peerSwitch{"same-work peer + the rows' texts", [] { ThePeer().Switch(); }};
    kv::bench::Side warmRefresh{"RefreshShortcutIcons", Refresh};
    kv::bench::Side warmSwitch{"store + fill", SwitchGroup};
    auto sideNamed = [&](const char* name) {
        const std::pair<const char*, const kv::bench::Side*> sides[] = {
            {"ours", &ours},
            {"peer", &peer},
            {"floor", &floor},
            {"switch", &oursSwitch},
            {"peer-switch", &peerSwitch},
            {"warm", &warmRefresh},
            {"warm-switch", &warmSwitch}};
        for (const auto& [known, side] : sides)
            if (std::strcmp(name, known) == 0)
                return side;
        std::fprintf(stderr, "no side %s\n", name);
        std::exit(2);
    };
    // --runs SIDE N: N runs of one side (ours, peer, floor, switch,
    // peer-switch, warm, warm-switch), for a profiler.
    if (argc == 4 && std::strcmp(argv[1], "--runs") == 0) {
        const kv::bench::Side* side = sideNamed(argv[2]);
        for (int i = std::atoi(argv[3]); i > 0; --i) {
            if (side->prepare)
                side->prepare();
            side->run();
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--count-syscalls") == 0) {
        const kv::bench::Side* side = sideNamed(argv[2]);
        side->run(); // code and file pages in, as before a timed run
        if (side->prepare)
            side->prepare();
        kv::bench::MarkSyscalls(kv::bench::kSyscallsBegin);
        side->run();
        kv::bench::MarkSyscalls(kv::bench::kSyscallsEnd);
        return 0;
    }

    std::string rows =
        std::to_string(kShortcuts) + " shortcuts from " + std::to_string(kPrograms) + " programs";
    kv::bench::Compare("icon refresh of " + rows + ", cold", ours, peer, {}, 1.2);
    kv::bench::Compare("group switch between two groups of " + rows + ", cold", oursSwitch,
                       peerSwitch, {}, 1.3);
    kv::bench::Compare("icon refresh, cold, against its floor", ours, floor);
    kv::bench::Compare("the peer against the floor", peer, floor);
    long oursCalls = kv::bench::CountSyscalls(argv[0], "ours");
    long peerCalls = kv::bench::CountSyscalls(argv[0], "peer");
    long floorCalls = kv::bench::CountSyscalls(argv[0], "floor");
    if (oursCalls < 0 || peerCalls < 0 || floorCalls <= 0)
        std::printf(
            "system calls of one cold refresh: not counted (strace is missing or failed)\n");
    else
        std::printf("system calls of one cold refresh: ours %ld, peer %ld, floor %ld; ours / floor "
                    "%.2f (goal <= 1.30)\n",
                    oursCalls, peerCalls, floorCalls, double(oursCalls) / double(floorCalls));
    long warmCalls = kv::bench::CountSyscalls(argv[0], "warm");
    if (warmCalls >= 0)
        std::printf("system calls of one refresh with our caches kept: %ld\n", warmCalls);
    const char* noPeer = "the peer keeps nothing between runs";
    kv::bench::Alone("icon refresh, our caches kept", warmRefresh, noPeer);
    kv::bench::Alone("group switch, our caches kept", warmSwitch, noPeer);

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
