// The first screen of the Today screen for a launcher whose group holds
// 1,000 shortcuts with icons from 100 programs: the Today window is made (it
// reads the settings file) and painted once (the icons on show resolved by
// the editor's own ResolveShortcutIcon). The peer, timed in turn in the same
// run, is the editor's side of the same shortcuts: the same file read, the
// list filled and RefreshShortcutIcons over all 1,000 rows. The two do not do
// the same amount of work: the Today screen resolves only the icons it shows,
// the editor every row's; the ratio says what that saves a user who opens
// the Today screen. Both sides start cold (the platform's file caches are
// dropped before each run).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/interleaved.h"
#include "bench/support/scratch_dir.h"
#include "bench/support/tool_programs.h"
#include "common/app_instance.h"
#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "editor/editor_controls.h"
#include "editor/main_editor.h"
#include "resources/program_resources.h"
#include "tests/support/image_fixtures.h"
#include "today/launcher_item.h"
#include "today/today_screen.h"
#include "win32.h"
#include "win32/internal/device_mount.h"
#include "win32/internal/file_caches.h"
#include "win32/internal/host_loop.h"
#include "win32/internal/module.h"
#include "win32/internal/utf8.h"

namespace {

constexpr int kPrograms = 100;
constexpr int kShortcuts = 1000;

// 100 programs with two icon groups each, and a settings file whose group 0
// starts them in turn, every other one naming its icon by resource id.
void MakeDevice() {
    std::string dir = kv::bench::ScratchDir("today") + "/device";
    std::string folder = dir + "/root/Programs";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dir + "/root/Windows");
    kv::bench::WriteToolPrograms(folder, kPrograms);
    kv::device::Mount(dir);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, TodayItemKey, 0, nullptr, 0, 0, nullptr, &key, nullptr);
    RegCloseKey(key);
    ResetLauncherConfig();
    ReplaceShortcutList(0, kShortcuts);
    for (int i = 0; i < kShortcuts; ++i) {
        ShortcutItem& item = LauncherConfig.Items[0][i];
        item.Name = kv::FromUtf8("Shortcut " + std::to_string(i)).c_str();
        item.FilePath =
            kv::FromUtf8("\\Programs\\" + kv::bench::ToolProgramName(i % kPrograms))
                .c_str();
        item.IconIndex = i % 2 ? 101 : 0;
    }
    if (!SaveSettingsFile()) {
        std::fprintf(stderr, "cannot write the settings file\n");
        std::exit(1);
    }
}

void TodayFirstScreen() {
    HWND today = CreateWindowExW(0, TodayWindowClass, u"Today", WS_POPUP | WS_VISIBLE, 0, 0, 480,
                                 640, nullptr, nullptr, AppInstance, nullptr);
    UpdateWindow(LauncherItem.hwnd);
    int shown = (int)CurrentLauncherLayout().icons.size();
    if (shown == 0 || ImageList_GetImageCount(LauncherItem.images) != shown) {
        std::fprintf(stderr, "the first screen resolved %d icons for %d shown\n",
                     ImageList_GetImageCount(LauncherItem.images), shown);
        std::exit(1);
    }
    DestroyWindow(today);
}

HWND editor = nullptr;

void EditorRefresh() {
    LoadSettingsFile();
    CurrentGroup = 0;
    FillShortcutList(editor);
    HWND list = GetDlgItem(editor, IDC_SHORTCUT_LIST);
    HIMAGELIST images = (HIMAGELIST)SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    if (ImageList_GetImageCount(images) != kShortcuts) {
        std::fprintf(stderr, "icons missing\n");
        std::exit(1);
    }
}

} // namespace

int main() {
    kv::win::SetScreen(480, 640, 192);
    MakeDevice();
    AppInstance = kv::res::RegisterModule(kv::ProgramResourceBytes());
    RegisterTodayClasses(AppInstance);
    editor = CreateWindowExW(0, u"STATIC", u"editor", WS_POPUP | WS_VISIBLE, 0, 0, 480, 640,
                             nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 480, 400,
                    editor, (HMENU)(intptr_t)IDC_SHORTCUT_LIST, nullptr, nullptr);
    auto cold = [] { kv::shell::ForgetCachedFiles(); };
    kv::bench::Compare("first Today screen of 1,000 shortcuts from 100 programs, cold",
                       {"korvane-today first screen", TodayFirstScreen, cold},
                       {"editor load + RefreshShortcutIcons", EditorRefresh, cold});
    return 0;
}
